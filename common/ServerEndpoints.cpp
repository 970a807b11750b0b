#include "common/ServerEndpoints.h"

#include <QHostAddress>
#include <QUrl>

QString VersionCheckUrl(const QString& serverUrl, bool manual, const QString& currentVersion)
{
    QString url = serverUrl + QLatin1String(endpoints::kVersion);
    if (!manual)
        url += QLatin1String(endpoints::kVersionAutoSuffix);
    return url + QStringLiteral("?current_version=") + currentVersion;
}

QString DeviceResourceQueryUrl(const QString& serverUrl, const QString& deviceId, int resourceVersion)
{
    return serverUrl + QLatin1String(endpoints::kDeviceResource) + QStringLiteral("?device_id=") + deviceId
           + QStringLiteral("&resource_version=") + QString::number(resourceVersion);
}

QString ManualUrl(const QString& manualBaseUrl, const QString& deviceId)
{
    return manualBaseUrl + deviceId + QStringLiteral(".pdf");
}

bool IsFollowableServerUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool IsAcceptablePackageUrl(const QUrl& packageUrl, const QString& serverUrl)
{
    const QString scheme = packageUrl.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = QUrl(serverUrl).host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}
