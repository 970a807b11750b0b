#pragma once
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include <QNetworkReply>

class QNetworkAccessManager;
class QNetworkRequest;
namespace platform {
class AtomicFileWriter;
}

// Why a download task failed; the first argument of DownloadHelper::errorOccurred.
enum DownloadError : int {
    InvalidDir = 0,
    InvalidUrl = 1,
    FileOpenError = 2,
    NetworkError = 3,
};
Q_DECLARE_METATYPE(DownloadError)

// Fetches one HTTP(S) URL at a time into memory or into a file, on a manager owned by the user.
// A file is written to a fresh temporary beside the target and renamed into place once complete:
// a link or file planted at the target name is replaced, never written through.
class DownloadHelper : public QObject {
    Q_OBJECT
public:
    DownloadHelper(QObject* parent, QNetworkAccessManager* manager);
    ~DownloadHelper() override;

    // A memory-mode task fails once its body grows past this many bytes (16 MiB as shipped:
    // server answers and version files are small).
    static qint64 MemoryLimitBytes();
    static void SetMemoryLimitBytes(qint64 bytes);
    // A file-mode task fails once its body (announced or received) grows past this many bytes
    // (2 GiB as shipped: installers and packages are a few hundred megabytes at most).
    static qint64 FileLimitBytes();
    static void SetFileLimitBytes(qint64 bytes);
    // A transfer that brings no byte for this long (the connection, the answer's head or its body)
    // ends as a network error: 30 s as shipped. Shared by every request of the program.
    static int StallTimeoutMs();
    static void SetStallTimeoutMs(int ms);
    // What the user is told when a transfer ended for bringing nothing for StallTimeoutMs.
    static QString StallReason();

    // An empty fileName or dir gives a memory-mode task. False when the task was refused.
    bool DownloadFile(const QString& url, const QString& fileName, const QString& dir);
    void AbortDownload();

    bool IsSucceeded() const { return succeeded; }
    bool IsDownloading() const { return downloading; }
    QString GetFilePath() const { return filePath; }
    const QByteArray& GetData() const { return data; }
    // The message of the last errorOccurred of the running or last task; empty when none.
    QString GetErrorText() const { return errorText; }

signals:
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadTaskEnded();
    void errorOccurred(DownloadError error, QString message);

private slots:
    void httpFinished();
    void httpReadyRead();
    void httpMetaDataChanged();

private:
    void StartRequest(const QUrl& requestUrl);
    void ReportError(DownloadError error, const QString& message);
    bool Refuse(DownloadError error, const QString& logText, const QString& message);
    // Ends the running task from here: the reply is aborted and finishes it as failed.
    void Fail(DownloadError kind, const QString& why);
    void OnRedirected(const QUrl& target);
    // Writes what is still buffered and moves the temporary to filePath; false on any failure
    // (a full disk shows here), with failure set.
    bool CommitFile();
    void DropTemporary();

    bool downloading = false;
    bool succeeded = false;
    bool cancelled = false;
    bool fileMode = false;
    QUrl url;
    QString filePath;
    QString dir;
    QNetworkAccessManager* manager = nullptr;
    QPointer<QNetworkReply> reply; // the manager owns it; it may go first at the very end
    // The running file-mode task's temporary, moved into place once complete.
    std::unique_ptr<platform::AtomicFileWriter> file;
    QUrl hopUrl; // the address of the answer now arriving (after redirects)
    QByteArray data;
    qint64 received = 0;   // body bytes of the running or last task
    qint64 announced = -1; // Content-Length of the final (not redirecting) answer; -1 none
    QString failure;       // why the running task was ended from here (too large, write failed)
    QString errorText;     // the last message of errorOccurred
    DownloadError failureKind = NetworkError;
};

// A GET whose answer the caller reads whole itself (a small server answer): redirects follow
// IsRedirectAllowed, an answer announcing or bringing more than limitBytes is aborted, and so is
// one that brings nothing for DownloadHelper::StallTimeoutMs (ReplyStalled). For an aborted reply
// GuardedReplyRefusal says why; empty otherwise.
QNetworkReply* GetGuarded(QNetworkAccessManager* manager, QNetworkRequest request, qint64 limitBytes);
QString GuardedReplyRefusal(const QNetworkReply* reply);
// Ends `reply` once it brings nothing (nor takes any byte of its body) for
// DownloadHelper::StallTimeoutMs: onStall, when given, ends it itself; without it the reply is
// aborted. ReplyStalled then tells this end from any other.
void WatchForStall(QNetworkReply* reply, std::function<void()> onStall = {});
bool ReplyStalled(const QNetworkReply* reply);
