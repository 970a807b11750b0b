// The maker-server stand-in as a program: serves a folder tree on a loopback port until killed.
// Prints one line "LISTENING <base url>" on standard output once it serves.
#include "MakerServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Maker-server stand-in"));
    parser.addHelpOption();
    const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("Folder tree to serve."),
                                  QStringLiteral("dir"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."), QStringLiteral("n"),
                                  QStringLiteral("0"));
    const QCommandLineOption tls(QStringLiteral("tls"), QStringLiteral("Speak HTTPS with the test certificate."));
    const QCommandLineOption uploads(QStringLiteral("uploads"), QStringLiteral("Write uploads below this folder."),
                                     QStringLiteral("dir"));
    parser.addOptions({root, port, tls, uploads});
    parser.process(app);

    QTextStream out(stdout);
    if (!parser.isSet(root)) {
        QTextStream(stderr) << "--root is required\n";
        return 2;
    }
    makerserver::MakerServer server(parser.value(root));
    if (parser.isSet(uploads))
        server.SetUploadFolder(parser.value(uploads));
    if (!server.Listen(parser.isSet(tls), static_cast<quint16>(parser.value(port).toUInt()))) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    out << "LISTENING " << server.BaseUrl() << Qt::endl;
    return app.exec();
}
