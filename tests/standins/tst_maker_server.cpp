// The maker-server stand-in itself: endpoint map, entity tags, multipart uploads, the program form.
#include "support/TestEnv.h"

#include "MakerServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using makerserver::MakerServer;

namespace {

bool WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray etag;
};

Answer Fetch(QNetworkReply* reply)
{
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(10000);
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    a.etag = reply->rawHeader("ETag");
    reply->deleteLater();
    return a;
}

} // namespace

class TestMakerServer : public QObject {
    Q_OBJECT
    QString m_root;
    std::unique_ptr<MakerServer> m_server;
    QNetworkAccessManager m_nam;

    Answer Get(const QString& path) { return Fetch(m_nam.get(QNetworkRequest(QUrl(m_server->BaseUrl() + path)))); }
    Answer Head(const QString& path) { return Fetch(m_nam.head(QNetworkRequest(QUrl(m_server->BaseUrl() + path)))); }

private slots:
    void initTestCase()
    {
        m_root = testenv::SandboxDir() + "/tree";
        QVERIFY(WriteFile(m_root + "/version.xml",
                          "<Version MainVer=\"9.9.9\" InstallerExeUrl=\"${BASE}files/setup.exe\"/>"));
        QVERIFY(WriteFile(m_root + "/device_resource/alpha.json", "{\"PkgUrl\":\"${BASE}files/alpha.zip\"}"));
        QVERIFY(WriteFile(m_root + "/device_firmware/alpha.json", "{\"alpha\":{}}"));
        QVERIFY(WriteFile(m_root + "/files/setup.exe", "installer"));
        QVERIFY(WriteFile(m_root + "/manual/alpha.pdf", "%PDF-1.4 manual"));
        QVERIFY(WriteFile(testenv::SandboxDir() + "/secret.txt", "outside the tree"));
        m_server = std::make_unique<MakerServer>(m_root);
        QVERIFY(m_server->Listen());
    }

