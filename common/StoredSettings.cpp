#include "common/StoredSettings.h"

#include "common/Log.h"
#include "platform/OwnFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::function<void(const QString&, const QString&)> g_notice;
std::function<void(const QString&)> g_writtenHook;

// The first wait after a failed save, doubled after each failure up to the longest.
constexpr int kFirstRetryMs = 250;
constexpr int kLongestRetryMs = 8000;

QString StatusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError: return QCoreApplication::translate("StoredSettings", "no error");
    case QSettings::AccessError: return QCoreApplication::translate("StoredSettings", "access error");
    case QSettings::FormatError: return QCoreApplication::translate("StoredSettings", "format error");
    }
    return QString::number(int(status));
}

// Every name here starts with the process id, so that what a killed run left is known.
QString UniqueName(const QString& what)
{
    return QStringLiteral("%1-%2-%3").arg(::getpid()).arg(QRandomGenerator::global()->generate64(), 0, 36).arg(what);
}

// In the user's own folder (the caller checked it), the user's own files of runs that ended.
void RemoveLeftoversOfEndedRuns(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // The one writer's temporary of a working copy ("." + its name + ".<random>.tmp"), left
        // by a run killed while it wrote, names that run as its working copy does.
        QStringView of = name;
        if (QStringView target; platform::IsWriterTemporaryName(name, &target))
            of = target;
        bool isNumber = false;
        const qint64 pid = of.left(of.indexOf(u'-')).toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid == ::getpid())
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // Also Qt's own temporaries of a working copy ("<name>.AbCdEf"), which start the same.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(path);
    }
}

