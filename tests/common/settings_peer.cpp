// A program keeping a settings file, killed by the stored-settings suite while it writes.
//   "loop PATH": says "ready" after its first save, then saves one change after another;
//   "deferred PATH": makes one change and leaves it to the deferred write; says "told ..." for
//   each failed save the user would be told of, and "changed" once the change is made;
//   "open PATH": opens the settings (which cleans the working-copy folder) and ends;
//   "lose PATH", "lose-idle PATH": makes one change, saves and says "ready"; once a line comes
//   on its input (the working copy was removed meanwhile) makes a second change ("lose") or
//   none, and ends.
#include "common/ProcessPaths.h"
#include "common/StoredSettings.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {
void Say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    QStringList warnings;
    std::unique_ptr<StoredSettings> settings(OpenSettingsFile(args.at(2), warnings));
    for (const QString& warning : std::as_const(warnings))
        Say("warning " + warning.toUtf8());
    if (args.at(1) == QLatin1String("open")) {
        Say("opened");
        return 0;
    }
    if (args.at(1).startsWith(QLatin1String("lose"))) {
        settings->setValue(QStringLiteral("k000"), QStringLiteral("changed"));
        Say(settings->Save() ? "ready" : "not saved");
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 3;
        if (args.at(1) == QLatin1String("lose")) {
            settings->setValue(QStringLiteral("k001"), QStringLiteral("changed too"));
            QString why;
            Say(settings->Save(&why) ? "saved" : "not saved " + why.toUtf8());
        }
        return 0;
    }
    if (args.at(1) == QLatin1String("loop")) {
        for (int i = 1;; ++i) {
            // The two keys change together: a file with one and not the other is a torn write.
            settings->setValue(QStringLiteral("k000"), QStringLiteral("v%1").arg(i));
            settings->setValue(QStringLiteral("payload"), QString(4096 + i % 7, QChar(u'a' + i % 26)));
            const bool saved = settings->Save();
            if (i == 1)
                Say(saved ? "ready" : "not saved");
        }
    }
    SetSettingsSaveNotice([](const QString&, const QString& why) { Say("told " + why.toUtf8()); });
    settings->setValue(QStringLiteral("k000"), QStringLiteral("changed"));
    QTimer::singleShot(0, [] { Say("changed"); });
    return app.exec();
}
