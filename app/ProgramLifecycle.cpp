#include "app/ProgramLifecycle.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "app/CrashReportSetup.h"
#include "audio/AudioDriver.h"
#include "audio/AudioDriver_CMedia.h"
#include "audio/AudioDriver_CmXear.h"
#include "audio/AudioDriver_ThxExit.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "common/Log.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "device/ConstantTables.h"
#include "device/UserNotifier.h"
#include "lighting/LedSynMgr.h"
#include "platform/DataRoot.h"
#include "platform/OwnFolders.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "widgets/ModalAnswerHook.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStringList>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
#ifdef __GLIBC__
// Each thread that allocates otherwise gets an arena of its own, each keeping its freed pages; few
// of our threads allocate much, and none in a loop where they would contend.
constexpr int kMallocArenas = 2;
// Blocks from this size up (a picture, a drawn manual page, a large X reply) get pages of their own,
// given back as each is freed. Left to itself glibc raises this bound to the largest block freed so
// far, and with it the free space a thread's arena keeps at its top, which malloc_trim does not
// return: what the manual's own thread drew (its pages, 4.7 MiB each) stayed with the program to
// its end. Set, the bound stays where glibc starts it.
constexpr int kMallocMmapThreshold = 128 * 1024;
#endif
} // namespace

StartOptions ParseStartOptions(int argc, const char* const* argv)
{
    StartOptions options;
    if (argc != 2 || !argv[1])
        return options;
    const QString arg = QString::fromUtf8(argv[1]);
    options.debug = arg == QLatin1String("-debug");
    options.startHidden = arg == QLatin1String("-startup");
    return options;
}

void UseProgramAllocatorSettings()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, kMallocArenas);
    mallopt(M_MMAP_THRESHOLD, kMallocMmapThreshold);
#endif
}

void LoadProgramSettings()
{
    if (g_settings)
        LoadAddressSettings(*g_settings);
}

namespace {

// The log problem already told in the box of the refused folders (whose cause it mostly is), so
// that the start shows one box rather than two.
QString g_toldLogProblem;

// The reason as found (before the catalogue was loaded), in the language of the box.
QString LogProblemText(const platform::LaterText& problem)
{
    return QCoreApplication::translate("ProgramLifecycle",
                                       "The log cannot be written: %1. The program goes on without a log.")
        .arg(problem.Text());
}

} // namespace

void TellLogProblem()
{
    const QString problem = LogProblem();
    if (problem.isEmpty() || problem == g_toldLogProblem)
        return;
    TellUser({QCoreApplication::translate("ProgramLifecycle", "Warning"), LogProblemText(LogProblemTold()),
              QCoreApplication::translate("ProgramLifecycle", "OK"), QString(), 1, 1});
}

void TellSettingsSaveFailures()
{
    SetSettingsSaveNotice([](const QString& path, const QString& why) {
        TellUser({QCoreApplication::translate("ProgramLifecycle", "Warning"),
                  QCoreApplication::translate("ProgramLifecycle",
                                              "The settings could not be saved to %1: %2. The changes are kept "
                                              "while the program runs and saved as soon as that is possible.")
                      .arg(QDir::toNativeSeparators(path), why),
                  QCoreApplication::translate("ProgramLifecycle", "OK"), QString(), 1, 1});
    });
}

