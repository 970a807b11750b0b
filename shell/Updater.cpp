#include "shell/Updater.h"

#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"
#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"
#include "platform/AsciiText.h"
#include "platform/OwnFolders.h"
#include "platform/ProcessRunner.h"
#include "platform/SafeFile.h"
#include "platform/XmlElements.h"
#include "registry/ResourceDownloadMgr.h"
#include "shell/DownloadView.h"
#include "shell/UpdaterSignature.h"
#include "widgets/ACMessageBox.h"
#include "widgets/BoxQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QVariant>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
Updater* g_updater = nullptr;
QString g_programFolderOverride;
const QString kBuiltInServerUrl = QStringLiteral("http://127.0.0.1:8000/");
const QString kBuiltInDownloadPage = QStringLiteral("https://www.arvelo.com/download/");
const char kManualProperty[] = "Manual";
const char kRecordName[] = "newversion.xml";
// The record is one element of two short attributes.
constexpr qint64 kMaxRecordBytes = 64 * 1024;

// The downloader whose task just ended and its "Manual" flag; it goes once control is back in the
// event loop, so its results can still be read.
DownloadHelper* EndedTask(QObject* sender, bool* manual)
{
    auto* helper = qobject_cast<DownloadHelper*>(sender);
    if (!helper)
        return nullptr;
    *manual = helper->property(kManualProperty).toBool();
    helper->deleteLater();
    return helper;
}

struct InstallerRecord {
    QString version;
    QString md5;
};

// The record of a verified installer; false when it is missing or unusable. Read as every file in
// the data folder is: from its kept folder (nothing in a refused one), never waiting on a FIFO.
bool ReadInstallerRecord(const QString& path, InstallerRecord& record)
{
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxRecordBytes);
    if (!read.ok()) {
        if (read.result != platform::FileRead::Missing)
            LOG(WARNING) << "Installer record not read: " << path << ": " << read.error;
        return false;
    }
    const std::optional<platform::XmlElement> root = platform::ReadXmlDocument(read.bytes);
    if (!root || root->name != QLatin1String("Version") || !root->HasAttribute(QStringLiteral("InstallerExeMd5")))
        return false;
    record.version = root->Attribute(QStringLiteral("MainVer"));
    record.md5 = root->Attribute(QStringLiteral("InstallerExeMd5"));
    // The version becomes part of a file name.
    return IsPlainVersion(record.version);
}
} // namespace

VersionAnswer ParseVersionAnswer(const QByteArray& xml)
{
    VersionAnswer answer;
    const std::optional<platform::XmlElement> root = platform::ReadXmlDocument(xml);
    if (!root || root->name != QLatin1String("Version"))
        return answer;
    answer.version = root->Attribute(QStringLiteral("MainVer"));
    answer.md5 = root->Attribute(QStringLiteral("InstallerExeMd5"));
    answer.url = root->Attribute(QStringLiteral("InstallerExeUrl"));
    answer.usable = IsPlainVersion(answer.version) && root->HasAttribute(QStringLiteral("InstallerExeMd5"))
                    && root->HasAttribute(QStringLiteral("InstallerExeUrl"));
    const std::vector<const platform::XmlElement*> detailNodes = root->Descendants(QStringLiteral("UpdateDetails"));
    if (!detailNodes.empty()) {
        answer.hasDetails = true;
        for (const platform::XmlElement* item : detailNodes.front()->Descendants(QStringLiteral("item")))
            answer.details.append(item->Text());
    }
    return answer;
}

bool IsPlainVersion(const QString& version)
{
    const QList<QStringView> parts = QStringView(version).split(u'.');
    return parts.size() == 3 && std::all_of(parts.begin(), parts.end(), platform::IsAsciiNumber);
}

namespace {
// The device layer fetches resource packages from the same server over the same manager; it asks
// for them only when a resource manager is made, by which time the program has its paths.
[[maybe_unused]] const bool g_resourceServerAccess = [] {
    ResourceDownloadMgr::SetServerAccess(
        {[] { return Updater::Instance()->GetNetworkManager(); }, [] { return Updater::Instance()->GetServerUrl(); }});
    return true;
}();
} // namespace

Updater* Updater::Instance()
{
    if (!g_updater)
        g_updater = new Updater();
    return g_updater;
}

void Updater::Release()
{
    delete g_updater;
    g_updater = nullptr;
}

QString Updater::ProgramFolder()
{
    return g_programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolderOverride;
}

void Updater::SetProgramFolder(const QString& folder) { g_programFolderOverride = folder; }

