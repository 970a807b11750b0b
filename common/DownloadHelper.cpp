#include "common/DownloadHelper.h"

#include "common/Log.h"
#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {
constexpr qint64 kReadBufferSize = 256 * 1024;
std::atomic<qint64> g_memoryLimitBytes{16 * 1024 * 1024};
std::atomic<qint64> g_fileLimitBytes{qint64(2) * 1024 * 1024 * 1024};
std::atomic<int> g_stallTimeoutMs{30000};
const char kRefusalProperty[] = "arvelo_refusal";
const char kStalledProperty[] = "arvelo_stalled";

// The last value of a Content-Length header: after a redirect Qt keeps the redirect answer's
// header and appends the final one's ("0, 3145745"), and its parsed length is the redirect's.
qint64 AnnouncedLength(const QNetworkReply* reply)
{
    if (!reply->header(QNetworkRequest::ContentLengthHeader).isValid())
        return -1; // none, or dropped for a body Qt decompresses
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").split(',').last().trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

bool IsRedirectStatus(const QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}
} // namespace

qint64 DownloadHelper::MemoryLimitBytes() { return g_memoryLimitBytes; }
void DownloadHelper::SetMemoryLimitBytes(qint64 bytes) { g_memoryLimitBytes = bytes; }
qint64 DownloadHelper::FileLimitBytes() { return g_fileLimitBytes; }
void DownloadHelper::SetFileLimitBytes(qint64 bytes) { g_fileLimitBytes = bytes; }
int DownloadHelper::StallTimeoutMs() { return g_stallTimeoutMs; }
void DownloadHelper::SetStallTimeoutMs(int ms) { g_stallTimeoutMs = ms; }

QString DownloadHelper::StallReason()
{
    return tr("The server sent nothing for %1 s").arg(QString::number(StallTimeoutMs() / 1000.0, 'g', 3));
}

DownloadHelper::DownloadHelper(QObject* parent, QNetworkAccessManager* manager) : QObject(parent), manager(manager)
{
    qRegisterMetaType<DownloadError>("DownloadError");
}

DownloadHelper::~DownloadHelper()
{
    // A reply left running would go on writing for nobody; end it and drop what it wrote.
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }
    DropTemporary();
}

void DownloadHelper::ReportError(DownloadError error, const QString& message)
{
    errorText = message;
    emit errorOccurred(error, message);
}

bool DownloadHelper::Refuse(DownloadError error, const QString& logText, const QString& message)
{
    LOG(WARNING) << logText;
    ReportError(error, message);
    emit downloadTaskEnded();
    return false;
}

void DownloadHelper::DropTemporary() { file.reset(); }

bool DownloadHelper::DownloadFile(const QString& urlText, const QString& fileName, const QString& folder)
{
    if (downloading) {
        emit errorOccurred(NetworkError, tr("A download task is already in progress"));
        return false;
    }
    succeeded = false;
    errorText.clear();

    const QUrl requestUrl = QUrl::fromUserInput(urlText);
    // Addresses come from the server: anything but HTTP(S) (file:, data:, qrc:) is not followed.
    if (!requestUrl.isValid() || !IsFollowableServerUrl(requestUrl))
        return Refuse(InvalidUrl, "Url not valid: " + urlText, tr("Url not valid") + ": " + urlText);
    if (!manager)
        return Refuse(NetworkError, "No network manager for: " + urlText, tr("Network Error") + ": " + urlText);

    QString targetPath;
    if (fileName.isEmpty() || folder.isEmpty()) {
        fileMode = false;
        data.clear();
    } else {
        fileMode = true;
        if (!EnsureDirExists(folder))
            return Refuse(InvalidDir, "Dir not valid: " + folder, tr("Dir not valid") + ": " + folder);
        targetPath = folder + "/" + fileName;
        const auto cannotOpen = [&](const QString& why) {
            return Refuse(FileOpenError, "Can not open file: " + targetPath + ": " + why,
                          tr("Can not open file") + ": " + targetPath);
        };
        // Whatever is at the name goes first (a link itself, never what it points to), so a
        // failed download leaves nothing there.
        // Removed from the folder's own descriptor, so the name is judged where it is written.
        if (!platform::RemoveFile(targetPath) && errno != ENOENT)
            return cannotOpen(errno == EISDIR ? QStringLiteral("a folder has that name")
                                              : QString::fromLocal8Bit(std::strerror(errno)));
        // A fresh file of our own beside the target: nothing planted there is opened or followed.
        auto writer = std::make_unique<platform::AtomicFileWriter>();
        QString why;
        // The user's alone from its first byte, as everything in the private folders.
        if (!writer->Open(targetPath, 0600, &why, ".part"))
            return cannotOpen(why);
        file = std::move(writer);
    }

    downloading = true;
    if (fileMode) {
        dir = folder;
        filePath = targetPath;
    }
    StartRequest(requestUrl);
    return true;
}

