#include "common/DownloadHelper.h"

#include "common/Log.h"
#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QVariant>

#include <atomic>

namespace {
constexpr qint64 kReadBufferSize = 256 * 1024;
std::atomic<qint64> g_memoryLimitBytes{16 * 1024 * 1024};
} // namespace

qint64 DownloadHelper::MemoryLimitBytes() { return g_memoryLimitBytes; }
void DownloadHelper::SetMemoryLimitBytes(qint64 bytes) { g_memoryLimitBytes = bytes; }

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
    if (file) {
        const QString name = file->fileName();
        file->close();
        file.reset();
        QFile::remove(name);
    }
}

bool DownloadHelper::Refuse(DownloadError error, const QString& logText, const QString& message)
{
    LOG(WARNING) << logText;
    emit errorOccurred(error, message);
    emit downloadTaskEnded();
    return false;
}

bool DownloadHelper::DownloadFile(const QString& urlText, const QString& fileName, const QString& folder)
{
    if (downloading) {
        emit errorOccurred(NetworkError, tr("A download task is already in progress"));
        return false;
    }
    succeeded = false;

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
        if (QFile::exists(targetPath))
            QFile::remove(targetPath);
        file = std::make_unique<QFile>(targetPath);
        if (!file->open(QIODevice::WriteOnly)) {
            file.reset();
            return Refuse(FileOpenError, "Can not open file: " + targetPath,
                          tr("Can not open file") + ": " + targetPath);
        }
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

    reply = manager->get(request);
    // A bounded buffer keeps large bodies flowing in small pieces; unbounded, Qt piles up
    // megabytes between reads and a 200 MB transfer runs several times slower.
    reply->setReadBufferSize(kReadBufferSize);
    connect(reply, &QNetworkReply::finished, this, &DownloadHelper::httpFinished);
    connect(reply, &QIODevice::readyRead, this, &DownloadHelper::httpReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadHelper::downloadProgress);
    connect(reply, &QNetworkReply::metaDataChanged, this, &DownloadHelper::httpMetaDataChanged);
    // What a redirect answer announced is not the length of the body that follows it.
    connect(reply, &QNetworkReply::redirected, this, [this] { announced = -1; });
}

void DownloadHelper::httpMetaDataChanged()
{
    if (!reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return;
    // After a redirect Qt keeps the redirect answer's header and appends the final one's
    // ("0, 3145745"), and its parsed length is the redirect's: the last value is the body's.
    if (!reply->header(QNetworkRequest::ContentLengthHeader).isValid()) {
        announced = -1; // none, or dropped for a body Qt decompresses
        return;
    }
    const QByteArray raw = reply->rawHeader("Content-Length");
    bool ok = false;
    const qint64 length = raw.split(',').last().trimmed().toLongLong(&ok);
    announced = ok && length >= 0 ? length : -1;
}

void DownloadHelper::httpReadyRead()
{
    if (!reply)
        return;
    const QByteArray chunk = reply->readAll();
    received += chunk.size();
    if (fileMode) {
        if (file && file->write(chunk) != chunk.size()) {
            failureKind = FileOpenError;
            failure = QStringLiteral("Write failed: %1: %2").arg(file->fileName(), file->errorString());
            reply->abort(); // finishes the task at once: the partial file goes
        }
    } else if (data.size() + chunk.size() > MemoryLimitBytes()) {
        failureKind = NetworkError;
        failure = QStringLiteral("Reply from %1 larger than %2 bytes").arg(url.toString()).arg(MemoryLimitBytes());
        reply->abort();
    } else {
        // Room for the whole announced body at the first chunk: the appends then copy nothing.
        if (data.isEmpty() && announced > 0 && announced <= MemoryLimitBytes())
            data.reserve(announced);
        data.append(chunk);
    }
}

void DownloadHelper::httpFinished()
{
    if (!reply)
        return;
    if (failure.isEmpty() && reply->bytesAvailable() > 0)
        httpReadyRead();
    if (!reply)
        return; // the read above ended the task

    QString writtenFile;
    if (fileMode && file) {
        writtenFile = file->fileName();
        if (failure.isEmpty() && !file->flush()) {
            failureKind = FileOpenError;
            failure = QStringLiteral("Write failed: %1: %2").arg(writtenFile, file->errorString());
        }
        file->close();
        file.reset();
    }

    QNetworkReply::NetworkError error = reply->error();
    QString errorText = reply->errorString();
    DownloadError kind = NetworkError;
    if (!failure.isEmpty()) {
        error = QNetworkReply::OperationCanceledError;
        errorText = failure;
        kind = failureKind;
        LOG(WARNING) << failure;
    }
    // A connection closed early can end without an error; a body shorter than its announced
    // length is a failed transfer. (Qt drops the length of bodies it decompresses.)
    // The length is the final answer's, taken as its headers came: after a redirect the reply's
    // headers can still be the redirect's own when it finishes.
    if (error == QNetworkReply::NoError && announced >= 0 && announced != received) {
        error = QNetworkReply::RemoteHostClosedError;
        errorText = QStringLiteral("Incomplete reply: %1 of %2 bytes from %3")
                        .arg(received)
                        .arg(announced)
                        .arg(url.toString());
    }
    reply->deleteLater();
    reply = nullptr;

    if (error != QNetworkReply::NoError) {
        if (!writtenFile.isEmpty())
            QFile::remove(writtenFile);
        if (!cancelled)
            emit errorOccurred(kind, tr("Network Error") + ": " + errorText);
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
    if (file)
        file->close();
}