// `folder` as Qt is to write in it by path: through its descriptor, which `held` keeps open, so
// that no write follows a way changed since it was judged (a kept folder's, refused: none) and a
// folder removed under the run can be put back under the same name. Empty when it cannot be had.
QString Reachable(const QString& folder, bool create, platform::UniqueFd& held)
{
    if (!platform::IsInKeptFolder(folder)) {
        if (create && ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return QString();
        if (create && !platform::IsPrivateFolder(folder))
            return QString();
        platform::UniqueFd fd(::open(QFile::encodeName(folder).constData(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC | (create ? O_NOFOLLOW : 0)));
        if (!fd.ok())
            return QString();
        held = std::move(fd);
        return QStringLiteral("/proc/self/fd/%1").arg(held.get());
    }
    platform::WalkedFolder walked = platform::OpenFolderPath(folder, create);
    if (!walked.ok())
        return QString();
    held = std::move(walked.fd);
    return QStringLiteral("/proc/self/fd/%1").arg(held.get());
}

// The folder of the working copies: the private runtime folder's (a tmpfs, where there is one),
// else, where there is none or it cannot be reached, one beside the stored file, which is private
// too.
QString WorkFolder(const QString& storedPath, platform::UniqueFd& held)
{
    QString folder;
    if (const QString runtime = platform::UserRuntimeFolder(); !runtime.isEmpty())
        folder = Reachable(runtime + QStringLiteral("/ARVELO-settings"), true, held);
    if (folder.isEmpty())
        folder = Reachable(QFileInfo(storedPath).absolutePath() + QStringLiteral("/ARVELO-settings"), true, held);
    if (folder.isEmpty())
        return QString();
    static bool cleaned = false;
    if (!std::exchange(cleaned, true))
        RemoveLeftoversOfEndedRuns(folder);
    return folder;
}

// A value read back from an INI file is text where the one set was a number, a flag or a list
// of one: it is the same when it converts back to the value set.
bool SameValue(const QVariant& set, const QVariant& read)
{
    if (set == read)
        return true;
    if (set.metaType() == read.metaType())
        return false;
    QVariant converted = read;
    if (set.isValid() && converted.convert(set.metaType()) && converted == set)
        return true;
    return set.toString() == read.toString();
}

bool SameValues(const QList<std::pair<QString, QVariant>>& set, const QList<std::pair<QString, QVariant>>& read)
{
    return set.size() == read.size()
           && std::equal(set.cbegin(), set.cend(), read.cbegin(), [](const auto& a, const auto& b) {
                  return a.first == b.first && SameValue(a.second, b.second);
              });
}

QString Difference(const QList<std::pair<QString, QVariant>>& wanted, const QSettings& back)
{
    const QStringList keys = back.allKeys();
    if (keys.size() != wanted.size())
        return QCoreApplication::translate("StoredSettings", "%1 of %2 keys read back")
            .arg(keys.size())
            .arg(wanted.size());
    for (const auto& [key, value] : wanted) {
        if (!back.contains(key))
            return QCoreApplication::translate("StoredSettings", "the key %1 did not read back").arg(key);
        if (!SameValue(value, back.value(key)))
            return QCoreApplication::translate("StoredSettings", "the value of %1 did not read back as set").arg(key);
    }
    return QString();
}

// The INI bytes of `wanted`, made by Qt in `folder` and read back whole.
bool MakeIni(const QString& folder, const QList<std::pair<QString, QVariant>>& wanted, QByteArray* bytes, QString* why)
{
    // No keys are no bytes: nothing Qt did or did not make is asked, so a file Qt could not make
    // is never taken for an empty one.
    if (wanted.isEmpty()) {
        bytes->clear();
        return true;
    }
    const QString made = folder + QLatin1Char('/') + UniqueName(QStringLiteral("made.ini"));
    const QString check = folder + QLatin1Char('/') + UniqueName(QStringLiteral("check.ini"));
    struct Cleanup {
        const QString& a;
        const QString& b;
        ~Cleanup()
        {
            QFile::remove(a);
            QFile::remove(b);
        }
    } cleanup{made, check};
    QSettings::Status status = QSettings::NoError;
    {
        QSettings ini(made, QSettings::IniFormat);
        for (const auto& [key, value] : wanted)
            ini.setValue(key, value);
        ini.sync();
        status = ini.status();
    }
    if (g_writtenHook)
        g_writtenHook(made);
    if (status != QSettings::NoError) {
        *why = QCoreApplication::translate("StoredSettings", "the settings could not be made in %1: %2")
                   .arg(folder, StatusText(status));
        return false;
    }
    const platform::FileRead read = platform::ReadRegularFile(made, kMaxSettingsFileSize);
    if (!read.ok()) {
        *why = QCoreApplication::translate("StoredSettings", "the settings could not be made in %1: %2")
                   .arg(folder, read.error);
        return false;
    }
    // Read back under a new name: Qt would answer for the old one from what it holds in memory.
    if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(check).constData()) != 0) {
        *why = QCoreApplication::translate("StoredSettings", "the settings made in %1 cannot be checked: %2")
                   .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QSettings back(check, QSettings::IniFormat);
    QString difference = back.status() == QSettings::NoError ? Difference(wanted, back) : StatusText(back.status());
    if (!difference.isEmpty()) {
        *why = QCoreApplication::translate("StoredSettings", "the settings made in %1 did not read back whole (%2)")
                   .arg(folder, difference);
        return false;
    }
    *bytes = read.bytes;
    return true;
}
} // namespace

std::unique_ptr<StoredSettings> StoredSettings::Open(const QString& path, const QByteArray& bytes,
                                                     SettingsRefusal refused)
{
    platform::UniqueFd held;
    QString folder = WorkFolder(path, held);
    if (folder.isEmpty()) {
        // Beside the file; in a folder refused to the program, nowhere: Qt, which cannot make
        // a file under /dev/null, then holds the values in memory only.
        folder = Reachable(QFileInfo(path).absolutePath(), false, held);
        if (folder.isEmpty())
            folder = QStringLiteral("/dev/null");
        if (refused.why.isEmpty())
            refused
                = {QCoreApplication::translate("StoredSettings", "no private folder for its working copy"), {}, false};
    }
    const QString work = folder + QLatin1Char('/') + UniqueName(QFileInfo(path).fileName());
    QString error;
    if (!platform::WriteFileAtomically(work, bytes, 0600, &error) && refused.why.isEmpty())
        refused = {QCoreApplication::translate("StoredSettings", "its working copy cannot be made: %1").arg(error),
                   {},
                   false};
    return std::unique_ptr<StoredSettings>(new StoredSettings(path, work, std::move(refused), std::move(held)));
}

