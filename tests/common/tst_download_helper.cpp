// DownloadHelper against the maker-server stand-in on a loopback port.
#include "common/DownloadHelper.h"
#include "common/ServerEndpoints.h"
#include "platform/SafeFile.h"
#include "support/NetworkThreads.h"
#include "support/TestEnv.h"

#include "MakerServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using makerserver::Behaviour;
using makerserver::MakerServer;

namespace {

QByteArray Pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    return b;
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A manager whose every answer announces `announced` bytes and brings `body`: a server (or a
// proxy) that sends more than it said. Qt's own HTTP stops at the announced length.
class OverrunReply : public QNetworkReply {
public:
    OverrunReply(const QNetworkRequest& request, const QByteArray& body, qint64 announced, QObject* parent)
        : QNetworkReply(parent)
        , m_body(body)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setHeader(QNetworkRequest::ContentLengthHeader, announced);
        setRawHeader("Content-Length", QByteArray::number(announced));
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit metaDataChanged();
                emit readyRead();
                Finish();
            },
            Qt::QueuedConnection);
    }
    void abort() override
    {
        setError(OperationCanceledError, QStringLiteral("Operation canceled"));
        Finish();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, m_body.size() - m_pos);
        memcpy(data, m_body.constData() + m_pos, static_cast<size_t>(n));
        m_pos += n;
        return n;
    }

private:
    void Finish()
    {
        if (isFinished())
            return;
        setFinished(true);
        emit finished();
    }
    QByteArray m_body;
    qint64 m_pos = 0;
};

class OverrunManager : public QNetworkAccessManager {
public:
    QByteArray body;
    qint64 announced = 0;

protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        return new OverrunReply(request, body, announced, this);
    }
};

} // namespace

class TestDownloadHelper : public QObject {
    Q_OBJECT

    QString m_root;
    QString m_target; // download folder
    std::unique_ptr<MakerServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    const QByteArray m_big = Pattern(3 * 1024 * 1024 + 17);
    const QByteArray m_small = "<Version MainVer=\"2.0.0\"/>";

