#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace platform {

// 7-Zip's technical listing (`7z l -slt`) read as it arrives, in pieces of any size: the number
// of entries, their summed sizes and the entries that would land outside the target folder
// (absolute, "..", links). It keeps one line and one entry at a time, so its memory does not
// grow with the number of entries; of the unsafe entries only the first few are named.
class ArchiveListing {
public:
    static constexpr qsizetype kMaxLineBytes = 1 << 20;
    static constexpr int kNamedUnsafe = 8;

    void Feed(QByteArrayView bytes);
    // Ends the last line and entry; call once after the last Feed.
    void Finish();

    qint64 Entries() const { return entries; }
    // The sizes of all entries, saturating at the largest qint64.
    qint64 TotalBytes() const { return totalBytes; }
    qint64 UnsafeCount() const { return unsafeCount; }
    const QStringList& UnsafeNames() const { return unsafeNames; }
    // A line longer than kMaxLineBytes was seen: the listing cannot be trusted.
    bool Overlong() const { return overlong; }

private:
    void Line(QByteArrayView line);
    void EndEntry();

    QByteArray pending;
    bool skipping = false; // inside an overlong line
    bool inEntries = false;
    bool haveEntry = false;
    bool link = false;
    qint64 size = 0;
    QString path;
    qint64 entries = 0;
    qint64 totalBytes = 0;
    qint64 unsafeCount = 0;
    QStringList unsafeNames;
    bool overlong = false;
};

} // namespace platform
