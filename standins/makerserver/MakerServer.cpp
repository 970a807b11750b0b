#include "MakerServer.h"

#include <QAbstractHttpServer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

namespace makerserver {

namespace {

constexpr qint64 kChunk = 256 * 1024;
// Refill the socket only below this many queued bytes, so a large file never sits in memory.
constexpr qint64 kHighWater = 2 * 1024 * 1024;

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray ContentTypeFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return "application/json";
    if (suffix == QLatin1String("xml"))
        return "application/xml";
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("zip"))
        return "application/zip";
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return "text/html";
    if (suffix == QLatin1String("txt"))
        return "text/plain";
    return "application/octet-stream";
}

QByteArray MethodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    default: return "OTHER";
    }
}

bool IsSafeName(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return pattern.match(id).hasMatch();
}

QByteArray DispositionParam(const QByteArray& disposition, const QByteArray& key)
{
    // Matches `key="value"` after ';' with or without a blank, as Qt and browsers send it.
    for (QByteArray piece : disposition.split(';')) {
        piece = piece.trimmed();
        if (!piece.startsWith(key + '='))
            continue;
        QByteArray value = piece.mid(key.size() + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

QByteArray Request::Header(const QByteArray& lowerName) const
{
    for (const auto& h : headers) {
        if (h.first == lowerName)
            return h.second;
    }
    return {};
}

const UploadPart* Upload::Part(const QByteArray& name) const
{
    for (const UploadPart& p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

bool ParseMultipart(const QByteArray& contentType, const QByteArray& body, QList<UploadPart>& parts)
{
    parts.clear();
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return false;
    QByteArray boundary = DispositionParam(contentType, "boundary");
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return true; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            return false;
        UploadPart part;
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray key = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                part.disposition = value;
                part.name = DispositionParam(value, "name");
                part.fileName = DispositionParam(value, "filename");
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        const qsizetype bodyStart = headerEnd + 4;
        const qsizetype next = body.indexOf("\r\n" + delimiter, bodyStart);
        if (next < 0)
            return false;
        part.body = body.mid(bodyStart, next - bodyStart);
        parts.append(part);
        pos = next + 2;
    }
}

// One answer being written to a socket; a child of the socket, so it ends with the connection.
class Transfer : public QObject {
public:
    Transfer(MakerServer* server, QTcpSocket* socket, const QString& path, const Behaviour& b)
        : QObject(socket)
        , m_server(server)
        , m_socket(socket)
        , m_path(path)
        , m_b(b)
    {
    }

    void SetHeader(int status, const HeaderList& headers)
    {
        m_status = status;
        m_headers = headers;
    }
    void SetBody(const QByteArray& data)
    {
        m_data = data;
        m_total = data.size();
    }
    bool SetFile(const QString& path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        m_total = m_file.size();
        return true;
    }
    void SetHeadOnly() { m_headOnly = true; }

    void Begin()
    {
        if (m_b.delayMs > 0)
            QTimer::singleShot(m_b.delayMs, this, [this] { Start(); });
        else
            Start();
    }

    void Resume()
    {
        if (!m_paused)
            return;
        m_paused = false;
        m_resumed = true;
        Pump();
    }

private:
    bool Interval() const { return m_b.chunkBytes > 0 && m_b.chunkIntervalMs > 0; }
    bool ClosesAtEnd() const { return m_b.noLength || m_b.dropAfterBytes >= 0; }

    void Start()
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + ReasonPhrase(m_status) + "\r\n";
        for (const auto& h : m_headers)
            head += h.first + ": " + h.second + "\r\n";
        if (!m_b.noLength || m_headOnly)
            head += "Content-Length: " + QByteArray::number(m_total) + "\r\n";
        if (ClosesAtEnd() && !m_headOnly)
            head += "Connection: close\r\n";
        head += "\r\n";
        m_socket->write(head);
        if (m_headOnly) {
            m_done = true;
            return;
        }
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
            if (!Interval())
                Pump();
        });
        if (Interval()) {
            // The first piece, like every later one, comes one interval after the one before it.
            m_timer.setInterval(m_b.chunkIntervalMs);
            connect(&m_timer, &QTimer::timeout, this, [this] { Pump(); });
            m_timer.start();
            return;
        }
        Pump();
    }

    QByteArray Read(qint64 n)
    {
        if (m_file.isOpen())
            return m_file.read(n);
        return m_data.mid(m_sent, n);
    }

    void Pump()
    {
        if (m_done || m_paused || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        while (m_sent < m_total) {
            if (m_b.dropAfterBytes >= 0 && m_sent >= m_b.dropAfterBytes) {
                m_done = true;
                m_timer.stop();
                m_socket->disconnectFromHost();
                return;
            }
            if (m_b.pauseAfterBytes >= 0 && !m_resumed && m_sent >= m_b.pauseAfterBytes) {
                m_paused = true;
                emit m_server->answerPaused(m_path);
                return;
            }
            if (!Interval() && m_socket->bytesToWrite() > kHighWater)
                return;
            qint64 n = std::min(m_total - m_sent, Interval() ? qint64(m_b.chunkBytes) : kChunk);
            if (m_b.dropAfterBytes >= 0)
                n = std::min(n, m_b.dropAfterBytes - m_sent);
            if (m_b.pauseAfterBytes >= 0 && !m_resumed)
                n = std::min(n, m_b.pauseAfterBytes - m_sent);
            const QByteArray piece = Read(n);
            if (piece.isEmpty()) { // the file shrank under us
                m_done = true;
                m_socket->disconnectFromHost();
                return;
            }
            m_socket->write(piece);
            m_sent += piece.size();
            if (Interval())
                return;
        }
        m_done = true;
        m_timer.stop();
        if (ClosesAtEnd())
            m_socket->disconnectFromHost();
        emit m_server->answerFinished(m_path);
    }

    MakerServer* m_server;
    QPointer<QTcpSocket> m_socket;
    QString m_path;
    Behaviour m_b;
    int m_status = 200;
    HeaderList m_headers;
    QByteArray m_data;
    QFile m_file;
    qint64 m_total = 0;
    qint64 m_sent = 0;
    bool m_headOnly = false;
    bool m_paused = false;
    bool m_resumed = false;
    bool m_done = false;
    QTimer m_timer;
};

class Engine : public QAbstractHttpServer {
public:
    explicit Engine(MakerServer* owner) : m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        Request r;
        r.method = MethodName(request.method());
        r.path = request.url().path();
        while (r.path.startsWith('/'))
            r.path.remove(0, 1);
        r.query = request.query();
        for (const auto& h : request.headers())
            r.headers.append({h.first.toLower(), h.second});
        const QByteArray body = request.body();
        r.bodySize = body.size();
        m_owner->HandleRequest(r, body, socket);
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override
    {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    }

private:
    MakerServer* m_owner;
};

MakerServer::MakerServer(const QString& rootDir, QObject* parent)
    : QObject(parent)
    , m_root(QDir(rootDir).absolutePath())
{
}

MakerServer::~MakerServer() = default;

bool MakerServer::Listen(bool tls, quint16 port)
{
    m_engine = std::make_unique<Engine>(this);
    m_tls = tls;
    if (tls) {
        QFile keyFile(KeyFile());
        if (!keyFile.open(QIODevice::ReadOnly))
            return false;
        const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
        const QSslCertificate cert = Certificate();
        if (key.isNull() || cert.isNull())
            return false;
        m_engine->sslSetup(cert, key);
    }
    m_port = m_engine->listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QString MakerServer::BaseUrl() const
{
    return QStringLiteral("%1://%2:%3/")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"),
             m_tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"))
        .arg(m_port);
}

void MakerServer::SetBehaviour(const QString& path, const Behaviour& behaviour) { m_behaviours[path] = behaviour; }

void MakerServer::ClearBehaviours() { m_behaviours.clear(); }

void MakerServer::Resume()
{
    for (const QPointer<Transfer>& t : m_transfers) {
        if (t)
            t->Resume();
    }
}

void MakerServer::SetUploadFolder(const QString& folder) { m_uploadFolder = folder; }

int MakerServer::RequestCount(const QString& path) const
{
    int n = 0;
    for (const Request& r : m_requests)
        n += r.path == path ? 1 : 0;
    return n;
}

void MakerServer::ClearRecords()
{
    m_requests.clear();
    m_uploads.clear();
}

QString MakerServer::CertificateFile() { return QStringLiteral(MAKERSERVER_CERT_FILE); }

QString MakerServer::KeyFile() { return QStringLiteral(MAKERSERVER_KEY_FILE); }

QSslCertificate MakerServer::Certificate()
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(CertificateFile(), QSsl::Pem);
    return certs.isEmpty() ? QSslCertificate() : certs.first();
}

void MakerServer::TrustTestCertificate()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = config.caCertificates();
    const QSslCertificate cert = Certificate();
    if (!cas.contains(cert))
        cas.append(cert);
    config.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(config);
}

Behaviour MakerServer::BehaviourFor(const QString& path) const
{
    if (auto it = m_behaviours.constFind(path); it != m_behaviours.constEnd())
        return *it;
    return m_behaviours.value(QString());
}

QString MakerServer::ResolveFile(const Request& r, bool* answerFile) const
{
    *answerFile = false;
    QString rel;
    if (r.path == QLatin1String("version") || r.path == QLatin1String("version_auto")) {
        rel = QStringLiteral("version.xml");
        *answerFile = true;
    } else if (r.path == QLatin1String("device_resource") || r.path == QLatin1String("device_firmware")) {
        const QString id = r.query.queryItemValue(QStringLiteral("device_id"));
        if (!IsSafeName(id))
            return {};
        rel = r.path + '/' + id + QStringLiteral(".json");
        *answerFile = true;
    } else {
        rel = r.path;
    }
    if (rel.isEmpty())
        return {};
    const QString rootCanon = QFileInfo(m_root).canonicalFilePath();
    const QFileInfo fi(m_root + '/' + rel);
    const QString canon = fi.canonicalFilePath();
    if (canon.isEmpty() || !fi.isFile() || !canon.startsWith(rootCanon + '/'))
        return {};
    return canon;
}

QByteArray MakerServer::EntityTag(const QString& filePath)
{
    const QFileInfo fi(filePath);
    CachedTag& c = m_tagCache[filePath];
    const qint64 mtime = fi.lastModified().toMSecsSinceEpoch();
    if (c.size != fi.size() || c.mtime != mtime || c.tag.isEmpty()) {
        QFile f(filePath);
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(&f);
        c.size = fi.size();
        c.mtime = mtime;
        c.tag = '"' + hash.result().toHex() + '"';
    }
    return c.tag;
}

void MakerServer::RecordUpload(const Request& r, const QByteArray& body)
{
    Upload u;
    u.path = r.path;
    u.query = r.query;
    u.contentType = r.Header("content-type");
    u.multipartOk = ParseMultipart(u.contentType, body, u.parts);
    m_uploads.append(u);
    if (!m_uploadFolder.isEmpty()) {
        const QString dir = m_uploadFolder + QStringLiteral("/upload_%1").arg(m_uploads.size());
        QDir().mkpath(dir);
        for (const UploadPart& p : u.parts) {
            const QString name = QString::fromUtf8(p.name);
            if (!IsSafeName(name))
                continue;
            QFile f(dir + '/' + name);
            if (f.open(QIODevice::WriteOnly))
                f.write(p.body);
        }
    }
    emit uploadReceived(r.path);
}

void MakerServer::HandleRequest(const Request& r, const QByteArray& body, QObject* socketObject)
{
    auto* socket = static_cast<QTcpSocket*>(socketObject);
    m_requests.append(r);
    emit requestReceived(QString::fromLatin1(r.method), r.path);

    const Behaviour b = BehaviourFor(r.path);
    auto* t = new Transfer(this, socket, r.path, b);
    m_transfers.removeAll(QPointer<Transfer>());
    m_transfers.append(t);
    const bool head = r.method == "HEAD";
    if (head)
        t->SetHeadOnly();

    if (!b.redirectTo.isEmpty()) {
        t->SetHeader(302, {{"Location", b.redirectTo}});
        t->Begin();
        return;
    }
    if (b.status != 0) {
        t->SetHeader(b.status, {{"Content-Type", "text/plain"}});
        t->SetBody("error " + QByteArray::number(b.status) + "\n");
        t->Begin();
        return;
    }
    if (r.method == "POST") {
        RecordUpload(r, body);
        t->SetHeader(200, {{"Content-Type", "text/plain"}});
        t->SetBody("ok\n");
        t->Begin();
        return;
    }
    if (r.method != "GET" && !head) {
        t->SetHeader(400, {{"Content-Type", "text/plain"}});
        t->SetBody("unsupported method\n");
        t->Begin();
        return;
    }

    bool answerFile = false;
    const QString file = ResolveFile(r, &answerFile);
    if (file.isEmpty()) {
        t->SetHeader(404, {{"Content-Type", "text/plain"}});
        t->SetBody("not found\n");
        t->Begin();
        return;
    }
    HeaderList headers{{"Content-Type", ContentTypeFor(file)}};
    QByteArray tag = b.etag;
    if (tag.isEmpty() && r.path.startsWith(QLatin1String("manual/")))
        tag = EntityTag(file);
    if (!tag.isEmpty() && tag != "-")
        headers.append({"ETag", tag});
    t->SetHeader(200, headers);
    if (answerFile) {
        QFile f(file);
        QByteArray data;
        if (f.open(QIODevice::ReadOnly))
            data = f.readAll();
        data.replace("${BASE}", BaseUrl().toUtf8());
        t->SetBody(data);
    } else if (!t->SetFile(file)) {
        t->SetHeader(403, {{"Content-Type", "text/plain"}});
        t->SetBody("unreadable\n");
    }
    t->Begin();
}

} // namespace makerserver
