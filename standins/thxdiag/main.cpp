// Stands in for THX's diagnostics collector: "-OutPath <folder>" gets one new collection file.
// The test script can delay it, change its exit code or keep it from writing ("act": false);
// its "stdout" text, when given, becomes the file's content.
#include "StandinScript.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

int main(int argc, char** argv)
{
    const QString tool = standin::ToolName(argv[0]);
    const QStringList args = standin::Arguments(argc, argv);
    standin::RecordCall(tool, args);
    const standin::Rule rule = standin::FindRule(tool, args);
    standin::Sleep(rule.sleepMs);

    const qsizetype at = args.indexOf(QStringLiteral("-OutPath"));
    if (at < 0 || at + 1 >= args.size()) {
        standin::WriteErr(QStringLiteral("usage: -OutPath <folder>\n"));
        return 2;
    }
    if (rule.act) {
        const QString folder = args.at(at + 1);
        QDir().mkpath(folder);
        QFile out(folder
                  + QStringLiteral("/THXDiagnostics_%1.txt")
                        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"))));
        if (!out.open(QIODevice::WriteOnly)) {
            standin::WriteErr(QStringLiteral("cannot write ") + out.fileName() + QLatin1Char('\n'));
            return 3;
        }
        out.write(rule.stdoutText.value_or(QStringLiteral("THX audio diagnostics\nendpoints: 2\n")).toUtf8());
    }
    return rule.exitCode.value_or(0);
}