    void endpointMap_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // BASE/ stands for the base URL
        QTest::newRow("version") << "version?current_version=1.0.0" << 200
                                 << QByteArray("<Version MainVer=\"9.9.9\" InstallerExeUrl=\"BASE/files/setup.exe\"/>");
        QTest::newRow("version_auto") << "version_auto?current_version=Unknown" << 200
                                      << QByteArray(
                                             "<Version MainVer=\"9.9.9\" InstallerExeUrl=\"BASE/files/setup.exe\"/>");
        QTest::newRow("resource") << "device_resource?device_id=alpha&resource_version=2" << 200
                                  << QByteArray("{\"PkgUrl\":\"BASE/files/alpha.zip\"}");
        QTest::newRow("firmware") << "device_firmware?device_id=alpha" << 200 << QByteArray("{\"alpha\":{}}");
        QTest::newRow("static file") << "files/setup.exe" << 200 << QByteArray("installer");
        QTest::newRow("unknown device") << "device_resource?device_id=gamma" << 404 << QByteArray("not found\n");
        QTest::newRow("device id with a path")
            << "device_resource?device_id=..%2Fsecret" << 404 << QByteArray("not found\n");
        QTest::newRow("folder") << "files" << 404 << QByteArray("not found\n");
    }
    void endpointMap()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        body.replace("BASE/", m_server->BaseUrl().toUtf8());
        const Answer a = Get(path);
        QCOMPARE(a.status, status);
        QCOMPARE(a.body, body);
        QCOMPARE(m_server->Requests().last().path, path.section('?', 0, 0));
    }

    void pathsStayInsideTheTree()
    {
        // Sent raw: a client library would fold the dots itself.
        // The server runs on this thread: wait through the event loop, never blocking.
        QTcpSocket socket;
        QByteArray answer;
        connect(&socket, &QTcpSocket::readyRead, this, [&] { answer += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, m_server->Port());
        socket.write("GET /files/../../secret.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(answer.contains("\r\n\r\n") && answer.endsWith("not found\n"), 10000);
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.constData());
        QVERIFY(!answer.contains("outside the tree"));
    }

    void manualEntityTags()
    {
        const QByteArray tag = '"' + QCryptographicHash::hash("%PDF-1.4 manual", QCryptographicHash::Md5).toHex() + '"';
        const Answer head = Head("manual/alpha.pdf");
        QCOMPARE(head.status, 200);
        QCOMPARE(head.etag, tag);
        QVERIFY(head.body.isEmpty());
        const Answer get = Get("manual/alpha.pdf");
        QCOMPARE(get.etag, tag);
        QCOMPARE(get.body, QByteArray("%PDF-1.4 manual"));

        QVERIFY(WriteFile(m_root + "/manual/alpha.pdf", "%PDF-1.4 manual, second edition"));
        QVERIFY(Head("manual/alpha.pdf").etag != tag);

        makerserver::Behaviour weak;
        weak.etag = "W/\"v2\"";
        m_server->SetBehaviour("manual/alpha.pdf", weak);
        QCOMPARE(Head("manual/alpha.pdf").etag, QByteArray("W/\"v2\""));
        weak.etag = "-";
        m_server->SetBehaviour("manual/alpha.pdf", weak);
        QVERIFY(Head("manual/alpha.pdf").etag.isEmpty());
        m_server->ClearBehaviours();
        QVERIFY(Get("files/setup.exe").etag.isEmpty());
    }

    void multipartUploadRecorded()
    {
        const QByteArray logBytes("line 1\r\n--not a boundary\r\n\0binary", 34);
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart content;
        content.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"content\"");
        content.setBody(QString("Kopfhörer rauscht").toUtf8());
        QHttpPart log;
        log.setHeader(QNetworkRequest::ContentDispositionHeader,
                      "form-data; name=\"logfile\";filename=\"logfile.log\"");
        log.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        log.setBody(logBytes);
        multi->append(content);
        multi->append(log);

        QSignalSpy uploaded(m_server.get(), &MakerServer::uploadReceived);
        QNetworkReply* reply = m_nam.post(QNetworkRequest(QUrl(m_server->BaseUrl() + "pc/feedback")), multi);
        multi->setParent(reply);
        const Answer a = Fetch(reply);
        QCOMPARE(a.status, 200);
        QCOMPARE(uploaded.count(), 1);
        QCOMPARE(uploaded.first().first().toString(), QString("pc/feedback"));

        const makerserver::Upload up = m_server->Uploads().last();
        QVERIFY(up.multipartOk);
        QVERIFY(up.contentType.startsWith("multipart/form-data; boundary="));
        QCOMPARE(up.parts.size(), 2);
        QCOMPARE(QString::fromUtf8(up.Part("content")->body), QString("Kopfhörer rauscht"));
        QVERIFY(up.Part("content")->fileName.isEmpty());
        const makerserver::UploadPart* file = up.Part("logfile");
        QVERIFY(file);
        QCOMPARE(file->fileName, QByteArray("logfile.log"));
        QCOMPARE(file->contentType, QByteArray("application/octet-stream"));
        QCOMPARE(file->disposition, QByteArray("form-data; name=\"logfile\";filename=\"logfile.log\""));
        QCOMPARE(file->body, logBytes);
        QVERIFY(!up.Part("screenshot"));
    }

    void errorAndRedirectAnswers()
    {
        makerserver::Behaviour b;
        b.status = 503;
        b.delayMs = 50;
        m_server->SetBehaviour("feedback", b);
        const qsizetype uploads = m_server->Uploads().size();
        QNetworkRequest request(QUrl(m_server->BaseUrl() + "feedback"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        QNetworkReply* reply = m_nam.post(request, QByteArray("x"));
        QCOMPARE(Fetch(reply).status, 503);
        QCOMPARE(m_server->Uploads().size(), uploads); // an error answer records nothing

        makerserver::Behaviour moved;
        moved.redirectTo = (m_server->BaseUrl() + "files/setup.exe").toUtf8();
        m_server->SetBehaviour("files/old.exe", moved);
        const Answer a = Get("files/old.exe");
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body, QByteArray("installer"));
        m_server->ClearBehaviours();
    }

    void asAProgram()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationDirPath() + "/maker_server",
                      {"--root", m_root, "--uploads", testenv::SandboxDir() + "/uploads"});
        QVERIFY(program.waitForStarted(10000));
        QVERIFY(program.waitForReadyRead(10000));
        const QString line = QString::fromUtf8(program.readLine()).trimmed();
        QVERIFY2(line.startsWith("LISTENING http://127.0.0.1:"), qPrintable(line));
        const QString base = line.mid(10);

        QNetworkAccessManager nam;
        const Answer version = Fetch(nam.get(QNetworkRequest(QUrl(base + "version"))));
        QCOMPARE(version.status, 200);
        QVERIFY(version.body.contains(base.toUtf8() + "files/setup.exe"));

        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"contact\"");
        part.setBody("me@example.invalid");
        multi->append(part);
        QNetworkReply* reply = nam.post(QNetworkRequest(QUrl(base + "feedback")), multi);
        multi->setParent(reply);
        QCOMPARE(Fetch(reply).status, 200);
        QFile saved(testenv::SandboxDir() + "/uploads/upload_1/contact");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("me@example.invalid"));

        program.kill();
        QVERIFY(program.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestMakerServer)
#include "tst_maker_server.moc"