void TellSharedFolderProblem()
{
    if (g_dataRootDir.isEmpty() || QDir::cleanPath(g_appDataDir) == QDir::cleanPath(g_dataRootDir))
        return;
    const platform::SharedFolderCheck check = platform::CheckSharedFolder(g_dataRootDir,
                                                                          QLatin1String(kSharedResourceFolder));
    const QString folder = check.path;
    const QString group = QString::fromLatin1(platform::kSharedGroupName);
    // The owner the check saw: looking the path up again would follow a link put there since.
    const QString owner = check.OwnerName();
    QString text;
    switch (check.fault) {
    case platform::SharedFolderCheck::kNone: return;
    case platform::SharedFolderCheck::kLink:
        text = QCoreApplication::translate("ProgramLifecycle",
                                           "The shared package folder %1 is a link, made by the user %2, that can "
                                           "lead to other files, your own among them. The program does not follow "
                                           "it and keeps the packages in your own folder. Ask root to remove it and "
                                           "create the folder for the group: install -d -g %3 -m 3775 %1")
                   .arg(folder, owner, group);
        break;
    case platform::SharedFolderCheck::kNotFolder:
        text = QCoreApplication::translate("ProgramLifecycle",
                                           "The shared package folder %1 is not a folder. The program does not use "
                                           "it and keeps the packages in your own folder. Ask root to remove it and "
                                           "create the folder for the group: install -d -g %2 -m 3775 %1")
                   .arg(folder, group);
        break;
    case platform::SharedFolderCheck::kOtherOwner:
        text = QCoreApplication::translate("ProgramLifecycle",
                                           "The shared package folder %1 belongs to the user %2, who can rename or "
                                           "remove the packages in it. The program does not use it and keeps the "
                                           "packages in your own folder. Ask root to create it for the group: "
                                           "install -d -g %3 -m 3775 %1")
                   .arg(folder, owner, group);
        break;
    case platform::SharedFolderCheck::kOwnedByMember:
        text = QCoreApplication::translate("ProgramLifecycle",
                                           "The shared package folder %1 belongs to the user %2, who can rename or "
                                           "remove the other members' packages in it. Ask root to create it for the "
                                           "group: install -d -g %3 -m 3775 %1")
                   .arg(folder, owner, group);
        break;
    }
    TellUser({QCoreApplication::translate("ProgramLifecycle", "Warning"), text,
              QCoreApplication::translate("ProgramLifecycle", "OK"), QString(), 1, 1});
}

void TellRefusedSettingsLink()
{
    const RefusedSettingsLink link = TakeRefusedSettingsLink();
    if (link.path.isEmpty())
        return;
    const QString text
        = !link.target.isEmpty()
              ? QCoreApplication::translate("ProgramLifecycle",
                                            "Your settings file %1 is a link to %2, which cannot be used (%3) and "
                                            "could not be kept aside. The link and what it leads to are left as "
                                            "they are: the settings of this run are not saved.")
                    .arg(QDir::toNativeSeparators(link.path), QDir::toNativeSeparators(link.target), link.why)
          : link.keptAs.isEmpty()
              ? QCoreApplication::translate("ProgramLifecycle",
                                            "Your settings file %1 is a link into a folder that other users can "
                                            "change (%2), so the program does not follow it. The link could not be "
                                            "moved aside: the settings of this run are not saved.")
                    .arg(QDir::toNativeSeparators(link.path), link.why)
              : QCoreApplication::translate("ProgramLifecycle",
                                            "Your settings file %1 is a link into a folder that other users can "
                                            "change (%2), so the program does not follow it. The link was kept as "
                                            "%3, and default settings are used.")
                    .arg(QDir::toNativeSeparators(link.path), link.why, QDir::toNativeSeparators(link.keptAs));
    TellUser({QCoreApplication::translate("ProgramLifecycle", "Warning"), text,
              QCoreApplication::translate("ProgramLifecycle", "OK"), QString(), 1, 1});
}

void TellRefusedOwnFolders()
{
    const QList<platform::RefusedFolder> refused = platform::TakeRefusedFolders();
    if (refused.isEmpty())
        return;
    QStringList texts;
    bool logInRefused = false;
    for (const platform::RefusedFolder& folder : refused) {
        const QString log = QDir::cleanPath(g_logDir), in = QDir::cleanPath(folder.path);
        logInRefused = logInRefused || log == in || log.startsWith(in + u'/');
        const QString path = QDir::toNativeSeparators(folder.path);
        // Found before the catalogue was loaded, told in the language the user has now.
        const QString why = folder.told.isEmpty() ? folder.why : folder.told.Text();
        QString text = QDir::cleanPath(folder.path) == QDir::cleanPath(g_appDataDir)
                           ? QCoreApplication::translate("ProgramLifecycle",
                                                         "Your data folder %1 is not used: %2. Nothing is read from "
                                                         "it, written to it or installed from it: the program runs "
                                                         "with default settings, and this run keeps your settings "
                                                         "only until it ends.")
                                 .arg(path, why)
                           : QCoreApplication::translate("ProgramLifecycle",
                                                         "The folder %1 is not used: %2. Nothing is read from it or "
                                                         "written to it while the program runs.")
                                 .arg(path, why);
        if (const platform::LaterText mend = folder.refusal.Mend(); !mend.isEmpty())
            text += u'\n'
                    + QCoreApplication::translate("ProgramLifecycle", "%1\nThen start the program again.")
                          .arg(mend.Text());
        texts << text;
    }
    const QString logProblem = LogProblem();
    if (!logProblem.isEmpty()) {
        // A log in a refused folder has no other reason than that folder's, told above.
        texts << (logInRefused ? QCoreApplication::translate("ProgramLifecycle",
                                                             "No log is written there either: the program goes on "
                                                             "without a log.")
                               : LogProblemText(LogProblemTold()));
        g_toldLogProblem = logProblem;
    }
    TellUser({QCoreApplication::translate("ProgramLifecycle", "Warning"), texts.join(QStringLiteral("\n\n")),
              QCoreApplication::translate("ProgramLifecycle", "OK"), QString(), 1, 1});
}

