#include "platform/XmlElements.h"

#include <QXmlStreamReader>

namespace platform {

const XmlElement* XmlElement::FirstChild(const QString& childName) const
{
    for (const XmlElement& child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::Descendants(const QString& descendantName) const
{
    std::vector<const XmlElement*> found;
    // Depth first, each element before those inside it: document order.
    std::vector<const XmlElement*> pending;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        pending.push_back(&*it);
    while (!pending.empty()) {
        const XmlElement* e = pending.back();
        pending.pop_back();
        if (e->name == descendantName)
            found.push_back(e);
        for (auto it = e->children.rbegin(); it != e->children.rend(); ++it)
            pending.push_back(&*it);
    }
    return found;
}

QString XmlElement::Text() const
{
    QString out;
    AppendText(out);
    return out;
}

void XmlElement::AppendText(QString& out) const
{
    size_t next = 0;
    for (const Piece& piece : pieces) {
        if (!piece.isChild)
            out += piece.text;
        else if (next < children.size())
            children[next++].AppendText(out);
    }
}

namespace {

std::optional<XmlElement> Read(QXmlStreamReader& reader, QString* error)
{
    reader.setNamespaceProcessing(false);
    std::optional<XmlElement> root;
    // The open elements, innermost last; each lives in its parent's children (or is the root).
    std::vector<XmlElement*> open;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(why);
        return std::nullopt;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (static_cast<int>(open.size()) >= kXmlMaxDepth)
                return fail(QStringLiteral("elements nested deeper than %1").arg(kXmlMaxDepth));
            XmlElement element;
            element.name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                element.attributes.insert(a.qualifiedName().toString(), a.value().toString());
            if (open.empty()) {
                root = std::move(element);
                open.push_back(&*root);
            } else {
                XmlElement* parent = open.back();
                parent->children.push_back(std::move(element));
                parent->pieces.push_back({true, {}});
                open.push_back(&parent->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && !(reader.isWhitespace() && !reader.isCDATA()))
                open.back()->pieces.push_back({false, reader.text().toString()});
            break;
        default: break;
        }
    }
    if (reader.hasError())
        return fail(reader.errorString());
    if (!root)
        return fail(QStringLiteral("no root element"));
    return root;
}

} // namespace

std::optional<XmlElement> ReadXmlDocument(const QByteArray& document, QString* error)
{
    QXmlStreamReader reader(document);
    return Read(reader, error);
}

std::optional<XmlElement> ReadXmlDocument(const QString& document, QString* error)
{
    QXmlStreamReader reader(document);
    return Read(reader, error);
}

} // namespace platform