StoredSettings::StoredSettings(const QString& path, const QString& work, SettingsRefusal refused,
                               platform::UniqueFd workFolder)
    : QSettings(work, QSettings::IniFormat)
    , m_path(path)
    , m_work(work)
    , m_workFolder(std::move(workFolder))
    , m_refused(std::move(refused))
    , m_retryMs(kFirstRetryMs)
{
    m_workName = QFile::encodeName(QFileInfo(work).fileName());
    NoteCopy();
    m_written = Current();
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, this, [this] { Save(); });
}

StoredSettings::~StoredSettings()
{
    m_ending = true; // the log says what fails now: no box, no later try
    Save();
    QFile::remove(m_work);
}

QSettings::Status StoredSettings::status() const
{
    if (m_failing)
        return AccessError;
    return QSettings::status() == FormatError ? FormatError : NoError;
}

bool StoredSettings::Save(QString* why)
{
    QString reason;
    if (!Write(&reason)) {
        Failed(reason);
        if (why)
            *why = reason;
        return false;
    }
    if (std::exchange(m_failing, false))
        LOG(WARNING) << "Settings file " << m_path << " written again";
    m_lastLogged.clear();
    m_retry.stop();
    m_retryMs = kFirstRetryMs;
    if (why)
        why->clear();
    return true;
}

std::optional<QString> StoredSettings::Unwritten()
{
    QString why;
    if (Save(&why))
        return std::nullopt;
    return why;
}

bool StoredSettings::TrySetAside()
{
    if (!m_refused.setAside || !m_refused.setAside())
        return false;
    LOG(WARNING) << "Settings file " << m_path << " moved aside at last; this run's settings take its place";
    m_refused = SettingsRefusal();
    // What could not be loaded from it stays in the copy kept aside, as at a start that moved it.
    for (const QString& key : allKeys())
        if (!value(key).isValid())
            remove(key);
    m_written.clear();
    return true;
}

bool StoredSettings::CopyIntact() const
{
    if (!m_workFolder.ok())
        return true; // held in memory only
    struct stat folder {};
    struct stat copy {};
    // A removed folder stays open with no name left (no link to it).
    if (::fstat(m_workFolder.get(), &folder) != 0 || folder.st_nlink == 0)
        return false;
    if (::fstatat(m_workFolder.get(), m_workName.constData(), &copy, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return m_copyKnown && copy.st_dev == m_copy.st_dev && copy.st_ino == m_copy.st_ino && copy.st_size == m_copy.st_size
           && copy.st_mtim.tv_sec == m_copy.st_mtim.tv_sec && copy.st_mtim.tv_nsec == m_copy.st_mtim.tv_nsec;
}

void StoredSettings::NoteCopy()
{
    m_copyKnown = m_workFolder.ok()
                  && ::fstatat(m_workFolder.get(), m_workName.constData(), &m_copy, AT_SYMLINK_NOFOLLOW) == 0;
}

bool StoredSettings::MakeCopyAgain(const Values& wanted, QString* why)
{
    struct stat folder {};
    if (::fstat(m_workFolder.get(), &folder) != 0 || folder.st_nlink == 0) {
        // The copy's path names the folder by its descriptor's number: a new folder under that
        // number is where Qt goes on writing.
        platform::UniqueFd fresh;
        if (WorkFolder(m_path, fresh).isEmpty() || !fresh.ok()
            || ::dup3(fresh.get(), m_workFolder.get(), O_CLOEXEC) < 0) {
            *why = QCoreApplication::translate("StoredSettings", "its working copy was removed and cannot be made "
                                                                 "again");
            return false;
        }
    }
    QByteArray bytes;
    if (!MakeIni(QFileInfo(m_work).absolutePath(), wanted, &bytes, why)
        || !platform::WriteFileAtomically(m_work, bytes, 0600, why))
        return false;
    LOG(WARNING) << "The working copy of " << m_path << " changed or went under the run; made again from the "
                 << wanted.size() << " values held";
    return true;
}

bool StoredSettings::SyncCopy(const Values& wanted, QString* why)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!CopyIntact() && !MakeCopyAgain(wanted, why))
            return false;
        // Qt writes its working copy and lowers its pending flag: the next change posts a new
        // update. It takes what it reads back from a copy changed since its last look for the
        // truth, so what it holds then is compared with the values it held before.
        QSettings::sync();
        NoteCopy();
        if (SameValues(wanted, Current()))
            return true;
        // The copy changed between the look and Qt's read: the values held go back.
        for (const QString& key : allKeys())
            if (std::none_of(wanted.cbegin(), wanted.cend(), [&](const auto& w) { return w.first == key; }))
                remove(key);
        for (const auto& [key, value] : wanted)
            setValue(key, value);
    }
    *why = QCoreApplication::translate("StoredSettings", "its working copy keeps changing under the run");
    return false;
}