void DownloadHelper::StartRequest(const QUrl& requestUrl)
{
    url = requestUrl;
    hopUrl = requestUrl;
    cancelled = false;
    received = 0;
    announced = -1;
    failure.clear();

    QNetworkRequest request(url);
    // Asking for the TLS configuration loads and initialises the TLS library (megabytes resident
    // for the rest of the run): only a request that uses it does.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::AutoVerifyPeer);
        ssl.setProtocol(QSsl::TlsV1_2OrLater);
        request.setSslConfiguration(ssl);
    }
    // Each redirect is looked at here: to https, or to the same host over plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    reply = manager->get(request);
    // A bounded buffer keeps large bodies flowing in small pieces; unbounded, Qt piles up
    // megabytes between reads and a 200 MB transfer runs several times slower.
    reply->setReadBufferSize(kReadBufferSize);
    connect(reply, &QNetworkReply::finished, this, &DownloadHelper::httpFinished);
    connect(reply, &QIODevice::readyRead, this, &DownloadHelper::httpReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadHelper::downloadProgress);
    connect(reply, &QNetworkReply::metaDataChanged, this, &DownloadHelper::httpMetaDataChanged);
    connect(reply, &QNetworkReply::redirected, this, &DownloadHelper::OnRedirected);
    // Without it a server that holds the connection and sends nothing keeps the task for ever.
    WatchForStall(reply, [this] { Fail(NetworkError, StallReason()); });
}

void DownloadHelper::Fail(DownloadError kind, const QString& why)
{
    if (!failure.isEmpty() || !reply)
        return;
    failureKind = kind;
    failure = why;
    reply->abort(); // finishes the task at once: the partial file goes
}

void DownloadHelper::OnRedirected(const QUrl& target)
{
    if (!reply)
        return;
    // What a redirect answer announced is not the length of the body that follows it.
    announced = -1;
    const QUrl next = hopUrl.resolved(target);
    if (!IsRedirectAllowed(hopUrl, next)) {
        Fail(NetworkError, QStringLiteral("Redirect from %1 to %2 refused: another host only over https")
                               .arg(hopUrl.toString(), next.toString()));
        return;
    }
    hopUrl = next;
    emit reply->redirectAllowed();
}

void DownloadHelper::httpMetaDataChanged()
{
    if (!reply || IsRedirectStatus(reply))
        return;
    announced = AnnouncedLength(reply);
    const qint64 limit = fileMode ? FileLimitBytes() : MemoryLimitBytes();
    if (announced > limit)
        Fail(fileMode ? FileOpenError : NetworkError,
             QStringLiteral("Reply from %1 announces %2 bytes, larger than %3 bytes")
                 .arg(hopUrl.toString())
                 .arg(announced)
                 .arg(limit));
}

void DownloadHelper::httpReadyRead()
{
    if (!reply || !failure.isEmpty())
        return;
    const QByteArray chunk = reply->readAll();
    const qint64 limit = fileMode ? FileLimitBytes() : MemoryLimitBytes();
    if (received + chunk.size() > limit) {
        Fail(fileMode ? FileOpenError : NetworkError,
             QStringLiteral("Reply from %1 larger than %2 bytes").arg(hopUrl.toString()).arg(limit));
        return;
    }
    if (announced >= 0 && received + chunk.size() > announced) {
        Fail(NetworkError, QStringLiteral("Reply from %1 longer than the %2 bytes it announced")
                               .arg(hopUrl.toString())
                               .arg(announced));
        return;
    }
    received += chunk.size();
    if (fileMode) {
        QString why;
        if (file && !file->Write(chunk, &why))
            Fail(FileOpenError, QStringLiteral("Write failed: %1").arg(why));
    } else {
        // Room for the whole announced body at the first chunk: the appends then copy nothing.
        if (data.isEmpty() && announced > 0 && announced <= MemoryLimitBytes())
            data.reserve(announced);
        data.append(chunk);
    }
}

