#pragma once
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

#include <QNetworkReply>

class QFile;
class QNetworkAccessManager;

// Why a download task failed; the first argument of DownloadHelper::errorOccurred.
enum DownloadError : int {
    InvalidDir = 0,
    InvalidUrl = 1,
    FileOpenError = 2,
    NetworkError = 3,
};
Q_DECLARE_METATYPE(DownloadError)

// Fetches one HTTP(S) URL at a time into memory or into a file, on a manager owned by the user.
class DownloadHelper : public QObject {
    Q_OBJECT
public:
    DownloadHelper(QObject* parent, QNetworkAccessManager* manager);
    ~DownloadHelper() override;

    // A memory-mode task fails once its body grows past this many bytes (16 MiB as shipped:
    // server answers and version files are small).
    static qint64 MemoryLimitBytes();
    static void SetMemoryLimitBytes(qint64 bytes);

    // An empty fileName or dir gives a memory-mode task. False when the task was refused.
    bool DownloadFile(const QString& url, const QString& fileName, const QString& dir);
    void AbortDownload();

    bool IsSucceeded() const { return succeeded; }
    bool IsDownloading() const { return downloading; }
    QString GetFilePath() const { return filePath; }
    const QByteArray& GetData() const { return data; }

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
    bool Refuse(DownloadError error, const QString& logText, const QString& message);

    bool downloading = false;
    bool succeeded = false;
    bool cancelled = false;
    bool fileMode = false;
    QUrl url;
    QString filePath;
    QString dir;
    QNetworkAccessManager* manager = nullptr;
    QPointer<QNetworkReply> reply; // the manager owns it; it may go first at the very end
    std::unique_ptr<QFile> file;
    QByteArray data;
    qint64 received = 0;   // body bytes of the running or last task
    qint64 announced = -1; // Content-Length of the final (not redirecting) answer; -1 none
    QString failure;       // why the running task was ended from here (too large, write failed)
    DownloadError failureKind = NetworkError;
};
