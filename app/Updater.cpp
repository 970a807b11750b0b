#include "app/Updater.h"

#include "app/ProcessPaths.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QSettings>

namespace {
Updater* g_updater = nullptr;
QString g_programFolderOverride;
const QString kBuiltInServerUrl = QStringLiteral("http://127.0.0.1:8000/");
} // namespace

Updater* Updater::Instance()
{
    if (!g_updater)
        g_updater = new Updater();
    return g_updater;
}

void Updater::Release()
{
    delete g_updater;
    g_updater = nullptr;
}

QString Updater::ProgramFolder()
{
    return g_programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolderOverride;
}

void Updater::SetProgramFolder(const QString& folder) { g_programFolderOverride = folder; }

QString Updater::DefaultServerUrl()
{
    if (!g_settings)
        return kBuiltInServerUrl;
    return g_settings->value(QStringLiteral("DefaultServerUrl"), kBuiltInServerUrl).toString();
}

Updater::Updater()
    : QObject(nullptr)
{
    serverUrl = ReadServerUrl();
    currentVersion = ReadCurrentVersion();
}

Updater::~Updater() = default;

QString Updater::ReadServerUrl()
{
    QFile file(ProgramFolder() + QStringLiteral("/server.dat"));
    if (!file.open(QIODevice::ReadOnly))
        return DefaultServerUrl();
    // Not trimmed: the content is the base URL as it stands.
    return QString::fromUtf8(file.readAll());
}

QString Updater::ReadCurrentVersion() const
{
    QString version = tr("Unknown");
    QFile file(ProgramFolder() + QStringLiteral("/ver.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return version;
    QDomDocument doc;
    if (!doc.setContent(&file))
        return version;
    const QDomElement root = doc.documentElement();
    if (root.tagName() == QLatin1String("Version"))
        version = root.attribute(QStringLiteral("MainVer"));
    return version;
}
