#pragma once
#include <QString>
#include <QtGlobal>

#include <cstddef>

namespace platform {

// Delivery ways of a crash report and their priority slots in the install record.
enum CrashDelivery { kCrashHttp = 0, kCrashSmtp = 1, kCrashSimpleMapi = 2, kCrashDeliveryCount = 3 };

// Install flags of the crash reporter.
inline constexpr quint32 kCrashAllPossibleHandlers = 0x1FFF;
inline constexpr quint32 kCrashAppRestart = 0x10000;
inline constexpr quint32 kCrashSendQueuedReports = 0x40000;

// The install record, field by field as the crash reporter takes it; fields the program leaves
// unset stay empty or zero.
struct CrashInstallInfo {
    quint32 cb = sizeof(CrashInstallInfo);
    QString appName;
    QString appVersion;
    QString emailTo;
    QString emailSubject;
    QString emailText;
    QString url;
    QString crashSenderPath;
    quint32 priorities[kCrashDeliveryCount] = {0, 0, 0};
    quint32 flags = 0;
    QString privacyPolicyUrl;
    QString debugHelpDll;
    quint32 miniDumpType = 0;
    QString errorReportSaveDir;
    QString restartCmdLine;
    QString languageFile;
    QString customSenderIcon;
    int restartTimeoutSec = 0;
    int maxReportsPerDay = 0;
};

// The crash reporter the program installs at start and removes at exit. On this system nothing
// is sent: a fatal signal leaves a text report in the record's save folder (signal, program
// version, backtrace, the last log lines) and the process then dies of that signal.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // 0 on success, like the library it stands for.
    virtual int Install(const CrashInstallInfo& info) = 0;
    virtual int Uninstall() = 0;

    // The reporter the program uses: the signal-handler one unless a test has put another in
    // its place.
    static CrashReporter& Instance();
    // Test seam: nullptr restores the real reporter. The caller keeps ownership.
    static void SetInstanceForTests(CrashReporter* reporter);
};

// Writes the report from the fatal-signal handler with async-signal-safe calls only.
class SignalCrashReporter : public CrashReporter {
public:
    int Install(const CrashInstallInfo& info) override;
    int Uninstall() override;

    // The record of the running installation; null when none.
    const CrashInstallInfo* Installed() const { return installed ? &record : nullptr; }

private:
    CrashInstallInfo record;
    bool installed = false;
};

// A fake for tests: keeps the last install record and counts the calls.
class RecordingCrashReporter : public CrashReporter {
public:
    int Install(const CrashInstallInfo& info) override;
    int Uninstall() override;

    CrashInstallInfo last;
    int installs = 0;
    int uninstalls = 0;
};

// The last log lines for a crash report. Any thread may add a line; the fatal-signal handler
// reads the ring without a lock, skipping a slot that is being written.
namespace crashlog {
inline constexpr int kLineCount = 32;
inline constexpr std::size_t kLineBytes = 256; // longer lines are cut
void Append(const char* text, std::size_t length);
void Clear();
} // namespace crashlog

} // namespace platform
