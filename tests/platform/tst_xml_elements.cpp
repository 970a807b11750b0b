// The element reader against Qt's XML document library, which the program used to read its file
// lists and version answers with: for each document both must agree on whether it is XML, and on
// every name, attribute, element list and text the program asks for.
#include "platform/XmlElements.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QTest>

using platform::XmlElement;

namespace {

// What the program can learn of an element, written out the same way from either reader.
QString Describe(const QDomElement& e)
{
    QStringList attrs;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i)
        attrs << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
    attrs.sort();
    QStringList children;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        children << Describe(c);
    return e.tagName() + QLatin1Char('[') + attrs.join(QLatin1Char(',')) + QStringLiteral("]{") + e.text()
           + QStringLiteral("}(") + children.join(QLatin1Char(';')) + QLatin1Char(')');
}

QString Describe(const XmlElement& e)
{
    QStringList attrs;
    for (auto it = e.attributes.cbegin(); it != e.attributes.cend(); ++it)
        attrs << it.key() + QLatin1Char('=') + it.value();
    attrs.sort();
    QStringList children;
    for (const XmlElement& c : e.children)
        children << Describe(c);
    return e.name + QLatin1Char('[') + attrs.join(QLatin1Char(',')) + QStringLiteral("]{") + e.Text()
           + QStringLiteral("}(") + children.join(QLatin1Char(';')) + QLatin1Char(')');
}

QStringList TextsByTag(const QDomElement& root, const QString& tag)
{
    QStringList out;
    const QDomNodeList list = root.elementsByTagName(tag);
    for (int i = 0; i < list.size(); ++i)
        out << list.at(i).toElement().text();
    return out;
}

QStringList TextsByTag(const XmlElement& root, const QString& tag)
{
    QStringList out;
    for (const XmlElement* e : root.Descendants(tag))
        out << e->Text();
    return out;
}

} // namespace

class TestXmlElements : public QObject {
    Q_OBJECT
private slots:
    void agreesWithTheDocumentLibrary_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("tag"); // compared as elementsByTagName

