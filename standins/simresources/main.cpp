// Writes the simulated devices' resource packages as the maker-server stand-in serves them.
//   sim_resources --descriptors <program folder>/data/devices --out <root> [--7z <program>]
#include "SimResources.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption descriptors(QStringLiteral("descriptors"), QStringLiteral("Descriptor folder."),
                                         QStringLiteral("dir"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder tree to write."), QStringLiteral("dir"));
    const QCommandLineOption sevenZip(QStringLiteral("7z"), QStringLiteral("7-Zip program."), QStringLiteral("program"),
                                      QStandardPaths::findExecutable(QStringLiteral("7z")));
    parser.addOptions({descriptors, out, sevenZip});
    parser.process(app);
    if (!parser.isSet(descriptors) || !parser.isSet(out)) {
        QTextStream(stderr) << "--descriptors and --out are required\n";
        return 2;
    }
    QString error;
    if (!simresources::Publish(parser.value(descriptors), parser.value(out), parser.value(sevenZip), &error)) {
        QTextStream(stderr) << "sim_resources: " << error << "\n";
        return 1;
    }
    return 0;
}
