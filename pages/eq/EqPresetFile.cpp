#include "pages/eq/EqPresetFile.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"

#include <QFileInfo>
#include <QSettings>

namespace {
// Far above the largest preset list a package ships (a few kilobytes).
constexpr qint64 kMaxEqPresetFileSize = 4 * 1024 * 1024;
} // namespace

QString EqPresetFilePath(const QString& deviceId)
{
    QString packaged = DeviceMgr::PackageFolder(deviceId) + QStringLiteral("preseteq.json");
    if (QFileInfo::exists(packaged))
        return packaged;
    return DeviceMgr::ProgramFolder() + QStringLiteral("/data/preseteq/default.json");
}

bool LoadEqPresetFile(const QString& path, EqPageKind kind, const QString& endpoint, int languageIndex,
                      EqPresetSet& out)
{
    // Read with care all the same: a FIFO or an endless file must never hold up the page.
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxEqPresetFileSize);
    if (!read.ok()) {
        if (read.result != platform::FileRead::Missing)
            LOG(WARNING) << "Equaliser presets " << path << " cannot be read: " << read.error;
        return false; // no file: the defaults and no maker presets, as for a model without any
    }
    const QByteArray& json = read.bytes;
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