        QTest::newRow("file list") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<filelist Device=\"x\" Version=\"3\">\n"
            "  <file><name>a/b.png</name><size>12</size><md5>00ff</md5></file>\n"
            "  <file>\n    <name> spaced </name>\n    <size/>\n    <md5></md5>\n  </file>\n</filelist>\n")
                                   << QStringLiteral("file");
        QTest::newRow("nested files") << QByteArray("<filelist><dir><file><name>in</name></file></dir>"
                                                    "<file><name>out</name></file></filelist>")
                                      << QStringLiteral("name");
        QTest::newRow("version answer") << QByteArray(
            "<Version MainVer=\"1.2.3\" InstallerExeMd5=\"ab\" InstallerExeUrl=\"http://h/x\">"
            "<UpdateDetails><item>One</item><item>Two &amp; three</item></UpdateDetails></Version>")
                                        << QStringLiteral("item");
        QTest::newRow("mixed text and comments")
            << QByteArray("<r>a<!-- no --><b>b<c>c</c></b><?pi x?>d</r>") << QStringLiteral("c");
        QTest::newRow("cdata") << QByteArray("<r><n><![CDATA[<x> & y]]></n><n><![CDATA[  ]]></n></r>")
                               << QStringLiteral("n");
        QTest::newRow("whitespace only") << QByteArray("<r>  <n>   </n>\n\t<n> a </n></r>") << QStringLiteral("n");
        QTest::newRow("character references")
            << QByteArray("<r a=\"&#x41;&lt;\"><n>&#20320;&#x597D;</n></r>") << QStringLiteral("n");
        QTest::newRow("declared entity") << QByteArray("<!DOCTYPE r [<!ENTITY e \"ent\">]><r><n>&e;</n></r>")
                                         << QStringLiteral("n");
        QTest::newRow("prefixed names") << QByteArray("<p:r xmlns:p=\"u\"><p:n p:a=\"1\">t</p:n><n>u</n></p:r>")
                                        << QStringLiteral("p:n");
        QTest::newRow("latin-1 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe9</r>") << QStringLiteral("r");
        QTest::newRow("undeclared entity") << QByteArray("<r>&nope;</r>") << QStringLiteral("r");
        QTest::newRow("unclosed") << QByteArray("<r><n>t</n>") << QStringLiteral("n");
        QTest::newRow("two roots") << QByteArray("<r/><r/>") << QStringLiteral("r");
        QTest::newRow("text only") << QByteArray("just text") << QStringLiteral("r");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("r");
        QTest::newRow("mismatched") << QByteArray("<r><a></b></r>") << QStringLiteral("a");
        QTest::newRow("binary") << QByteArray("<r>\x01\x02</r>", 10) << QStringLiteral("r");
    }
    void agreesWithTheDocumentLibrary()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, tag);
        // Both ways the program hands a document over: bytes (the declaration picks the encoding)
        // and text it decoded itself.
        for (const bool asText : {false, true}) {
            QDomDocument dom;
            const bool domRead = asText ? bool(dom.setContent(QString::fromUtf8(document)))
                                        : bool(dom.setContent(document));
            QString error;
            const std::optional<XmlElement> ours = asText
                                                       ? platform::ReadXmlDocument(QString::fromUtf8(document), &error)
                                                       : platform::ReadXmlDocument(document, &error);
            QCOMPARE(ours.has_value(), domRead);
            if (!ours) {
                QVERIFY2(error.startsWith(QStringLiteral("line ")), qPrintable(error));
                continue;
            }
            const QDomElement root = dom.documentElement();
            QCOMPARE(Describe(*ours), Describe(root));
            QCOMPARE(TextsByTag(*ours, tag), TextsByTag(root, tag));
            const XmlElement* first = ours->FirstChild(tag);
            QCOMPARE(first != nullptr, !root.firstChildElement(tag).isNull());
            if (first)
                QCOMPARE(first->Text(), root.firstChildElement(tag).text());
        }
    }

    void refusesDeepNesting()
    {
        // A hostile answer must not make the reader, or the tree's destruction, recurse without end.
        const int deep = platform::kXmlMaxDepth + 1;
        const QByteArray tooDeep = QByteArray("<a>").repeated(deep) + QByteArray("</a>").repeated(deep);
        QString error;
        QVERIFY(!platform::ReadXmlDocument(tooDeep, &error));
        QVERIFY2(error.contains(QStringLiteral("deeper")), qPrintable(error));
        const int fits = platform::kXmlMaxDepth;
        const QByteArray deepest = QByteArray("<a>").repeated(fits) + "x" + QByteArray("</a>").repeated(fits);
        const std::optional<XmlElement> root = platform::ReadXmlDocument(deepest);
        QVERIFY(root);
        QCOMPARE(root->Text(), QStringLiteral("x"));
        QCOMPARE(int(root->Descendants(QStringLiteral("a")).size()), fits - 1);
    }

    void attributesAndChildrenByName()
    {
        const std::optional<XmlElement> root = platform::ReadXmlDocument(
            QByteArray("<r k=\"v\" e=\"\"><n>1</n><m/><n>2</n></r>"));
        QVERIFY(root);
        QVERIFY(root->HasAttribute(QStringLiteral("e")));
        QVERIFY(root->Attribute(QStringLiteral("e")).isEmpty());
        QVERIFY(!root->HasAttribute(QStringLiteral("missing")));
        QCOMPARE(root->Attribute(QStringLiteral("k")), QStringLiteral("v"));
        QCOMPARE(root->FirstChild(QStringLiteral("n"))->Text(), QStringLiteral("1"));
        QVERIFY(!root->FirstChild(QStringLiteral("none")));
    }
};

QTEST_APPLESS_MAIN(TestXmlElements)
#include "tst_xml_elements.moc"
