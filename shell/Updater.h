#pragma once
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/DownloadHelper.h"

class DownloadView;

// What the program takes from the server's answer to a version request.
struct VersionAnswer {
    bool usable = false; // root "Version", a plain MainVer and both installer attributes
    QString version;
    QString md5;
    QString url;
    bool hasDetails = false; // an "UpdateDetails" element was found
    QStringList details;     // the text of every "item" below the first one, in order
};
VersionAnswer ParseVersionAnswer(const QByteArray& xml);

// A version that may go into a file name: ASCII digits.digits.digits and nothing else (no line end).
bool IsPlainVersion(const QString& version);

// The process-wide updater: server base URL, running version and the shared network manager,
// and the program's own update: version check, installer download, verification, installation.
// Created on first use, released by main at the very end.
class Updater : public QObject {
    Q_OBJECT
public:
    // The argument of CheckDownloadedInstaller.
    enum InstallerCheckMode { Report = 0, Ask = 1, Accept = 2 };

    static Updater* Instance();
    static void Release();

    // The folder whose server.dat and ver.xml are read: the application's folder unless set
    // before the first Instance() call (tests).
    static QString ProgramFolder();
    static void SetProgramFolder(const QString& folder);

    // Used when server.dat is missing: the setting "DefaultServerUrl", else the built-in value.
    static QString DefaultServerUrl();
    // The page offering the full installation package: the setting "InstallerDownloadPage".
    static QString InstallerDownloadPage();

    QString GetServerUrl() const { return serverUrl; }
    QString GetCurrentVersion() const { return currentVersion; }
    QNetworkAccessManager* GetNetworkManager() { return &manager; }

    QString GetNewVersion() const { return newVersion; }
    QStringList GetUpdateDetails() const { return updateDetails; }
    bool IsInstallPending() const { return installPending; }
    // installerDir + "ARVELO_<version>.exe".
    QString InstallerPath(const QString& version) const;
    QString GetInstallerDir() const { return installerDir; }
    DownloadView* GetView() const { return view; }

    // Sends the version request; a good answer arrives as newVersionCheckFinished, anything else
    // as newVersionCheckFailed.
    void CheckNewVersion(bool manual);
    // A check the user asked for is waiting on the server.
    bool IsManualCheckRunning() const { return manualChecksRunning > 0; }
    // Downloads the installer of the version found; interactive shows the download dialog.
    void DownloadNewVersion(bool interactive);
    // Looks for a verified installer of a newer version; modes Ask and Accept also accept it or
    // empty the installer folder. Ask while another box is open queues the question and
    // returns false; its OK accepts the installer then, as mode Accept would.
    bool CheckDownloadedInstaller(int mode);
    // Starts the accepted installer, if any.
    void RunInstaller();

signals:
    void newVersionCheckFinished(bool bHasNewVersion, bool bManual);
    // A check started: the user's checks say that they wait.
    void newVersionCheckStarted(bool manual);
    // A version request failed or its answer was unusable; reason is translated.
    void newVersionCheckFailed(const QString& reason, bool manual);

private slots:
    void OnVersionReply();
    void OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void OnDownloadError(DownloadError error, const QString& message);
    void OnInstallerDownloaded();
    void OnStatementDownloaded();

private:
    Updater();
    ~Updater() override;

    static QString ReadServerUrl();
    QString ReadCurrentVersion() const;
    // The end of an installer download, verified or not; why it failed, for the user, when it did.
    void FinishInstallerDownload(const QString& failure = QString());
    void DiscardInstaller(const QString& path);
    bool WriteInstallerRecord();
    void RequestProgramExit();

    QNetworkAccessManager manager;
    // State of the update procedure.
    DownloadView* view = nullptr;
    bool installerDownloading = false;
    bool installerReady = false;
    // What the downloader said of the installer download under way, for its end.
    QString installerError;
    QString installerDir;
    QString newVersion;
    QStringList updateDetails;
    QString installerMd5;
    QString installerUrl;
    QString currentVersion;
    QString serverUrl;
    int manualChecksRunning = 0;
    bool installPending = false;
    QString pendingInstallerPath;
    QString pendingInstallerVersion; // its signed version, checked again before it runs
};
