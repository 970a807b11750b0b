#include "platform/DriverStoreListing.h"

#include "platform/AsciiText.h"

#include <QStringList>

namespace platform {

namespace {

// The first "oem<digits>.inf" in a line, the letters of either case; empty when there is none.
QString PublishedNameIn(const QString& line)
{
    const QStringView text(line);
    for (qsizetype at = 0; at + 8 <= text.size(); ++at) {
        if (!HasAsciiNoCaseAt(text, at, QLatin1StringView("oem")))
            continue;
        const qsizetype digits = AsciiDigitRun(text, at + 3);
        if (digits > 0 && HasAsciiNoCaseAt(text, at + 3 + digits, QLatin1StringView(".inf")))
            return line.mid(at, 3 + digits + 4);
    }
    return {};
}

} // namespace

bool FindDriverInListing(const QString& listing, const QString& infName, const QString& provider,
                         const QString& version, QString* publishedName)
{
    const QString fileNeedle = infName.toLower();
    const QString providerNeedle = provider.toLower();
    const QString versionNeedle = version.toLower().replace(QLatin1Char(','), QLatin1Char(' '));
    for (const QString& block : listing.split(QStringLiteral("\r\n\r\n"))) {
        bool file = false, prov = false, ver = false, named = publishedName == nullptr;
        QString candidate;
        for (const QString& rawLine : block.split(QStringLiteral("\r\n"))) {
            const QString line = rawLine.toLower();
            file = file || line.contains(fileNeedle);
            prov = prov || line.contains(providerNeedle);
            ver = ver || line.contains(versionNeedle);
            if (publishedName) {
                const QString published = PublishedNameIn(line);
                if (!published.isEmpty()) {
                    candidate = published;
                    named = true;
                }
            }
            if (file && prov && ver && named) {
                if (publishedName)
                    *publishedName = candidate;
                return true;
            }
        }
    }
    return false;
}

} // namespace platform
