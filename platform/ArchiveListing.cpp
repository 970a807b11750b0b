#include "platform/ArchiveListing.h"

#include "platform/AsciiText.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// A Unix mode of a link as 7-Zip prints it: "lrwxrwxrwx".
bool IsLinkMode(QByteArrayView token)
{
    if (token.size() != 10 || token[0] != 'l')
        return false;
    return std::all_of(token.begin() + 1, token.end(),
                       [](char c) { return c != '\0' && std::strchr("rwxsStT-", c) != nullptr; });
}

// Any whitespace-separated word of the value is a link mode.
bool HasLinkMode(QByteArrayView value)
{
    qsizetype i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsSpace(value[i]))
            ++i;
        qsizetype end = i;
        while (end < value.size() && !IsSpace(value[end]))
            ++end;
        if (end > i && IsLinkMode(value.sliced(i, end - i)))
            return true;
        i = end;
    }
    return false;
}

// The Windows attribute letters in front, one of them the reparse-point flag "L".
bool HasReparsePoint(QByteArrayView value)
{
    qsizetype i = 0;
    while (i < value.size() && IsSpace(value[i]))
        ++i;
    bool reparse = false;
    for (; i < value.size() && !IsSpace(value[i]); ++i) {
        if (value[i] == '\0' || !std::strchr("RHS8DAdNTsLCOIEV_", value[i]))
            return false;
        reparse = reparse || value[i] == 'L';
    }
    return reparse;
}

bool HasValue(QByteArrayView line, QByteArrayView key)
{
    return line.startsWith(key) && !line.sliced(key.size()).trimmed().isEmpty();
}

} // namespace

void ArchiveListing::Feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
        if (!skipping) {
            if (pending.size() + piece.size() > kMaxLineBytes) {
                overlong = true;
                skipping = true;
                pending.clear();
            } else {
                pending.append(piece);
            }
        }
        if (end < 0)
            return;
        if (!skipping)
            Line(pending);
        pending.clear();
        skipping = false;
        bytes = bytes.sliced(end + 1);
    }
}

void ArchiveListing::Finish()
{
    if (!skipping && !pending.isEmpty())
        Line(pending);
    pending.clear();
    skipping = false;
    EndEntry();
}

void ArchiveListing::Line(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    // The archive's own block comes first, up to a dashed line; then one block per entry.
    if (!inEntries) {
        inEntries = line.startsWith("----------");
        return;
    }
    if (line.startsWith("Path = ")) {
        EndEntry();
        haveEntry = true;
        path = QString::fromUtf8(line.sliced(7));
        link = false;
        size = 0;
    } else if (line.startsWith("Size = ")) {
        qint64 value = 0;
        for (char c : line.sliced(7)) {
            if (c < '0' || c > '9')
                break;
            const int digit = c - '0';
            value = value > (std::numeric_limits<qint64>::max() - digit) / 10 ? std::numeric_limits<qint64>::max()
                                                                              : value * 10 + digit;
        }
        size = value;
    } else if (line.startsWith("Attributes = ")) {
        // Links show differently per format: a Unix mode starting with "l" (zip, 7z), the
        // reparse-point flag among the Windows attributes, a mode (tar, cpio) or a target
        // (tar, wim) below.
        const QByteArrayView value = line.sliced(13).trimmed();
        link = link || HasLinkMode(value) || HasReparsePoint(value);
    } else if (line.startsWith("Mode = ")) {
        link = link || HasLinkMode(line.sliced(7).trimmed());
    } else if (HasValue(line, "Symbolic Link = ") || HasValue(line, "Hard Link = ") || HasValue(line, "Link = ")) {
        link = true;
    }
}

void ArchiveListing::EndEntry()
{
    if (!haveEntry)
        return;
    haveEntry = false;
    ++entries;
    totalBytes = size > std::numeric_limits<qint64>::max() - totalBytes ? std::numeric_limits<qint64>::max()
                                                                        : totalBytes + size;
    const bool drive = path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == QLatin1Char(':');
    const bool escapes = path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))
                         || drive
                         || QString(path)
                                .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                .split(QLatin1Char('/'))
                                .contains(QStringLiteral(".."));
    if (escapes || link) {
        ++unsafeCount;
        if (unsafeNames.size() < kNamedUnsafe)
            unsafeNames << path;
    }
    path.clear();
}

} // namespace platform
