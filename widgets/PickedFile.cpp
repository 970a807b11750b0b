#include "widgets/PickedFile.h"

#include "common/Log.h"
#include "widgets/ACMessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>

#include <sys/stat.h>

namespace pickedfile {
namespace {
QString Tr(const char* text) { return QCoreApplication::translate("PickedFile", text); }

// What a link's target is when it is no regular file, for the words only (nothing is opened, and
// stat does not wait on a FIFO); empty for a regular file or one that cannot be seen.
QString TargetKind(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return Tr(QT_TRANSLATE_NOOP("PickedFile", "not a regular file: a device"));
    if (S_ISFIFO(st.st_mode))
        return Tr(QT_TRANSLATE_NOOP("PickedFile", "not a regular file: a pipe"));
    if (S_ISSOCK(st.st_mode))
        return Tr(QT_TRANSLATE_NOOP("PickedFile", "not a regular file: a socket"));
    if (S_ISDIR(st.st_mode))
        return Tr(QT_TRANSLATE_NOOP("PickedFile", "a folder, not a file"));
    return {};
}
} // namespace

QString RefusalReason(const platform::FileRead& read, const QString& path, qint64 maxBytes)
{
    switch (read.result) {
    case platform::FileRead::Ok: return {};
    case platform::FileRead::Missing: return Tr(QT_TRANSLATE_NOOP("PickedFile", "no such file"));
    case platform::FileRead::TooLarge:
        return Tr(QT_TRANSLATE_NOOP("PickedFile", "larger than %1"))
            .arg(QLocale().formattedDataSize(maxBytes, 0, QLocale::DataSizeTraditionalFormat));
    case platform::FileRead::NotRegular: {
        QString link = Tr(
            QT_TRANSLATE_NOOP("PickedFile", "a link that is not followed: only links between your own folders are"));
        // Only for the words: the reader has already refused it, and stat does not wait on a FIFO.
        bool notFollowed = !read.linkRefused.isEmpty();
        QString target = path;
        if (!notFollowed && QFileInfo(path).isSymLink()) {
            target = platform::LinkedTargetPath(path);
            notFollowed = target.isEmpty();
        }
        if (notFollowed) {
            // What it is first: that says more than why its link is not followed.
            const QString kind = TargetKind(path);
            return kind.isEmpty() ? link : Tr(QT_TRANSLATE_NOOP("PickedFile", "%1; %2")).arg(kind, link);
        }
        if (QFileInfo(target).isDir())
            return Tr(QT_TRANSLATE_NOOP("PickedFile", "a folder, not a file"));
        return Tr(QT_TRANSLATE_NOOP("PickedFile", "not a regular file (a pipe, device or socket)"));
    }
    case platform::FileRead::Failed: break;
    }
    // The system's reason as the system gives it.
    return Tr(QT_TRANSLATE_NOOP("PickedFile", "cannot be read: %1")).arg(read.error);
}

Read ReadPicked(const QString& path, qint64 maxBytes)
{
    // The user's own links are his choice; one another user could redirect is not followed.
    platform::FileRead file = platform::ReadRegularFile(path, maxBytes, platform::Links::FollowOwn);
    Read read;
    read.result = file.result;
    if (file.ok()) {
        const QString target = platform::LinkedTargetPath(path);
        read.readPath = target.isEmpty() ? path : target;
        read.bytes = std::move(file.bytes);
        return read;
    }
    read.reason = RefusalReason(file, path, maxBytes);
    LOG(WARNING) << "Chosen file " << path << " not read: " << file.error;
    return read;
}

bool RequirePicture(Read& read)
{
    if (!read.ok())
        return false;
    if (!QImage::fromData(read.bytes).isNull())
        return true;
    read.result = platform::FileRead::Failed;
    read.reason = read.bytes.isEmpty() ? Tr(QT_TRANSLATE_NOOP("PickedFile", "an empty file, not a picture"))
                                       : Tr(QT_TRANSLATE_NOOP("PickedFile", "not a picture that can be shown"));
    LOG(WARNING) << "Chosen file " << read.readPath << " not taken: " << read.bytes.size()
                 << " bytes that hold no picture";
    read.bytes.clear();
    read.readPath.clear();
    return false;
}

void TellRefused(const QString& title, const QString& path, const Read& read)
{
    ACMessageBox::ShowModal(
        title, Tr(QT_TRANSLATE_NOOP("PickedFile", "Cannot open %1: %2")).arg(QFileInfo(path).fileName(), read.reason),
        Tr(QT_TRANSLATE_NOOP("PickedFile", "OK")), QString(), 1, 1);
}

std::optional<Read> ReadPickedOrTell(const QString& title, const QString& path, qint64 maxBytes, bool quietWhenMissing)
{
    Read read = ReadPicked(path, maxBytes);
    if (read.ok())
        return read;
    if (!(quietWhenMissing && read.result == platform::FileRead::Missing))
        TellRefused(title, path, read);
    return std::nullopt;
}

} // namespace pickedfile