    QString Url(const QString& path) const { return m_server->BaseUrl() + path; }
    // Every entry of the download folder, hidden temporaries included.
    QStringList Leftovers() const
    {
        return QDir(m_target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private slots:
    // Addresses of code and packages: https, or plain http on this machine from a server on it;
    // a plain-http server elsewhere is refused whatever it names.
    void packageAddresses_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://cdn.example.com/p.zip"
                               << "https://api.example.com/" << true;
        QTest::newRow("http from a remote server") << "http://cdn.example.com/p.zip"
                                                   << "https://api.example.com/" << false;
        QTest::newRow("http from a server named like loopback") << "http://127.0.0.1/p.zip"
                                                                << "http://127.0.0.1.example.com/" << false;
        QTest::newRow("http from 127.0.0.1") << "http://127.0.0.1:8080/p.zip"
                                             << "http://127.0.0.1:8080/" << true;
        QTest::newRow("http from ::1") << "http://[::1]:8080/p.zip"
                                       << "http://[::1]:8080/" << true;
        QTest::newRow("http from localhost") << "http://localhost/p.zip"
                                             << "http://LOCALHOST:9/" << true;
        QTest::newRow("file") << "file:///etc/passwd"
                              << "http://127.0.0.1/" << false;
        QTest::newRow("http from a LAN server") << "http://192.168.1.20/p.zip"
                                                << "http://192.168.1.20/" << false;
        QTest::newRow("https named by a plain-http LAN server") << "https://cdn.example.com/p.zip"
                                                                << "http://192.168.1.20/" << false;
        QTest::newRow("http elsewhere named by a loopback server") << "http://192.168.1.20/p.zip"
                                                                   << "http://127.0.0.1:8000/" << false;
        QTest::newRow("server file with a line end") << "http://127.0.0.1:8000/p.zip"
                                                     << "http://127.0.0.1:8000/\n"
                                                     << true;
    }
    void packageAddresses()
    {
        QFETCH(QString, package);
        QFETCH(QString, server);
        QFETCH(bool, accepted);
        const QString why = CodeUrlRefusal(QUrl(package), server);
        QVERIFY2(why.isEmpty() == accepted, qPrintable(why));
    }

    void redirectRule_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("followed");
        QTest::newRow("https to another host") << "https://a.example/x"
                                               << "https://cdn.example/x" << true;
        QTest::newRow("http to https elsewhere") << "http://127.0.0.1/x"
                                                 << "https://cdn.example/x" << true;
        QTest::newRow("http, same host") << "http://127.0.0.1:8000/x"
                                         << "http://127.0.0.1:9000/y" << true;
        QTest::newRow("http to another host") << "http://127.0.0.1/x"
                                              << "http://192.168.1.20/x" << false;
        QTest::newRow("https down to http, same host") << "https://a.example/x"
                                                       << "http://a.example/x" << false;
        QTest::newRow("to file") << "http://127.0.0.1/x"
                                 << "file:///etc/hostname" << false;
    }
    void redirectRule()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QTEST(IsRedirectAllowed(QUrl(from), QUrl(to)), "followed");
    }

    void initTestCase()
    {
        m_root = testenv::SandboxDir() + "/server";
        m_target = testenv::SandboxDir() + "/downloads";
        WriteFile(m_root + "/files/big.bin", m_big);
        WriteFile(m_root + "/version.xml", m_small);
        m_server = std::make_unique<MakerServer>(m_root);
        QVERIFY(m_server->Listen());
    }

    void init()
    {
        m_server->ClearBehaviours();
        m_server->ClearRecords();
        // A fresh manager per case: no connection is carried over from a cut or aborted transfer.
        m_nam = std::make_unique<QNetworkAccessManager>();
        QDir(m_target).removeRecursively();
    }

    void cleanup() { m_nam.reset(); }

    // The managers' threads spoke TLS: they end before the process does (support/NetworkThreads.h).
    void cleanupTestCase()
    {
        m_nam.reset();
        QVERIFY(testenv::WaitForNetworkThreadsToEnd());
    }

    void memoryAndFileModes()
    {
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QSignalSpy progress(&dl, &DownloadHelper::downloadProgress);

        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "big.bin", m_target));
        QVERIFY(dl.IsDownloading());
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.count(), 1);
        QVERIFY(dl.IsSucceeded());
        QVERIFY(!dl.IsDownloading());
        QCOMPARE(dl.GetFilePath(), m_target + "/big.bin");
        QCOMPARE(ReadFile(m_target + "/big.bin"), m_big);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(m_big.size()));
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(m_big.size()));
        QVERIFY(dl.GetData().isEmpty());

        // Memory mode: an empty folder or name; the file-mode path of the last task stays.
        for (const auto& [name, folder] : {std::pair<QString, QString>{"", m_target}, {"x.xml", ""}}) {
            ended.clear();
            QVERIFY(dl.DownloadFile(Url("version?current_version=1.0.0"), name, folder));
            QVERIFY(ended.wait(10000));
            QVERIFY(dl.IsSucceeded());
            QCOMPARE(dl.GetData(), m_small);
            QCOMPARE(dl.GetFilePath(), m_target + "/big.bin");
        }
        QVERIFY(!QFile::exists(m_target + "/x.xml"));
        QCOMPARE(errors.count(), 0);
        QCOMPARE(m_server->Requests().last().query.queryItemValue("current_version"), QString("1.0.0"));
    }

    void urlWithoutSchemeIsHttp()
    {
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        const QString noScheme = QString("127.0.0.1:%1/version").arg(m_server->Port());
        QVERIFY(dl.DownloadFile(noScheme, "", ""));
        QVERIFY(ended.wait(10000));
        QVERIFY(dl.IsSucceeded());
        QCOMPARE(dl.GetData(), m_small);
    }

    void secondStartWhileRunning()
    {
        Behaviour hold;
        hold.pauseAfterBytes = 64 * 1024;
        m_server->SetBehaviour("files/big.bin", hold);

        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QSignalSpy paused(m_server.get(), &MakerServer::answerPaused);
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "big.bin", m_target));
        QVERIFY(paused.wait(10000));

        QVERIFY(!dl.DownloadFile(Url("version"), "", ""));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<DownloadError>(), NetworkError);
        QCOMPARE(errors.at(0).at(1).toString(), QString("A download task is already in progress"));
        QCOMPARE(ended.count(), 0);
        QVERIFY(dl.IsDownloading());

        m_server->Resume();
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.count(), 1);
        QVERIFY(dl.IsSucceeded());
        QCOMPARE(ReadFile(m_target + "/big.bin"), m_big);
        QCOMPARE(m_server->RequestCount("version"), 0);
    }

    void refusedStarts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder"); // relative to the target folder; "" for memory mode
        QTest::addColumn<int>("error");
        QTest::newRow("empty url") << ""
                                   << ""
                                   << "" << int(InvalidUrl);
        QTest::newRow("file scheme") << "file:///etc/hostname"
                                     << "a"
                                     << "." << int(InvalidUrl);
        QTest::newRow("local path") << "/etc/hostname"
                                    << "a"
                                    << "." << int(InvalidUrl);
        QTest::newRow("data scheme") << "data:text/plain,hello"
                                     << ""
                                     << "" << int(InvalidUrl);
        QTest::newRow("ftp scheme") << "ftp://127.0.0.1/x"
                                    << ""
                                    << "" << int(InvalidUrl);
        QTest::newRow("folder is a file") << "SERVER/version"
                                          << "a"
                                          << "plainfile/sub" << int(InvalidDir);
        QTest::newRow("target is a folder") << "SERVER/version"
                                            << "adir"
                                            << "." << int(FileOpenError);
    }
    void refusedStarts()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(int, error);
        url.replace("SERVER/", m_server->BaseUrl());
        WriteFile(m_target + "/plainfile", "x");
        QVERIFY(QDir().mkpath(m_target + "/adir/inner"));
        const QString dir = folder.isEmpty() ? QString() : QDir::cleanPath(m_target + "/" + folder);

        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QVERIFY(!dl.DownloadFile(url, name, dir));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<DownloadError>(), DownloadError(error));
        const QString message = errors.at(0).at(1).toString();
        switch (error) {
        case InvalidUrl: QCOMPARE(message, "Url not valid: " + url); break;
        case InvalidDir: QCOMPARE(message, "Dir not valid: " + dir); break;
        default: QCOMPARE(message, "Can not open file: " + dir + "/" + name); break;
        }
        QCOMPARE(ended.count(), 1); // right after the error, without an event loop turn
        QVERIFY(!dl.IsDownloading());
        QVERIFY(!dl.IsSucceeded());
        QVERIFY(dl.GetFilePath().isEmpty());
        QCOMPARE(m_server->Requests().size(), 0);
    }

    // Every failed reply removes the target, also a file that was there before the start.
    void failedReplyLeavesNoFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("dropAfter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("404") << 0 << qint64(-1) << "files/missing.bin"
                             << "Not Found";
        QTest::newRow("500") << 500 << qint64(-1) << "files/big.bin"
                             << "Internal Server Error";
        QTest::newRow("connection cut") << 0 << qint64(100000) << "files/big.bin"
                                        << "";
    }
    void failedReplyLeavesNoFile()
    {
        QFETCH(int, status);
        QFETCH(qint64, dropAfter);
        QFETCH(QString, path);
        QFETCH(QString, errorPart);
        Behaviour b;
        b.status = status;
        b.dropAfterBytes = dropAfter;
        m_server->SetBehaviour(path, b);
        WriteFile(m_target + "/out.bin", "old content");

        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QVERIFY(dl.DownloadFile(Url(path), "out.bin", m_target));
        QVERIFY(!QFile::exists(m_target + "/out.bin") || QFileInfo(m_target + "/out.bin").size() == 0);
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!dl.IsSucceeded());
        QVERIFY(!QFile::exists(m_target + "/out.bin"));
        QCOMPARE(Leftovers(), QStringList());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<DownloadError>(), NetworkError);
        const QString message = errors.at(0).at(1).toString();
        QVERIFY2(message.startsWith("Network Error: "), qPrintable(message));
        QVERIFY2(message.contains(errorPart), qPrintable(message));
    }

    // A server's redirect leads only to HTTP(S): other schemes end the task as failed.
    void redirectFollowsOnlyHttp_data()
    {
        QTest::addColumn<QString>("target"); // SERVER/ stands for the base URL
        QTest::addColumn<bool>("followed");
        QTest::newRow("to http") << "SERVER/files/big.bin" << true;
        QTest::newRow("to file") << "file:///etc/hostname" << false;
        QTest::newRow("to data") << "data:text/plain,hello" << false;
        // The same machine under another name: another host all the same.
        QTest::newRow("to another host over http") << "http://localhost:PORT/files/big.bin" << false;
    }
    void redirectFollowsOnlyHttp()
    {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        Behaviour moved;
        moved.redirectTo = QString(target)
                               .replace("SERVER/", m_server->BaseUrl())
                               .replace("PORT", QString::number(m_server->Port()))
                               .toUtf8();
        m_server->SetBehaviour("files/moved.bin", moved);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QVERIFY(dl.DownloadFile(Url("files/moved.bin"), "out.bin", m_target));
        QVERIFY(ended.wait(30000));
        QVERIFY2(dl.IsSucceeded() == followed,
                 qPrintable(errors.isEmpty() ? QString() : errors.first().at(1).toString()));
        QCOMPARE(QFile::exists(m_target + "/out.bin"), followed);
        if (followed)
            QCOMPARE(ReadFile(m_target + "/out.bin"), m_big);
        else
            QCOMPARE(m_server->RequestCount("files/big.bin"), 0);
        QCOMPARE(Leftovers(), QStringList(followed ? QStringList{"out.bin"} : QStringList{}));
    }

    void bodyWithoutLength()
    {
        Behaviour b;
        b.noLength = true;
        // Pieces further apart than the reply's progress throttle, so progress shows mid-body.
        b.chunkBytes = 1024 * 1024;
        b.chunkIntervalMs = 150;
        m_server->SetBehaviour("files/big.bin", b);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy progress(&dl, &DownloadHelper::downloadProgress);
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "", ""));
        QVERIFY(ended.wait(30000));
        QVERIFY(dl.IsSucceeded());
        QCOMPARE(dl.GetData(), m_big);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.first().at(1).toLongLong(), qint64(-1));
    }

    void abortEndsOnceWithoutFile()
    {
        Behaviour hold;
        hold.pauseAfterBytes = 200 * 1024;
        m_server->SetBehaviour("files/big.bin", hold);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "big.bin", m_target));
        // Part of the body is on disk, under a temporary name of its own, when the abort comes.
        const auto partial = [this] {
            const QFileInfoList files = QDir(m_target).entryInfoList(QDir::Files | QDir::Hidden);
            return files.size() == 1 && files.first().fileName().startsWith(".big.bin.") && files.first().size() > 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(partial(), 10000);
        QVERIFY(!QFile::exists(m_target + "/big.bin"));

        dl.AbortDownload();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!dl.IsSucceeded());
        QVERIFY(!dl.IsDownloading());
        QVERIFY(!QFile::exists(m_target + "/big.bin"));
        QCOMPARE(Leftovers(), QStringList());
        // Nothing more arrives later: no second end, no error.
        m_server->Resume();
        QTest::qWait(300);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(errors.count(), 0);

        // The downloader is usable again.
        m_server->ClearBehaviours();
        QVERIFY(dl.DownloadFile(Url("version"), "", ""));
        QVERIFY(ended.wait(10000));
        QVERIFY(dl.IsSucceeded());
        QCOMPARE(dl.GetData(), m_small);
    }

    // Memory mode keeps at most the configured amount; a larger body fails the task.
    void memoryTaskIsCapped()
    {
        QCOMPARE(DownloadHelper::MemoryLimitBytes(), qint64(16 * 1024 * 1024));
        DownloadHelper::SetMemoryLimitBytes(100 * 1024);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "", ""));
        const bool endedInTime = ended.wait(30000);
        DownloadHelper::SetMemoryLimitBytes(16 * 1024 * 1024);
        QVERIFY(endedInTime);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!dl.IsSucceeded());
        QVERIFY(dl.GetData().size() <= 100 * 1024);
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.first().at(1).toString().contains("larger than 102400 bytes"));
    }

    // A write the disk does not take fails the task and leaves no file behind.
    void shortWriteFailsTheTask()
    {
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG
        rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "big.bin", m_target));
        const bool endedInTime = ended.wait(30000);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(endedInTime);
        QVERIFY(!dl.IsSucceeded());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).value<DownloadError>(), FileOpenError);
        QVERIFY(errors.first().at(1).toString().contains("Write failed"));
        QVERIFY(!QFile::exists(m_target + "/big.bin"));
    }

    // A disk that takes no more fails the task at the write; nothing is left at the target name.
    void fullDiskReported()
    {
        WriteFile(m_target + "/version.xml", "old");
        platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        const bool started = dl.DownloadFile(Url("version"), "version.xml", m_target);
        const bool endedInTime = started && ended.wait(10000);
        platform::SetWriteFunctionForTests(nullptr);
        QVERIFY(endedInTime);
        QVERIFY(!dl.IsSucceeded());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).value<DownloadError>(), FileOpenError);
        const QString message = errors.first().at(1).toString();
        QVERIFY2(message.contains("Write failed") && message.contains("No space left"), qPrintable(message));
        QCOMPARE(Leftovers(), QStringList());
    }

    // Whatever another user placed at the target name (a link to a file of the victim, or to a
    // name he wants created) is replaced by the download; nothing is written through it.
    void linkAtTargetNotFollowed_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to an existing file") << false;
        QTest::newRow("link to a missing file") << true;
    }
    void linkAtTargetNotFollowed()
    {
        QFETCH(bool, dangling);
        const QString victim = testenv::SandboxDir() + "/victim/.bashrc";
        QFile::remove(victim);
        if (!dangling)
            WriteFile(victim, "precious");
        QVERIFY(QDir().mkpath(m_target));
        QVERIFY(QFile::link(victim, m_target + "/version.xml"));

        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QVERIFY(dl.DownloadFile(Url("version"), "version.xml", m_target));
        QVERIFY(ended.wait(10000));
        QVERIFY(dl.IsSucceeded());
        const QFileInfo target(m_target + "/version.xml");
        QVERIFY(!target.isSymLink());
        QCOMPARE(ReadFile(target.filePath()), m_small);
        if (dangling)
            QVERIFY(!QFileInfo::exists(victim));
        else
            QCOMPARE(ReadFile(victim), QByteArray("precious"));
        QCOMPARE(Leftovers(), QStringList{"version.xml"});
    }

    // A file task ends once the body, announced or not, would pass the ceiling for files.
    void fileCeiling_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QString>("reason");
        QTest::newRow("announced length") << true << "announces 3145745 bytes, larger than 1048576";
        QTest::newRow("no length") << false << "larger than 1048576 bytes";
    }
    void fileCeiling()
    {
        QFETCH(bool, announced);
        QFETCH(QString, reason);
        Behaviour b;
        b.noLength = !announced;
        m_server->SetBehaviour("files/big.bin", b);
        const qint64 ceiling = DownloadHelper::FileLimitBytes();
        QCOMPARE(ceiling, qint64(2) * 1024 * 1024 * 1024);
        DownloadHelper::SetFileLimitBytes(1024 * 1024);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        const bool endedInTime = dl.DownloadFile(Url("files/big.bin"), "big.bin", m_target) && ended.wait(30000);
        DownloadHelper::SetFileLimitBytes(ceiling);
        QVERIFY(endedInTime);
        QVERIFY(!dl.IsSucceeded());
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.first().at(1).toString().contains(reason), qPrintable(errors.first().at(1).toString()));
        QCOMPARE(Leftovers(), QStringList());
    }

    // More bytes than the answer announced end the task, in memory and in a file.
    void announcedLengthOverrun_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("memory") << false;
        QTest::newRow("file") << true;
    }
    void announcedLengthOverrun()
    {
        QFETCH(bool, toFile);
        OverrunManager manager;
        manager.body = QByteArray(5000, 'x');
        manager.announced = 1000;
        DownloadHelper dl(nullptr, &manager);
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QVERIFY(dl.DownloadFile("http://127.0.0.1:9/answer", toFile ? "answer.bin" : "", toFile ? m_target : ""));
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!dl.IsSucceeded());
        QCOMPARE(errors.count(), 1);
        const QString message = errors.first().at(1).toString();
        QVERIFY2(message.contains("longer than the 1000 bytes it announced"), qPrintable(message));
        QVERIFY(dl.GetData().size() <= 1000);
        QCOMPARE(Leftovers(), QStringList());
    }

    void failedMemoryTaskKeepsBytesUntilNextMemoryTask()
    {
        Behaviour cut;
        cut.dropAfterBytes = 1000;
        m_server->SetBehaviour("files/big.bin", cut);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "", ""));
        QVERIFY(ended.wait(10000));
        QVERIFY(!dl.IsSucceeded());
        QCOMPARE(dl.GetData(), m_big.left(1000));
    }

    // A server that holds the connection and sends nothing ends the task with that reason once
    // the bound has passed without a byte: before its answer, or in the middle of its body.
    void stalledServerEndsTheTask_data()
    {
        QTest::addColumn<QString>("stall"); // "silent socket", "no answer", "mid-body"
        QTest::addColumn<bool>("toFile");
        for (const char* stall : {"silent socket", "no answer", "mid-body"}) {
            QTest::addRow("%s, memory", stall) << QString(stall) << false;
            QTest::addRow("%s, file", stall) << QString(stall) << true;
        }
    }
    void stalledServerEndsTheTask()
    {
        QFETCH(QString, stall);
        QFETCH(bool, toFile);
        constexpr int kBoundMs = 400;
        const int shipped = DownloadHelper::StallTimeoutMs();
        QCOMPARE(shipped, 30000);
        DownloadHelper::SetStallTimeoutMs(kBoundMs);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });

        // Accepts and never answers: a server process that was stopped. (The accepted sockets are
        // its children.)
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        connect(&silent, &QTcpServer::newConnection, &silent, [&silent] { silent.nextPendingConnection(); });
        QString url = Url("files/big.bin");
        if (stall == "silent socket") {
            url = QString("http://127.0.0.1:%1/files/big.bin").arg(silent.serverPort());
        } else {
            Behaviour b;
            if (stall == "no answer")
                b.delayMs = 60000;
            else
                b.pauseAfterBytes = 100 * 1024;
            m_server->SetBehaviour("files/big.bin", b);
        }

        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(dl.DownloadFile(url, toFile ? "big.bin" : "", toFile ? m_target : ""));
        QVERIFY(ended.wait(20000));
        // Not before the bound; and long before anything else would have ended it.
        QVERIFY2(clock.elapsed() >= kBoundMs - 50, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!dl.IsSucceeded());
        QVERIFY(!dl.IsDownloading());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).value<DownloadError>(), NetworkError);
        const QString message = errors.first().at(1).toString();
        QCOMPARE(message, QString("Network Error: The server sent nothing for 0.4 s"));
        QCOMPARE(dl.GetErrorText(), message);
        QCOMPARE(Leftovers(), QStringList());

        // The user can try again: the same downloader fetches it once the server answers.
        DownloadHelper::SetStallTimeoutMs(shipped);
        m_server->ClearBehaviours();
        m_server->Resume();
        ended.clear();
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), toFile ? "big.bin" : "", toFile ? m_target : ""));
        QVERIFY(ended.wait(30000));
        QVERIFY(dl.IsSucceeded());
        QVERIFY(dl.GetErrorText().isEmpty());
        QCOMPARE(toFile ? ReadFile(m_target + "/big.bin") : dl.GetData(), m_big);
    }

    // The bound counts the time without a byte, not the whole transfer: a slow server whose
    // pieces come closer together than the bound is waited for.
    void slowButSteadyTransferCompletes()
    {
        constexpr int kBoundMs = 1000;
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(kBoundMs);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        Behaviour b;
        b.chunkBytes = 256 * 1024;
        b.chunkIntervalMs = 100; // 13 pieces: the whole transfer lasts longer than the bound
        m_server->SetBehaviour("files/big.bin", b);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "big.bin", m_target));
        QVERIFY(ended.wait(30000));
        QVERIFY2(dl.IsSucceeded(), qPrintable(dl.GetErrorText()));
        QVERIFY(clock.elapsed() > kBoundMs);
        QCOMPARE(ReadFile(m_target + "/big.bin"), m_big);
    }

    // The downloaded file is the user's alone from its first byte, whatever the umask.
    void fileIsPrivateFromCreation()
    {
        const mode_t previous = ::umask(022);
        const auto restoreMask = qScopeGuard([previous] { ::umask(previous); });
        Behaviour hold;
        hold.pauseAfterBytes = 200 * 1024;
        m_server->SetBehaviour("files/big.bin", hold);
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QVERIFY(dl.DownloadFile(Url("files/big.bin"), "big.bin", m_target));
        const auto modeOf = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
        };
        QString partial;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QFileInfoList files = QDir(m_target).entryInfoList(QDir::Files | QDir::Hidden);
                if (files.size() != 1 || files.first().size() == 0)
                    return false;
                partial = files.first().filePath();
                return true;
            }(),
            10000);
        QCOMPARE(modeOf(partial), mode_t(0600));
        m_server->Resume();
        QVERIFY(ended.wait(30000));
        QVERIFY(dl.IsSucceeded());
        QCOMPARE(modeOf(m_target + "/big.bin"), mode_t(0600));
    }

    void tlsPeerVerification()
    {
        MakerServer tls(m_root);
        QVERIFY(tls.Listen(true));
        {
            // The test certificate is not trusted yet: the handshake fails and nothing is kept.
            DownloadHelper dl(nullptr, m_nam.get());
            QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
            QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);
            QVERIFY(dl.DownloadFile(tls.BaseUrl() + "files/big.bin", "big.bin", m_target));
            QVERIFY(ended.wait(30000));
            QVERIFY(!dl.IsSucceeded());
            QCOMPARE(errors.count(), 1);
            QVERIFY(!QFile::exists(m_target + "/big.bin"));
            QCOMPARE(tls.RequestCount("files/big.bin"), 0);
        }

        MakerServer::TrustTestCertificate();
        // A manager of its own: the first one may keep the refused connection.
        m_nam = std::make_unique<QNetworkAccessManager>();
        DownloadHelper trusted(nullptr, m_nam.get());
        QSignalSpy trustedEnded(&trusted, &DownloadHelper::downloadTaskEnded);
        for (const QString& host : {QString("localhost"), QString("127.0.0.1")}) {
            trustedEnded.clear();
            const QString url = QString("https://%1:%2/files/big.bin").arg(host).arg(tls.Port());
            QVERIFY(trusted.DownloadFile(url, "big.bin", m_target));
            QVERIFY(trustedEnded.wait(30000));
            QVERIFY2(trusted.IsSucceeded(), qPrintable(host));
            QCOMPARE(ReadFile(m_target + "/big.bin"), m_big);
        }
    }
};

QTEST_GUILESS_MAIN(TestDownloadHelper)
#include "tst_download_helper.moc"
