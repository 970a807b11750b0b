#pragma once
// The pieces of the program's start and end that main strings together, kept apart so that the
// rules can be checked without starting a whole program.
#include <QString>

#include <functional>

class DeviceMgr;

struct StartOptions {
    bool debug = false;
    bool startHidden = false;
};

// Exactly one argument is looked at, and only when it is the only one.
StartOptions ParseStartOptions(int argc, const char* const* argv);

// The allocator's process-wide settings, first thing in main, before any thread allocates (the
// main-window screenshot program sets the same, so its figures are the program's).
void UseProgramAllocatorSettings();

// What the settings file decides once at start, after the process paths: the manual and shop
// addresses ("ManualBaseUrl", "ShopUrl"; the built-in ones without them).
void LoadProgramSettings();

// At start, once a notifier is set: a log that cannot be written (LogProblem) is told to the
// user; nothing is told when the log is written or the problem was told with the refused folders.
void TellLogProblem();
// Once a notifier is set: a settings file that cannot be saved is told to the user, once per run
// for each file, with the reason.
void TellSettingsSaveFailures();

// At start, once a notifier is set: a shared package folder that is a link, no folder, or a
// member's (who can rename or remove the packages in it) is told to the user once, with what root
// should do about it and, where the program keeps to the per-user folder, that it does; nothing is
// told otherwise.
void TellSharedFolderProblem();
// At start, once a notifier is set: the user's own link at the settings file that was not
// followed (someone else can change the folder it points into) is told, with why and where the
// link was kept; nothing is told otherwise.
void TellRefusedSettingsLink();
// At start, once a notifier is set: each of the program's own folders whose way was refused
// (someone else can change it) or that could not be opened is told once, with which and why, in
// one box with a log that cannot be written; nothing is told otherwise.
void TellRefusedOwnFolders();
// While the program runs: each of its own folders found moved, replaced or removed is logged and
// told once, with where this run keeps the data from now on (main calls it on each notice).
void TellMovedOwnFolders();

// No one is there to answer any more (the program ends on a signal): from now on every modal box
// is answered as closed without being shown, with a log line for each.
void AskNoMoreQuestions();

// The program's end after the event loop, in its order. Every step is replaceable so that the
// order and the installer rule can be checked.
struct ShutdownSteps {
    std::function<void()> resetThxDevices;
    std::function<void()> clearMainWindow;
    std::function<void()> shutdownDevices;
    std::function<void()> destroyAudioDriver;
    std::function<void()> uninstallCrashReporter;
    std::function<void()> flushSettings;
    std::function<bool()> isInstallPending;
    std::function<bool()> askDownloadedInstaller;
    std::function<void()> runInstaller;
    std::function<void()> releaseUpdater;
    // Last: the settings' final save, and their working copy goes with them.
    std::function<void()> releaseSettings;

    // The steps of the running program.
    static ShutdownSteps Program();
};

void RunShutdown(const ShutdownSteps& steps);