bool StoredSettings::Write(QString* why)
{
    // The values the program holds: never what a working copy changed or removed under the run
    // says.
    Values wanted = Current();
    if (!SyncCopy(wanted, why))
        return false;
    if (SameValues(wanted, m_written))
        return true;
    if (!m_refused.why.isEmpty()) {
        if (!TrySetAside()) {
            *why = m_refused.why;
            return false;
        }
        wanted = Current();
        if (!SyncCopy(wanted, why))
            return false;
    }
    QByteArray bytes;
    if (!MakeIni(QFileInfo(m_work).absolutePath(), wanted, &bytes, why))
        return false;
    if (!platform::WriteFileAtomically(m_path, bytes, 0600, why, platform::Links::FollowOwn))
        return false;
    m_written = wanted;
    return true;
}

void StoredSettings::MarkStartValues(const QStringList& ownKeys)
{
    m_start = Current();
    m_ownKeys = ownKeys;
}

bool StoredSettings::ChangedSinceStart() const
{
    const auto userValues = [this](const Values& values) {
        Values out;
        for (const auto& entry : values)
            if (!m_ownKeys.contains(entry.first))
                out.append(entry);
        return out;
    };
    const Values now = userValues(Current()), start = userValues(m_start);
    return now.size() != start.size()
           || !std::equal(now.cbegin(), now.cend(), start.cbegin(), [](const auto& a, const auto& b) {
                  return a.first == b.first && SameValue(b.second, a.second);
              });
}

StoredSettings::Values StoredSettings::Current() const
{
    Values out;
    for (const QString& key : allKeys())
        out.append({key, value(key)});
    return out;
}

void StoredSettings::Failed(const QString& why)
{
    m_failing = true;
    if (why != m_lastLogged) {
        LOG(WARNING) << "Settings file " << m_path << " not written: " << why;
        m_lastLogged = why;
    }
    if (m_ending)
        return;
    const bool refused = !m_refused.why.isEmpty();
    if (g_notice && !(refused && m_refused.told) && !std::exchange(m_told, true))
        g_notice(m_path, why);
    // A file that must not be written over stays so, unless it can still be moved aside; anything
    // else may pass (room again).
    if ((!refused || m_refused.setAside) && !m_retry.isActive()) {
        m_retry.start(m_retryMs);
        m_retryMs = std::min(m_retryMs * 2, kLongestRetryMs);
    }
}

bool StoredSettings::event(QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest)
        return QSettings::event(event);
    Save();
    return true;
}

void SetSettingsSaveNotice(std::function<void(const QString& path, const QString& why)> notice)
{
    g_notice = std::move(notice);
}

void SetSettingsWrittenHookForTests(std::function<void(const QString&)> hook) { g_writtenHook = std::move(hook); }
