#pragma once
// Header only: the driver installer's own suites link none of the support library.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

// Puts a built program into a program folder of a test's own: a hard link where the file system
// allows it, else a copy (never a symlink: the program finds its folder from its own path). It
// finds its libraries beside itself ($ORIGIN), so those of its folder come along.
inline bool PlaceProgram(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    const QDir source = QFileInfo(from).absoluteDir();
    for (const QString& lib : source.entryList({QStringLiteral("lib*.so*")}, QDir::Files)) {
        const QString placed = QFileInfo(to).absolutePath() + QLatin1Char('/') + lib;
        if (!QFileInfo::exists(placed)
            && ::link(QFile::encodeName(source.filePath(lib)).constData(), QFile::encodeName(placed).constData()) != 0
            && !QFile::copy(source.filePath(lib), placed))
            return false;
    }
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}
