// DownloadHelper against the maker-server stand-in on a loopback port.
#include "common/DownloadHelper.h"
#include "common/ServerEndpoints.h"
#include "support/TestEnv.h"

#include "MakerServer.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <memory>

#include <sys/resource.h>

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

private slots:
    // Package addresses: https always, plain http only from a server on a loopback address.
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
    }
    void packageAddresses()
    {
        QFETCH(QString, package);
        QFETCH(QString, server);
        QFETCH(bool, accepted);
        QCOMPARE(IsAcceptablePackageUrl(QUrl(package), server), accepted);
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
    }
    void redirectFollowsOnlyHttp()
    {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        Behaviour moved;
        moved.redirectTo = QString(target).replace("SERVER/", m_server->BaseUrl()).toUtf8();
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
        // Part of the body is on disk when the abort comes.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_target + "/big.bin").size() > 0, 10000);

        dl.AbortDownload();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!dl.IsSucceeded());
        QVERIFY(!dl.IsDownloading());
        QVERIFY(!QFile::exists(m_target + "/big.bin"));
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

    void tlsPeerVerification()
    {
        MakerServer tls(m_root);
        QVERIFY(tls.Listen(true));
        DownloadHelper dl(nullptr, m_nam.get());
        QSignalSpy ended(&dl, &DownloadHelper::downloadTaskEnded);
        QSignalSpy errors(&dl, &DownloadHelper::errorOccurred);

        // The test certificate is not trusted yet: the handshake fails and nothing is kept.
        QVERIFY(dl.DownloadFile(tls.BaseUrl() + "files/big.bin", "big.bin", m_target));
        QVERIFY(ended.wait(30000));
        QVERIFY(!dl.IsSucceeded());
        QCOMPARE(errors.count(), 1);
        QVERIFY(!QFile::exists(m_target + "/big.bin"));
        QCOMPARE(tls.RequestCount("files/big.bin"), 0);

        MakerServer::TrustTestCertificate();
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
