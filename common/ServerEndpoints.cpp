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

namespace {
bool IsHttps(const QUrl& url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }
bool IsHttp(const QUrl& url) { return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0; }

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

QString CodeUrlRefusal(const QUrl& url, const QString& serverUrl)
{
    if (!url.isValid() || !IsFollowableServerUrl(url) || url.host().isEmpty())
        return QStringLiteral("not an http(s) address: ") + url.toString();
    // server.dat is not trimmed, but its line end says nothing about the host.
    const QUrl server(serverUrl.trimmed(), QUrl::StrictMode);
    const bool serverLoopback = IsLoopbackHost(server.host());
    if (!IsHttps(server) && !(IsHttp(server) && serverLoopback))
        return QStringLiteral("the server %1 is not https and not on this machine: installers, packages and "
                              "firmware come only over https")
            .arg(server.toString());
    if (IsHttps(url))
        return {};
    if (serverLoopback && IsLoopbackHost(url.host()))
        return {};
    return QStringLiteral("plain http outside this machine: ") + url.toString();
}

bool IsRedirectAllowed(const QUrl& from, const QUrl& to)
{
    if (IsHttps(to))
        return true;
    return IsHttp(to) && IsHttp(from) && to.host().compare(from.host(), Qt::CaseInsensitive) == 0;
}