QString Updater::DefaultServerUrl()
{
    if (!g_settings)
        return kBuiltInServerUrl;
    return g_settings->value(QStringLiteral("DefaultServerUrl"), kBuiltInServerUrl).toString();
}

QString Updater::InstallerDownloadPage()
{
    if (!g_settings)
        return kBuiltInDownloadPage;
    return g_settings->value(QStringLiteral("InstallerDownloadPage"), kBuiltInDownloadPage).toString();
}

Updater::Updater() : QObject(nullptr)
{
    serverUrl = ReadServerUrl();
    currentVersion = ReadCurrentVersion();
    installerDir = g_appDataDir + QStringLiteral("/installer/");
    MakeFolderPrivate(installerDir);
    LOG(WARNING) << "Installers are checked with key " << installersig::KeyDescription(installersig::PublicKey());
}

Updater::~Updater()
{
    // The dialog has no parent; it would outlive the updater otherwise.
    delete view;
}

QString Updater::ReadServerUrl()
{
    QFile file(ProgramFolder() + QStringLiteral("/server.dat"));
    if (!file.open(QIODevice::ReadOnly))
        return DefaultServerUrl();
    // Not trimmed: the content is the base URL as it stands.
    return QString::fromUtf8(file.readAll());
}

QString Updater::ReadCurrentVersion() const
{
    QString version = tr("Unknown");
    QFile file(ProgramFolder() + QStringLiteral("/ver.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return version;
    const std::optional<platform::XmlElement> root = platform::ReadXmlDocument(file.readAll());
    if (root && root->name == QLatin1String("Version"))
        version = root->Attribute(QStringLiteral("MainVer"));
    return version;
}

QString Updater::InstallerPath(const QString& version) const
{
    return installerDir + g_appName + QLatin1Char('_') + version + QStringLiteral(".exe");
}

void Updater::CheckNewVersion(bool manual)
{
    auto* helper = new DownloadHelper(&manager, &manager);
    helper->setProperty(kManualProperty, manual);
    connect(helper, &DownloadHelper::downloadTaskEnded, this, &Updater::OnVersionReply);
    if (manual)
        ++manualChecksRunning;
    emit newVersionCheckStarted(manual);
    helper->DownloadFile(VersionCheckUrl(serverUrl, manual, currentVersion), QString(), QString());
}

void Updater::OnVersionReply()
{
    bool manual = false;
    DownloadHelper* helper = EndedTask(sender(), &manual);
    if (!helper)
        return;
    VersionAnswer answer;
    if (helper->IsSucceeded()) {
        answer = ParseVersionAnswer(helper->GetData());
        if (!answer.usable && IsVersionValid(answer.version) && !IsPlainVersion(answer.version))
            LOG(WARNING) << "Version answer refused, MainVer is not a plain version: " << answer.version;
        if (answer.usable) {
            if (const QString why = CodeUrlRefusal(QUrl::fromUserInput(answer.url), serverUrl); !why.isEmpty()) {
                LOG(WARNING) << "Version answer refused, installer address " << answer.url << ": " << why;
                answer.usable = false;
            }
        }
    }
    if (manual)
        manualChecksRunning = std::max(0, manualChecksRunning - 1);
    if (!answer.usable) {
        QString reason = helper->IsSucceeded() ? tr("The server's answer could not be read.") : helper->GetErrorText();
        if (reason.isEmpty())
            reason = tr("The update server cannot be reached.");
        LOG(WARNING) << "Version check failed: " << reason;
        emit newVersionCheckFailed(reason, manual);
        return;
    }
    if (answer.hasDetails)
        updateDetails = answer.details;
    newVersion = answer.version;
    installerMd5 = answer.md5;
    installerUrl = answer.url;
    const bool hasNew = !IsVersionValid(currentVersion) || CompareVersion(newVersion, currentVersion) == 2;
    emit newVersionCheckFinished(hasNew, manual);
}

void Updater::DownloadNewVersion(bool interactive)
{
    if (newVersion.isEmpty() || installerMd5.isEmpty() || installerUrl.isEmpty())
        return;
    // Whatever the answer says, the program is never taken back to an older or the same version.
    if (IsVersionValid(currentVersion) && CompareVersion(newVersion, currentVersion) != 2) {
        LOG(WARNING) << "Update refused: version " << newVersion << " is not newer than the running " << currentVersion;
        return;
    }
    installerReady = CheckDownloadedInstaller(Report);
    if (installerReady) {
        if (interactive)
            CheckDownloadedInstaller(Accept);
        return;
    }
    if (interactive) {
        if (!view) {
            view = new DownloadView(nullptr);
            connect(view, &QDialog::finished, this, [this] { view = nullptr; });
        }
        view->show();
    }
    if (installerDownloading)
        return;
    installerDownloading = true;
    installerError.clear();

    const QString name = QFileInfo(InstallerPath(newVersion)).fileName();
    auto* helper = new DownloadHelper(&manager, &manager);
    helper->setProperty(kManualProperty, interactive);
    connect(helper, &DownloadHelper::downloadTaskEnded, this, &Updater::OnInstallerDownloaded);
    connect(helper, &DownloadHelper::downloadProgress, this, &Updater::OnDownloadProgress);
    connect(helper, &DownloadHelper::errorOccurred, this, &Updater::OnDownloadError);
    helper->DownloadFile(installerUrl, name, installerDir);
}

void Updater::OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (!view)
        return;
    if (bytesTotal != 0)
        view->SetProgress(static_cast<int>(bytesReceived * 100 / bytesTotal), bytesReceived);
    view->SetStatusText(tr("Downloading"));
}

void Updater::OnDownloadError(DownloadError, const QString& message)
{
    installerError = message;
    if (view)
        view->SetStatusText(tr("Download error: ") + message);
}

void Updater::OnInstallerDownloaded()
{
    bool manual = false;
    DownloadHelper* helper = EndedTask(sender(), &manual);
    if (!helper)
        return;
    const QString path = InstallerPath(newVersion);
    const bool arrived = helper->IsSucceeded() && platform::EntryExists(path);

    if (!arrived) {
        FinishInstallerDownload(installerError.isEmpty() ? tr("the installer did not arrive") : installerError);
        return;
    }
    if (GetFileMd5(path, DownloadHelper::FileLimitBytes()) != installerMd5) {
        LOG(WARNING) << "Installer refused, its MD5 differs from the server's: " << path;
        DiscardInstaller(path);
        FinishInstallerDownload(tr("the installer is not the one the server announced"));
        return;
    }
    // The MD5 comes from the same answer as the address; only the maker's signed statement says
    // who made the program that will run elevated, and which version it is.
    auto* statementHelper = new DownloadHelper(&manager, &manager);
    statementHelper->setProperty(kManualProperty, manual);
    connect(statementHelper, &DownloadHelper::downloadTaskEnded, this, &Updater::OnStatementDownloaded);
    statementHelper->DownloadFile(installerUrl + QLatin1String(installersig::kSuffix), QString(), QString());
}

void Updater::OnStatementDownloaded()
{
    bool manual = false;
    DownloadHelper* helper = EndedTask(sender(), &manual);
    if (!helper)
        return;
    const QString path = InstallerPath(newVersion);
    const QByteArray statement = helper->IsSucceeded() ? helper->GetData() : QByteArray();

    bool stored = false;
    QString failure = tr("the installer's signed statement does not vouch for it");
    if (const QString why = installersig::StatementRefusal(installersig::PublicKey(), statement, path, newVersion,
                                                           currentVersion);
        why.isEmpty()) {
        QString error;
        stored = platform::WriteFileAtomically(path + QLatin1String(installersig::kSuffix), statement, 0600, &error);
        if (!stored) {
            LOG(WARNING) << "Cannot store the installer's statement: " << error;
            failure = tr("the installer cannot be stored: %1").arg(error);
        }
    } else {
        LOG(WARNING) << "Installer refused: " << path << ": " << why;
    }
    if (stored && !WriteInstallerRecord()) {
        stored = false;
        failure = tr("the installer's record cannot be stored");
    }
    if (!stored) {
        DiscardInstaller(path);
        FinishInstallerDownload(failure);
        return;
    }
    installerReady = true;
    if (manual || view)
        CheckDownloadedInstaller(Accept);
    FinishInstallerDownload();
}

void Updater::FinishInstallerDownload(const QString& failure)
{
    if (view) {
        if (installerReady)
            view->SetStatusText(tr("Download Success"));
        else if (failure.isEmpty())
            view->SetStatusText(tr("Download Failed"));
        else // the reason as the update check's failure gives it
            view->SetStatusText(tr("Download Failed: %1").arg(failure));
    }
    installerDownloading = false;
}

void Updater::DiscardInstaller(const QString& path)
{
    platform::RemoveFile(path);
    platform::RemoveFile(path + QLatin1String(installersig::kSuffix));
}

bool Updater::WriteInstallerRecord()
{
    // A stream writer keeps the attributes in this order; no XML declaration. The record has no
    // child elements, so the one-space indentation never shows.
    QByteArray record;
    QXmlStreamWriter xml(&record);
    xml.writeStartElement(QStringLiteral("Version"));
    xml.writeAttribute(QStringLiteral("MainVer"), newVersion);
    xml.writeAttribute(QStringLiteral("InstallerExeMd5"), installerMd5);
    xml.writeEndElement();
    record.append('\n');
    QString error;
    if (!xml.hasError()
        && platform::WriteFileAtomically(installerDir + QLatin1String(kRecordName), record, 0600, &error))
        return true;
    LOG(WARNING) << "Cannot write the installer record: "
                 << (error.isEmpty() ? QStringLiteral("not serialised") : error);
    return false;
}

bool Updater::CheckDownloadedInstaller(int mode)
{
    bool result = false;
    QString installer;
    InstallerRecord record;
    if (ReadInstallerRecord(installerDir + QLatin1String(kRecordName), record)) {
        const int order = CompareVersion(record.version, currentVersion);
        installer = InstallerPath(record.version);
        if ((order == 0 || order == 2) && platform::EntryExists(installer)
            && GetFileMd5(installer, DownloadHelper::FileLimitBytes()) == record.md5) {
            const QString why = installersig::StoredStatementRefusal(installer, record.version, currentVersion);
            if (!why.isEmpty())
                LOG(WARNING) << "Downloaded installer refused: " << installer << ": " << why;
            result = why.isEmpty();
        }
    }
    if (mode == Report)
        return result;

    if (!result) {
        // Nothing here is worth keeping: an old, altered or unsigned installer, or a stray file.
        const QDir dir(installerDir);
        for (const QString& name : platform::FileNamesIn(installerDir))
            platform::RemoveFile(dir.filePath(name));
        return false;
    }
    bool accepted = mode == Accept;
    if (mode == Ask) {
        const QString title = tr("ARVELO Updater");
        const QString text = tr("A new version has been downloaded., do you want to install now?");
        if (boxqueue::AnyOpen()) {
            // Its turn comes later: an OK then accepts the installer as it is found at that time.
            ACMessageBox::Ask(title, text, tr("OK"), tr("Cancel"), 0, 1, this, [this](int answer) {
                if (answer == 2)
                    CheckDownloadedInstaller(Accept);
            });
            return false;
        }
        accepted = ACMessageBox::ShowModal(title, text, tr("OK"), tr("Cancel"), 0, 1) == 2;
    }
    if (!accepted)
        return false;
    platform::RemoveFile(installerDir + QLatin1String(kRecordName));
    installPending = true;
    pendingInstallerPath = installer;
    pendingInstallerVersion = record.version;
    if (view) {
        view->deleteLater();
        view = nullptr;
    }
    RequestProgramExit();
    return true;
}

void Updater::RequestProgramExit()
{
    if (!g_mainWindow)
        return;
    // Queued: the window's exit rules may ask the user, which must not happen inside a network
    // handler.
    if (!QMetaObject::invokeMethod(g_mainWindow, "RequestExit", Qt::QueuedConnection))
        LOG(WARNING) << "The main window cannot be asked to exit for the installation";
}

void Updater::RunInstaller()
{
    if (!installPending)
        return;
    // Checked again right before it runs with full rights: the file sits in a user folder.
    if (const QString why = installersig::StoredStatementRefusal(pendingInstallerPath, pendingInstallerVersion,
                                                                 currentVersion);
        !why.isEmpty()) {
        LOG(WARNING) << "Installer not started: " << pendingInstallerPath << ": " << why;
        DiscardInstaller(pendingInstallerPath);
        installPending = false;
        return;
    }
    // Made runnable by the descriptor of the file checked, not by its path again.
    const platform::UniqueFd installer(
        platform::OpenFileNoFollow(pendingInstallerPath, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!installer.ok() || ::fstat(installer.get(), &st) != 0 || !S_ISREG(st.st_mode)
        || ::fchmod(installer.get(), (st.st_mode & 07777) | S_IXUSR) != 0)
        LOG(WARNING) << "Installer not made runnable: " << pendingInstallerPath << ": " << ::strerror(errno);
    platform::ProcessRequest request;
    request.program = pendingInstallerPath;
    request.arguments = {QStringLiteral("/SILENT")};
    request.elevated = !IsUacPromptRequired();
    request.detached = true;
    const platform::ProcessResult result = platform::ProcessRunner::Instance().Run(request);
    LOG(WARNING) << "Installer started: " << pendingInstallerPath << (result.Started() ? "" : " (failed to start)");
}
