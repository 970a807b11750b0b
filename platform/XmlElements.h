#pragma once
// The elements of a small XML document (a file list, a version answer), read whole with Qt Core's
// stream reader: the few questions the program asks of such a document, without a document-object
// library mapped into the process for them.
//
// Names are taken as written, prefix included (no namespace processing). An element's text is
// every text and CDATA section below it in document order; text made only of white space
// between elements is not kept.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

struct XmlElement {
    QString name;
    QHash<QString, QString> attributes;
    std::vector<XmlElement> children; // the child elements, in document order

    bool HasAttribute(const QString& key) const { return attributes.contains(key); }
    // Empty when the element has no such attribute.
    QString Attribute(const QString& key) const { return attributes.value(key); }
    // The first child element of that name; null when there is none.
    const XmlElement* FirstChild(const QString& childName) const;
    // Every element of that name below this one (not itself), in document order.
    std::vector<const XmlElement*> Descendants(const QString& descendantName) const;
    QString Text() const;

    // Filled by the reader: the element's own text runs and its children, in the order they
    // came (a piece with isChild stands for the next entry of `children`).
    struct Piece {
        bool isChild = false;
        QString text;
    };
    std::vector<Piece> pieces;

private:
    void AppendText(QString& out) const;
};

inline constexpr int kXmlMaxDepth = 64;
// The document's root element; nothing when the document is not well-formed XML or nests deeper
// than kXmlMaxDepth (the reason in `error`, with its line).
std::optional<XmlElement> ReadXmlDocument(const QByteArray& document, QString* error = nullptr);
// The same for text already decoded (the declaration's encoding is then not consulted).
std::optional<XmlElement> ReadXmlDocument(const QString& document, QString* error = nullptr);

} // namespace platform
