#pragma once
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

class DownloadView;

// The process-wide updater: server base URL, running version and the shared network manager.
// Created on first use, released by main at the very end.
class Updater : public QObject {
    Q_OBJECT
public:
    static Updater* Instance();
    static void Release();

    // The folder whose server.dat and ver.xml are read: the application's folder unless set
    // before the first Instance() call (tests).
    static QString ProgramFolder();
    static void SetProgramFolder(const QString& folder);

    // Used when server.dat is missing: the setting "DefaultServerUrl", else the built-in value.
    static QString DefaultServerUrl();

    QString GetServerUrl() const { return serverUrl; }
    QString GetCurrentVersion() const { return currentVersion; }
    QNetworkAccessManager* GetNetworkManager() { return &manager; }

private:
    Updater();
    ~Updater() override;

    static QString ReadServerUrl();
    QString ReadCurrentVersion() const;

    QNetworkAccessManager manager;
    // State of the update procedure.
    DownloadView* view = nullptr;
    bool installerDownloading = false;
    bool installerReady = false;
    QString installerDir;
    QString newVersion;
    QStringList updateDetails;
    QString installerMd5;
    QString installerUrl;
    QString currentVersion;
    QString serverUrl;
    bool installPending = false;
    QString pendingInstallerPath;
};
