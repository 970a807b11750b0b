#include "pages/eq/EqPresetFile.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "registry/DeviceMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

QString EqPresetFilePath(const QString& deviceId)
{
    QString packaged = g_deviceResourceDir + deviceId + QStringLiteral("/preseteq.json");
    if (QFileInfo::exists(packaged))
        return packaged;
    return DeviceMgr::ProgramFolder() + QStringLiteral("/data/preseteq/default.json");
}

bool LoadEqPresetFile(const QString& path, EqPageKind kind, const QString& endpoint, int languageIndex,
                      EqPresetSet& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false; // no file: the defaults and no maker presets, as for a model without any
    const QByteArray json = file.readAll();
    file.close();
    QString failure;
    if (!ParseEqPresets(json, kind, endpoint, languageIndex, out, &failure, path)) {
        LOG(ERROR) << QStringLiteral("Error loading device file: %1, %2").arg(path, failure);
        return false;
    }
    return true;
}

bool LoadEqPresets(int deviceIndex, EqPageKind kind, bool capture, EqPresetSet& out)
{
    const int languageIndex = g_settings ? g_settings->value(QStringLiteral("language_index"), 0).toInt() : 0;
    // The parametric pages have no microphone form.
    const QString endpoint = capture && kind == EqPageKind::Graphic ? QStringLiteral("capture")
                                                                    : QStringLiteral("render");
    return LoadEqPresetFile(EqPresetFilePath(DeviceMgr::Instance()->GetDeviceId(deviceIndex)), kind, endpoint,
                            languageIndex, out);
}