bool DownloadHelper::CommitFile()
{
    if (!file)
        return false;
    QString why;
    const bool ok = file->Commit(&why);
    file.reset();
    if (!ok) {
        failureKind = FileOpenError;
        failure = QStringLiteral("Write failed: %1").arg(why);
    }
    return ok;
}

void DownloadHelper::httpFinished()
{
    if (!reply)
        return;
    if (failure.isEmpty() && reply->bytesAvailable() > 0)
        httpReadyRead();
    if (!reply)
        return;

    QNetworkReply::NetworkError error = reply->error();
    QString errorText = reply->errorString();
    // A connection closed early can end without an error; a body shorter than its announced
    // length is a failed transfer. (Qt drops the length of bodies it decompresses.)
    if (failure.isEmpty() && error == QNetworkReply::NoError && announced >= 0 && announced != received) {
        error = QNetworkReply::RemoteHostClosedError;
        errorText = QStringLiteral("Incomplete reply: %1 of %2 bytes from %3")
                        .arg(received)
                        .arg(announced)
                        .arg(url.toString());
    }
    if (fileMode && failure.isEmpty() && error == QNetworkReply::NoError)
        CommitFile();
    if (!failure.isEmpty()) {
        error = QNetworkReply::OperationCanceledError;
        errorText = failure;
        LOG(WARNING) << failure;
    }
    const DownloadError kind = failure.isEmpty() ? NetworkError : failureKind;
    reply->deleteLater();
    reply = nullptr;

    if (error != QNetworkReply::NoError) {
        DropTemporary();
        if (!cancelled)
            ReportError(kind, tr("Network Error") + ": " + errorText);
    }
    succeeded = error == QNetworkReply::NoError;
    downloading = false;
    emit downloadTaskEnded();
}

void DownloadHelper::AbortDownload()
{
    cancelled = true;
    if (reply)
        reply->abort(); // finishes the reply at once: httpFinished drops the partial file
    DropTemporary();
}

QNetworkReply* GetGuarded(QNetworkAccessManager* manager, QNetworkRequest request, qint64 limitBytes)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = manager->get(request);
    const auto refuse = [reply](const QString& why) {
        if (!reply->property(kRefusalProperty).toString().isEmpty())
            return;
        reply->setProperty(kRefusalProperty, why);
        reply->abort();
    };
    auto hop = std::make_shared<QUrl>(request.url());
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, hop, refuse](const QUrl& target) {
        const QUrl next = hop->resolved(target);
        if (!IsRedirectAllowed(*hop, next)) {
            refuse(QStringLiteral("redirect from %1 to %2 refused").arg(hop->toString(), next.toString()));
            return;
        }
        *hop = next;
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limitBytes, refuse] {
        if (!IsRedirectStatus(reply) && AnnouncedLength(reply) > limitBytes)
            refuse(
                QStringLiteral("answer announces %1 bytes, more than %2").arg(AnnouncedLength(reply)).arg(limitBytes));
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [limitBytes, refuse](qint64 received, qint64) {
        if (received > limitBytes)
            refuse(QStringLiteral("answer larger than %1 bytes").arg(limitBytes));
    });
    WatchForStall(reply, [refuse] {
        refuse(QStringLiteral("nothing from the server for %1 ms").arg(DownloadHelper::StallTimeoutMs()));
    });
    return reply;
}

QString GuardedReplyRefusal(const QNetworkReply* reply) { return reply->property(kRefusalProperty).toString(); }

bool ReplyStalled(const QNetworkReply* reply) { return reply->property(kStalledProperty).toBool(); }

void WatchForStall(QNetworkReply* reply, std::function<void()> onStall)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(DownloadHelper::StallTimeoutMs());
    const auto stirred = [timer] {
        if (timer->isActive())
            timer->start();
    };
    QObject::connect(reply, &QIODevice::readyRead, timer, stirred);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, stirred);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, stirred);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, stirred);
    QObject::connect(reply, &QNetworkReply::redirected, timer, stirred);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, onStall = std::move(onStall)] {
        if (reply->isFinished())
            return;
        LOG(WARNING) << "Nothing from " << reply->url().toString() << " for " << DownloadHelper::StallTimeoutMs()
                     << " ms: the transfer ends";
        reply->setProperty(kStalledProperty, true);
        if (onStall)
            onStall();
        else
            reply->abort();
    });
    if (!reply->isFinished())
        timer->start();
}
