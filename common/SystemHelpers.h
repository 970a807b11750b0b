#pragma once
#include <QString>
#include <QtGlobal>

// Program-wide helpers over the system and the version-number rules.
bool EnsureDirExists(const QString& path);
// Lower-case hex MD5 of the regular file at `filePath` of at most `maxBytes` (platform::FileDigest:
// no link followed, never blocking); empty, with a log line, when it is no such file.
QString GetFileMd5(const QString& filePath, qint64 maxBytes);

QString VersionIntToString(int version);
int VersionStringToInt(const QString& version);
bool IsVersionValid(const QString& version);
// 0 unusable, 1 equal, 2 first newer, 3 first older.
int CompareVersion(const QString& first, const QString& second);

bool GetWindowsVersion(quint32& major, quint32& build);
bool IsAppAlreadyRunning();
bool SetAutoRun(bool enable, const QString& valueName, const QString& data);
bool IsRunAsAdmin();
bool IsUacPromptRequired();

// The name under which the running instance is found and activated.
extern const char* const kAppMutexName;
// Receives the activation messages of later starts while this process owns the instance.
class QObject;
QObject* AppInstanceGuard();
