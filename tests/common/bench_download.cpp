// Throughput of DownloadHelper against curl: the same 200 MB file from the maker-server stand-in
// (a separate process on a loopback port), fetched in turn by each, several rounds in one run.
// Not a test: run it by hand, preferably from a release build.
//   bench_download [--size-mb N] [--rounds N] [--memory]
#include "common/DownloadHelper.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

bool MakeFile(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator rng(20240601);
    for (qsizetype i = 0; i + 4 <= block.size(); i += 4) {
        const quint32 v = rng.generate();
        memcpy(block.data() + i, &v, 4);
    }
    for (qint64 written = 0; written < size; written += block.size()) {
        block[0] = static_cast<char>(written >> 20); // every megabyte a little different
        if (f.write(block.constData(), std::min<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    return true;
}

QByteArray Md5Of(const QString& path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Md5);
    if (f.open(QIODevice::ReadOnly))
        h.addData(&f);
    return h.result().toHex();
}

double Median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto value = [&](const QString& name, int fallback) {
        const int i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const qint64 sizeMb = value("--size-mb", 200);
    const int rounds = value("--rounds", 3);
    const bool memory = args.contains("--memory");

    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty()) {
        Out() << "curl not found\n";
        return 2;
    }
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/root";
    const QString out = tmp.path() + "/out";
    QDir().mkpath(root + "/files");
    QDir().mkpath(out);
    const QString source = root + "/files/big.bin";
    Out() << "Preparing " << sizeMb << " MB file..." << Qt::endl;
    if (!MakeFile(source, sizeMb * 1024 * 1024)) {
        Out() << "cannot write " << source << "\n";
        return 2;
    }
    const QByteArray sourceMd5 = Md5Of(source);

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationDirPath() + "/maker_server", {"--root", root});
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(10000)) {
        Out() << "maker_server did not start\n";
        return 2;
    }
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    if (!line.startsWith("LISTENING ")) {
        Out() << "unexpected server line: " << line << "\n";
        return 2;
    }
    const QString url = line.mid(10) + "files/big.bin";
    Out() << "Server " << url << Qt::endl;

    QNetworkAccessManager nam;
    DownloadHelper helper(nullptr, &nam);
    QList<double> helperSecs;
    QList<double> curlSecs;
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        QSignalSpy ended(&helper, &DownloadHelper::downloadTaskEnded);
        QElapsedTimer t;
        t.start();
        helper.DownloadFile(url, memory ? QString() : QString("helper.bin"), memory ? QString() : out);
        ended.wait(600000);
        const double secs = t.nsecsElapsed() / 1e9;
        const bool right = helper.IsSucceeded()
                           && (memory ? QCryptographicHash::hash(helper.GetData(), QCryptographicHash::Md5).toHex()
                                      : Md5Of(out + "/helper.bin"))
                                  == sourceMd5;
        ok = ok && right;
        helperSecs << secs;

        QProcess c;
        t.restart();
        c.start(curl, {"-s", "-f", "-o", memory ? QString("/dev/null") : out + "/curl.bin", url});
        c.waitForFinished(600000);
        const double curlSec = t.nsecsElapsed() / 1e9;
        ok = ok && c.exitStatus() == QProcess::NormalExit && c.exitCode() == 0
             && (memory || Md5Of(out + "/curl.bin") == sourceMd5);
        curlSecs << curlSec;
        Out() << QString("round %1: DownloadHelper %2 s (%3 MB/s), curl %4 s (%5 MB/s)")
                     .arg(round + 1)
                     .arg(secs, 0, 'f', 3)
                     .arg(sizeMb / secs, 0, 'f', 1)
                     .arg(curlSec, 0, 'f', 3)
                     .arg(sizeMb / curlSec, 0, 'f', 1)
              << Qt::endl;
        QFile::remove(out + "/helper.bin");
        QFile::remove(out + "/curl.bin");
    }
    server.kill();
    server.waitForFinished(5000);
    if (!ok) {
        Out() << "a download failed or its content differs\n";
        return 1;
    }
    const double h = Median(helperSecs);
    const double c = Median(curlSecs);
    Out() << QString("median: DownloadHelper %1 MB/s, curl %2 MB/s, ratio DownloadHelper/curl %3 (%4 mode)")
                 .arg(sizeMb / h, 0, 'f', 1)
                 .arg(sizeMb / c, 0, 'f', 1)
                 .arg(c / h, 0, 'f', 2)
                 .arg(memory ? "memory" : "file")
          << Qt::endl;
    return 0;
}
