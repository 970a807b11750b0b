// Benchmark, run by hand from a release build (not a ctest test): what reading one stored file of
// each kind adds to the process's peak memory, for a file of its genuine size and for a 50 MB one.
//
//     build-rel/tests/bench_stored_reads [--runs N] [--mb M]
//
// Each reading runs in a child of its own: the store or reader is set up first, the file then
// written in pieces of 1 MB, and the growth of the peak resident size (getrusage) across the
// reading itself is printed, the median of the runs. For comparison, readers without a ceiling:
// "whole read" (QFile::readAll and QJsonDocument) over the same profile, "QSettings alone" over
// the same INI file.
#include "../pages/profiles/ProfileFixture.h"

#include "common/ProcessPaths.h"
#include "profiles/ConfigMgr.h"
#include "registry/DeviceMgr.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <sys/resource.h>

using namespace proffix;

namespace {
const char* const kKinds[]
    = {"profile",    "multi-device profile",     "settings (simulated-devices.ini)", "lastresourcedownload.json",
       "whole read", "settings, QSettings alone"};

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `head`, then `size` bytes of `fill`, then `tail`: a file of that size without holding it.
bool WriteLarge(const QString& path, const QByteArray& head, qint64 size, char fill, const QByteArray& tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size())
        return false;
    const QByteArray piece(1 << 20, fill);
    for (qint64 left = size; left > 0; left -= piece.size()) {
        const qint64 n = std::min<qint64>(left, piece.size());
        if (file.write(piece.constData(), n) != n)
            return false;
    }
    return file.write(tail) == tail.size();
}

int RunChild(const QString& kind, qint64 size)
{
    const QString program = testenv::SandboxDir() + "/program";
    long before = 0;
    long after = 0;
    if (kind == "lastresourcedownload.json") {
        // Read when the registry starts.
        testenv::InitPathsInSandbox();
        if (!WriteLarge(g_appDataDir + "/lastresourcedownload.json", "{\"headset\":{\"download_state\":6},\"pad\":\"",
                        size, 'x', "\"}"))
            return 2;
        before = PeakKb();
        if (!StartRegistry(program))
            return 2;
        after = PeakKb();
    } else if (kind.startsWith("settings")) {
        testenv::InitPathsInSandbox();
        const QString path = g_appDataDir + "/simulated-devices.ini";
        if (!WriteLarge(path, "[mouse]\nlong_distance=true\n", size, '#', "\n"))
            return 2;
        before = PeakKb();
        QStringList warnings;
        std::unique_ptr<QSettings> settings(kind.endsWith("alone") ? new QSettings(path, QSettings::IniFormat)
                                                                   : OpenSettingsFile(path, warnings));
        settings->allKeys();
        after = PeakKb();
    } else {
        if (!StartRegistry(program))
            return 2;
        const int device = kind == "multi-device profile" ? -1 : kHeadset;
        ConfigMgr store(g_appDataDir + "/Configurations/", "bench");
        QList<ConfigFileInfo> list;
        store.GetConfigFiles(device, list);
        ConfigFileInfo info;
        info.deviceIndex = device;
        info.name = "Large";
        QJsonObject body{{"Volume", 1}};
        if (!store.CopyConfigFile(info, body))
            return 2;
        const QString path = store.Folder() + info.filename + ".json";
        QFile::remove(path + ".bak");
        if (!WriteLarge(path, "{\"Volume\": 1, \"pad\": \"", size, 'x', "\"}"))
            return 2;
        before = PeakKb();
        QJsonObject out;
        if (kind == "whole read") {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return 2;
            out = QJsonDocument::fromJson(file.readAll()).object();
        } else {
            store.LoadConfigFile(info, out);
        }
        after = PeakKb();
    }
    std::printf("growth_kb %ld\n", after - before);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return RunChild(QString::fromUtf8(argv[2]), QByteArray(argv[3]).toLongLong());
    }
    QCoreApplication app(argc, argv);
    int runs = 3;
    qint64 megabytes = 50;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--mb")
            megabytes = args[i + 1].toLongLong();
    }
    std::printf("%-34s %14s %14s   (peak resident growth across the read, median of %d runs)\n", "kind", "genuine size",
                QString("%1 MB").arg(megabytes).toUtf8().constData(), runs);
    for (const char* kind : kKinds) {
        QList<long> medians;
        for (const qint64 size : {qint64(2000), megabytes << 20}) {
            QList<long> growth;
            for (int r = 0; r < runs; ++r) {
                QTemporaryDir sandbox;
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("ARVELO_TEST_SANDBOX", sandbox.path());
                env.insert("HOME", sandbox.path());
                env.insert("XDG_DATA_HOME", sandbox.path() + "/data");
                env.insert("XDG_CONFIG_HOME", sandbox.path() + "/config");
                child.setProcessEnvironment(env);
                child.start(QCoreApplication::applicationFilePath(),
                            {"--child", QString::fromLatin1(kind), QString::number(size)});
                child.waitForFinished(300000);
                const QByteArray output = child.readAllStandardOutput();
                const qsizetype at = output.lastIndexOf("growth_kb ");
                if (child.exitCode() != 0 || at < 0) {
                    std::fprintf(stderr, "%s: child failed (%d)\n", kind, child.exitCode());
                    return 1;
                }
                growth << output.mid(at + 10).trimmed().toLong();
            }
            std::sort(growth.begin(), growth.end());
            medians << growth[growth.size() / 2];
        }
        std::printf("%-34s %11.1f MB %11.1f MB\n", kind, medians[0] / 1024.0, medians[1] / 1024.0);
    }
    return 0;
}
