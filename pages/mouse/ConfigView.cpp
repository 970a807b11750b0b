#include "pages/mouse/ConfigView.h"

#include "app/Log.h"
#include "app/ProcessPaths.h"
#include "device/DeviceMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QRegularExpression>
#include <QSaveFile>

ConfigView::ConfigView(QWidget* parent, int index, SaveFn s, ApplyFn a, RemoveFn r)
    : QWidget(parent)
    , deviceIndex(index)
    , currentName(QStringLiteral("Default"))
    , save(std::move(s))
    , apply(std::move(a))
    , remove(std::move(r))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    nameLabel = new QLabel(this);
    nameLabel->setStyleSheet(QStringLiteral("color:#E5FFFF;font:14px;"));
    layout->addWidget(nameLabel);
    RetranslateUi();
}

QString ConfigView::CurrentPath() const
{
    const QString key = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    // The key comes from a descriptor file and names a folder: only plain names.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plain.match(key).hasMatch() || g_appDataDir.isEmpty())
        return {};
    return g_appDataDir + QStringLiteral("/Configurations/") + key + QLatin1Char('/') + currentName + QStringLiteral(".json");
}

QJsonObject ConfigView::LoadCurrent() const
{
    const QString path = CurrentPath();
    QFile f(path);
    if (path.isEmpty() || !f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly)) {
        LOG(WARNING) << "Profile " << path << " can't be read: " << f.errorString();
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (!doc.isObject()) {
        LOG(WARNING) << "Profile " << path << " is no JSON object (" << error.errorString() << "), ignored";
        return {};
    }
    return doc.object();
}

void ConfigView::SaveCurrentConfig()
{
    QJsonObject profile = LoadCurrent();
    if (!save || !save(profile, currentName))
        return;
    const QString path = CurrentPath();
    if (path.isEmpty()) {
        LOG(WARNING) << "Profile of device " << deviceIndex << " has no valid place, not saved";
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(profile).toJson()) < 0 || !f.commit())
        LOG(ERROR) << "Profile " << path << " not saved: " << f.errorString();
}

void ConfigView::ApplyCurrentConfig()
{
    if (apply)
        apply(LoadCurrent(), currentName, true, false);
}

void ConfigView::RetranslateUi() { nameLabel->setText(tr("Profile: %1").arg(currentName)); }
