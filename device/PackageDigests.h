#pragma once
#include <QString>

// The MD5 of each device's filelist.xml as it was when its package had been downloaded (the zip
// matching the server's digest) and checked complete in the private download folder, kept in
// this user's own data folder (g_appDataDir + "/resourcedigests.json"). The driver installer checks its copy of a
// package against it: the package folder itself may be writable by other users. A file that cannot be read, or holds
// entries of the wrong type, is moved aside; its text entries are kept. User-interface thread.
QString RecordedListMd5(const QString& modelKey);
// Records (or, with an empty digest, forgets) the digest of a model key's package. False when it
// could not be written (logged; the file stays as it was).
bool RecordListMd5(const QString& modelKey, const QString& listMd5);
