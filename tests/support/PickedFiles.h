#pragma once
// What a user may pick in a file dialog that is no file to read: the rows the import and picture
// suites share. Header only.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace pickedfiles {

enum class Kind { Fifo, LinkToZero, Folder, Oversized, Good, Empty, NoPicture };

// Makes `path` of that kind: a FIFO nobody writes, the user's link to /dev/zero, a folder, a
// sparse file one byte over maxBytes, a regular file holding `good`, an empty file, or a file of
// bytes that no picture reader takes.
inline bool Make(Kind kind, const QString& path, qint64 maxBytes, const QByteArray& good = QByteArray())
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Fifo: return ::mkfifo(name.constData(), 0600) == 0;
    case Kind::LinkToZero: return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::Folder: return QDir().mkdir(path);
    case Kind::Oversized: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(maxBytes + 1);
    }
    case Kind::Good:
    case Kind::Empty:
    case Kind::NoPicture: {
        const QByteArray bytes = kind == Kind::Good        ? good
                                 : kind == Kind::NoPicture ? QByteArray("no picture here")
                                                           : QByteArray();
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    }
    return false;
}

// The refused kinds with the reason the user is given in English: column "kind" (int) and
// "reason". `tooLarge` is the size reason of the caller's bound ("larger than 64 KB").
inline void AddRefusedRows(const QString& tooLarge)
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO") << int(Kind::Fifo) << QStringLiteral("not a regular file (a pipe, device or socket)");
    // Followed by nobody: /dev is not the user's own folder (and root follows no link).
    QTest::newRow("a link to /dev/zero") << int(Kind::LinkToZero)
                                         << QStringLiteral("not a regular file: a device; a link that is not followed: "
                                                           "only links between your own folders are");
    QTest::newRow("a folder") << int(Kind::Folder) << QStringLiteral("a folder, not a file");
    QTest::newRow("one byte too large") << int(Kind::Oversized) << tooLarge;
}

// For a picture: files that are read but hold none, in the columns of AddRefusedRows.
inline void AddNoPictureRows()
{
    QTest::newRow("an empty file") << int(Kind::Empty) << QStringLiteral("an empty file, not a picture");
    QTest::newRow("no picture") << int(Kind::NoPicture) << QStringLiteral("not a picture that can be shown");
}

} // namespace pickedfiles