void TellMovedOwnFolders()
{
    for (const platform::MovedFolder& folder : platform::TakeMovedFolders()) {
        const QString path = QDir::toNativeSeparators(folder.path);
        QString text;
        if (folder.now == folder.path) {
            LOG(WARNING) << "The folder " << folder.path << " was moved, replaced or removed; from now on the "
                         << "folder at its place is used";
            text = QCoreApplication::translate("ProgramLifecycle",
                                               "Your folder %1 was moved, replaced or removed while the program ran. "
                                               "From now on this run keeps your data in the folder that stands at "
                                               "%1 now, as the next start reads it.")
                       .arg(path);
        } else if (!folder.now.isEmpty()) {
            LOG(WARNING) << "The folder " << folder.path << " was moved or replaced; the folder at its place is not "
                         << "used (" << folder.why << "), the data stays in " << folder.now;
            text = QCoreApplication::translate("ProgramLifecycle",
                                               "Your folder %1 was moved or replaced while the program ran, and what "
                                               "stands at its place now is not used: %2. This run keeps your data "
                                               "in the folder it opened at start, which is now %3.")
                       .arg(path, folder.why, QDir::toNativeSeparators(folder.now));
        } else {
            LOG(WARNING) << "The folder " << folder.path << " was removed and cannot be made again: " << folder.why;
            text = QCoreApplication::translate("ProgramLifecycle",
                                               "Your folder %1 was removed while the program ran and cannot be made "
                                               "again: %2. Your changes are kept only until the program ends.")
                       .arg(path, folder.why);
        }
        TellUser({QCoreApplication::translate("ProgramLifecycle", "Warning"), text,
                  QCoreApplication::translate("ProgramLifecycle", "OK"), QString(), 1, 1});
    }
}

void AskNoMoreQuestions()
{
    SetModalAnswerHook([](const ModalQuestion& question) {
        LOG(WARNING) << "Not asked while ending: " << question.title;
        return std::optional<ModalAnswer>(ModalAnswer{});
    });
}

ShutdownSteps ShutdownSteps::Program()
{
    ShutdownSteps s;
    s.resetThxDevices = [] { ResetThxDevicesOnExit(); };
    s.clearMainWindow = [] { g_mainWindow = nullptr; };
    s.shutdownDevices = [] {
        LedSynMgr::Release();          // saves the lighting caches while the registry still stands
        AudioDriver_ThxMgr::Release(); // its sessions hold the registry's devices
        DeviceMgr::Instance()->Shutdown();
    };
    // After the devices: no connecter reaches the chip driver any more.
    s.destroyAudioDriver = [] {
        AudioDriver_CMedia::DestroyInstance();
        AudioDriver_CmXear::DestroyInstance();
    };
    s.uninstallCrashReporter = [] { UninstallCrashReporter(); };
    s.flushSettings = [] { FlushSettings(); };
    s.isInstallPending = [] { return Updater::Instance()->IsInstallPending(); };
    s.askDownloadedInstaller = [] { return Updater::Instance()->CheckDownloadedInstaller(Updater::Ask); };
    s.runInstaller = [] { Updater::Instance()->RunInstaller(); };
    s.releaseUpdater = [] { Updater::Release(); };
    s.releaseSettings = [] { ReleaseSettings(); };
    return s;
}

void RunShutdown(const ShutdownSteps& s)
{
    s.resetThxDevices();
    s.clearMainWindow();
    s.shutdownDevices();
    s.destroyAudioDriver();
    s.uninstallCrashReporter();
    s.flushSettings();
    if (s.isInstallPending() || s.askDownloadedInstaller())
        s.runInstaller();
    s.releaseUpdater();
    if (s.releaseSettings)
        s.releaseSettings();
}
