#include "platform/DriverStoreListing.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

bool FindDriverInListing(const QString& listing, const QString& infName, const QString& provider,
                         const QString& version, QString* publishedName)
{
    static const QRegularExpression publishedPattern(QStringLiteral("oem\\d+\\.inf"),
                                                     QRegularExpression::CaseInsensitiveOption);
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
                const QRegularExpressionMatch m = publishedPattern.match(line);
                if (m.hasMatch()) {
                    candidate = m.captured(0);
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
