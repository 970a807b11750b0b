#include "SimResources.h"

#include "SimPresetEq.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPair>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

namespace simresources {
namespace {

const QColor kBody(0x3a, 0x3f, 0x47);
const QColor kEdge(0x5c, 0x63, 0x6e);
const QColor kAccent(0x19, 0xd3, 0xda);

bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit();
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString Md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QImage Canvas(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Headset(QPainter& p, const QSizeF& s, bool dock)
{
    const double w = s.width(), h = s.height();
    p.setPen(QPen(kEdge, w * 0.045, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(w * 0.2, h * 0.08, w * 0.6, h * 0.7), 20 * 16, 140 * 16);
    p.setPen(QPen(kEdge, w * 0.01));
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(w * 0.12, h * 0.38, w * 0.18, h * 0.3), w * 0.06, w * 0.06);
    p.drawRoundedRect(QRectF(w * 0.7, h * 0.38, w * 0.18, h * 0.3), w * 0.06, w * 0.06);
    p.setPen(QPen(kAccent, w * 0.012));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(w * 0.35, h * 0.25, w * 0.3, h * 0.3));
    if (dock) {
        p.setPen(QPen(kEdge, w * 0.01));
        p.setBrush(kBody);
        p.drawRoundedRect(QRectF(w * 0.22, h * 0.74, w * 0.56, h * 0.18), w * 0.03, w * 0.03);
    }
}

void Mouse(QPainter& p, const QSizeF& s)
{
    const double w = s.width(), h = s.height();
    QPainterPath body;
    body.addRoundedRect(QRectF(w * 0.3, h * 0.1, w * 0.4, h * 0.8), w * 0.2, w * 0.2);
    p.setPen(QPen(kEdge, w * 0.012));
    p.setBrush(kBody);
    p.drawPath(body);
    p.drawLine(QPointF(w * 0.5, h * 0.1), QPointF(w * 0.5, h * 0.4));
    p.drawLine(QPointF(w * 0.3, h * 0.4), QPointF(w * 0.7, h * 0.4));
    p.setPen(QPen(kAccent, w * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.5, h * 0.18), QPointF(w * 0.5, h * 0.3));
}

void Keyboard(QPainter& p, const QSizeF& s)
{
    const double w = s.width(), h = s.height();
    p.setPen(QPen(kEdge, w * 0.01));
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(w * 0.05, h * 0.3, w * 0.9, h * 0.4), w * 0.03, w * 0.03);
    p.setBrush(kEdge);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 12; ++col)
            p.drawRoundedRect(QRectF(w * (0.09 + col * 0.068), h * (0.34 + row * 0.085), w * 0.055, h * 0.06), 2, 2);
}

void Speaker(QPainter& p, const QSizeF& s)
{
    const double w = s.width(), h = s.height();
    p.setPen(QPen(kEdge, w * 0.006));
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(w * 0.04, h * 0.3, w * 0.92, h * 0.34), h * 0.06, h * 0.06);
    p.setBrush(kEdge);
    for (int i = 0; i < 40; ++i)
        p.drawEllipse(QPointF(w * (0.08 + i * 0.0215), h * 0.42), w * 0.004, w * 0.004);
}

// The device as its category looks; `dock` adds the dock under a headset.
QImage DevicePicture(const QString& category, bool dock, const QSize& size)
{
    QImage image = Canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (category == QLatin1String("Mouse"))
        Mouse(p, size);
    else if (category == QLatin1String("Keyboard"))
        Keyboard(p, size);
    else if (category == QLatin1String("Speaker"))
        Speaker(p, size);
    else
        Headset(p, size, dock);
    return image;
}

// An LED cover: white where the light shines, transparent elsewhere; the program tints it.
QImage Cover(const QSize& size, bool round)
{
    QImage image = Canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (round) {
        p.setPen(QPen(Qt::white, size.width() * 0.08));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(6, 6, -6, -6));
    } else {
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2), 4, 4);
    }
    return image;
}

QSize PictureSize(const QString& category)
{
    return category == QLatin1String("Speaker") ? QSize(600, 300) : QSize(400, 400);
}

QStringList Strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        if (e.isString())
            out << e.toString();
    return out;
}

struct PackageFile {
    QString name;
    QByteArray data;
};

// The mouse settings of a mouse out of its box, as a profile holds them: 1000 Hz, five DPI levels
// from 400 to 6400 with 800 in force, 1 mm lift-off, the five buttons at their own clicks.
QJsonObject MouseDefaults()
{
    const QJsonObject config{{"reportRate", 1},
                             {"maxDPI", 5},
                             {"currentDPI", 1},
                             {"xSpindown", 0},
                             {"ySpindown", 0},
                             {"silenceHeight", 1},
                             {"keyDebounceTime", 0},
                             {"motionSyncEnable", 0},
                             {"allLedOffTime", 30},
                             {"linearCorrectionEnable", 0},
                             {"rippleControlEnable", 0},
                             {"moveOffLedEnable", 0},
                             {"sensorCustomSleepTimeEnable", 0},
                             {"sensorSleepTime", 3},
                             {"sensorPowerSavingModeEnable", 1},
                             {"sensorAngleTune", 0},
                             {"enableSensorAngleTune", 0},
                             {"enableWheelToChangeDPI", 0},
                             {"sensitivityPositiveX", 1.0},
                             {"sensitivityNegativeX", 1.0},
                             {"sensitivityPositiveY", 1.0},
                             {"sensitivityNegativeY", 1.0},
                             {"sensor_fps20KEnable", 0}};
    struct Level {
        int dpi, red, green, blue;
    };
    static const Level kLevels[8] = {{400, 255, 0, 0},    {800, 0, 255, 0}, {1600, 0, 0, 255}, {3200, 255, 255, 0},
                                     {6400, 255, 0, 255}, {0, 0, 0, 0},     {0, 0, 0, 0},      {0, 0, 0, 0}};
    QJsonArray levels;
    for (const Level& l : kLevels) {
        const int code = l.dpi ? l.dpi / 50 - 1 : 0; // 50-DPI steps of the model's sensor
        levels.append(QJsonObject{{"xDPI", code},
                                  {"yDPI", code},
                                  {"DPIex", 0},
                                  {"Red", l.red},
                                  {"Green", l.green},
                                  {"Blue", l.blue}});
    }
    QJsonArray keys, shortcuts, macros;
    for (int b = 0; b < 16; ++b) {
        const bool own = b < 5; // left, right, wheel, back, forward: their own clicks
        keys.append(QJsonObject{{"type", own ? 1 : 0}, {"param1", own ? 1 << b : 0}, {"param2", 0}});
        shortcuts.append(QJsonObject{{"contextCount", 0}, {"context", QJsonArray{}}});
        macros.append(
            QJsonObject{{"nameLength", 0}, {"contextCount", 0}, {"name", QJsonArray{}}, {"context", QJsonArray{}}});
    }
    return {{"MouseConfig", config},
            {"DPIConfig", levels},
            {"DPILed", QJsonObject{{"mode", 0}, {"breathSpeed", 0}, {"brightness", 0}, {"enable", 0}}},
            {"LedBar", QJsonObject{{"mode", 0},
                                   {"speed", 0},
                                   {"brightness", 0},
                                   {"enable", 0},
                                   {"Red", 0},
                                   {"Green", 0},
                                   {"Blue", 0}}},
            {"Keys", keys},
            {"ShortCutKey", shortcuts},
            {"MacroKey", macros}};
}

// The settings a device's default profile starts from: the parameters its descriptor offers, at
// the values of a device out of its box (volumes at 60 %, the equaliser off and flat, the effects
// off, the lights on); an empty object for a device without settings of its own.
QByteArray DefaultConfiguration(const QJsonObject& d)
{
    const QString category = d.value(QStringLiteral("category")).toString();
    QJsonObject config;
    if (category == QLatin1String("Mouse")) {
        config = MouseDefaults();
    } else if (category != QLatin1String("Keyboard")) {
        const QJsonObject caps = d.value(QStringLiteral("capabilities")).toObject();
        const auto has = [&caps](const char* name) { return caps.value(QLatin1String(name)).toBool(); };
        const QString provider = d.value(QStringLiteral("api")).toObject().value(QStringLiteral("provider")).toString();
        if (has("main_volume")) {
            config.insert("Volume_main_mute_render", false);
            config.insert("Volume_main_render", 60);
        }
        if (has("chat_volume")) {
            config.insert("Volume_chat_mute_render", false);
            config.insert("Volume_chat_render", 60);
        }
        if (has("microphone_volume")) {
            config.insert("Volume_main_mute_capture", false);
            config.insert("Volume_main_capture", 80);
        }
        if (has("eq")) {
            config.insert("EQ_open", false);
            for (int n = 1; n <= 10; ++n)
                config.insert(QStringLiteral("EQ%1").arg(n), 0.0);
        }
        // Effect switches under the keys of the device's driver.
        static const char* const kChipEffects[][2] = {{"smart_volume", "Smart_volume_open"},
                                                      {"dynamic_bass", "Dynamic_bass_open"},
                                                      {"voice_clarity", "Voice_clarity_open"},
                                                      {"surround_7_1", "Surround_open"},
                                                      {"environment_sound_effects", "Environment_open"},
                                                      {"audio_brilliant", "Audio_brilliant_open"},
                                                      {"magic_voice", "Magic_voice_open"}};
        static const char* const kThxEffects[][2] = {{"thx_upmix", "Thx_upmix_open"},
                                                     {"thx_volume_leveling", "Thx_volume_leveling_open"},
                                                     {"thx_bass_boost", "Thx_bass_boost_open"},
                                                     {"thx_vocal_clarity", "Thx_vocal_clarity_open"}};
        if (provider == QLatin1String("thx")) {
            if (has("eq"))
                config.insert("Multi_eq_enabled", false);
            if (has("thx_spatial_audio"))
                config.insert("Thx_spatial_audio_open", true);
            for (const auto& e : kThxEffects) {
                if (has(e[0]))
                    config.insert(QLatin1String(e[1]), false);
            }
        } else {
            for (const auto& e : kChipEffects) {
                if (has(e[0]))
                    config.insert(QLatin1String(e[1]), false);
            }
        }
    }
    // The lights as they come out of the box: on, constant, in their first colour. A profile
    // without these keys would switch them off. Constant is offered wherever the light lists it,
    // not only first (the light bar lists its effects first).
    const auto lights = [&](const char* object, const QString& prefix) {
        const QJsonObject light = d.value(QLatin1String(object)).toObject();
        const QJsonArray modes = light.value(QStringLiteral("modes")).toArray();
        const bool constant = std::any_of(modes.begin(), modes.end(), [](const QJsonValue& m) {
            return m.toObject().value(QStringLiteral("mode")).toString() == QLatin1String("Constant");
        });
        if (!constant)
            return;
        bool ok = false;
        const int color = light.value(QStringLiteral("default_colors")).toArray().at(0).toString().toInt(&ok, 16);
        config.insert(prefix + QLatin1String("LedOn"), true);
        config.insert(prefix + QLatin1String("MicLedOn"), true);
        config.insert(prefix + QLatin1String("Mode"), 0);
        config.insert(prefix + QLatin1String("Color"), ok ? color : 0xFFFFFF);
        config.insert(prefix + QLatin1String("Speed"), 5);
        config.insert(prefix + QLatin1String("Bright"), 10);
        config.insert(prefix + QLatin1String("Direction"), 0);
    };
    if (category != QLatin1String("Mouse")) {
        lights("light", QString());
        if (d.value(QStringLiteral("dock_led")).toBool())
            lights("dock_light", QStringLiteral("dock_"));
    }
    return QJsonDocument(config).toJson();
}

// Packs the staged folder into a zip with 7-Zip.
bool Pack(const QString& staging, const QString& zip, const QString& sevenZip, const QString& id, QString* error)
{
    QDir().mkpath(QFileInfo(zip).absolutePath());
    QFile::remove(zip);
    QProcess pack;
    pack.setWorkingDirectory(staging);
    pack.start(QFileInfo(sevenZip).absoluteFilePath(),
               {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-bd"), zip, QStringLiteral(".")});
    if (!pack.waitForFinished(60000) || pack.exitStatus() != QProcess::NormalExit || pack.exitCode() != 0)
        return Fail(error, QStringLiteral("%1 could not pack %2: %3")
                               .arg(sevenZip, id,
                                    pack.errorString() + QLatin1Char(' ')
                                        + QString::fromLocal8Bit(pack.readAllStandardError())));
    return true;
}

QString VersionText(const int (&v)[3]) { return QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]); }

quint32 Crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The image form the disk-mode library takes: a header naming the product, then the payload.
QByteArray DiskImage(const QByteArray& payload, const QString& vid, const QString& pid)
{
    QByteArray image = "UFW1" + pid.rightJustified(4, QLatin1Char('0')).toUpper().toLatin1().left(4)
                       + vid.rightJustified(4, QLatin1Char('0')).toUpper().toLatin1().left(4);
    const quint32 crc = Crc32(payload);
    for (int i = 0; i < 4; ++i)
        image += static_cast<char>((crc >> (8 * i)) & 0xFF);
    return image + payload;
}

// The vendor and product id of the model's wired (or wireless) connection; empty when it has none.
QPair<QString, QString> Ids(const QJsonObject& d, bool wireless)
{
    for (const QJsonValue& v : d.value(QStringLiteral("connect_infos")).toArray()) {
        const QJsonObject c = v.toObject();
        if (c.value(QStringLiteral("wireless")).toBool() == wireless)
            return {c.value(QStringLiteral("vid")).toString(), c.value(QStringLiteral("pid")).toString()};
    }
    return {};
}

// The firmware answer and package of a model that can be upgraded; nothing for one that cannot.
bool PublishFirmware(const QJsonObject& d, const QString& root, const QString& sevenZip, QString* error)
{
    const QString id = d.value(QStringLiteral("id")).toString();
    const auto flag = [&d](const char* key) { return d.value(QLatin1String(key)).toBool(); };
    const bool deviceDisk = flag("support_device_firmware_upgrade_by_jl_disk");
    const bool dongleDisk = flag("support_dongle_firmware_upgrade_by_jl_disk");
    const bool together = flag("support_double_firmware_upgrade_by_jl_backup");
    const bool backup = flag("support_device_firmware_upgrade_by_jl_backup")
                        || flag("support_dongle_firmware_upgrade_by_jl_backup");
    QStringList parts;
    if (deviceDisk || (backup && !together && !dongleDisk))
        parts << QStringLiteral("device");
    if (dongleDisk || together || backup)
        parts << QStringLiteral("dongle");
    if (together)
        parts << QStringLiteral("device_delta");
    if (parts.isEmpty())
        return true;

    const QString staging = root + QStringLiteral("/staging/firmware_") + id;
    QDir(staging).removeRecursively();
    QJsonObject entry;
    for (const QString& part : parts) {
        QByteArray image = FirmwareImage(id, part);
        const bool dongle = part == QLatin1String("dongle");
        if ((dongle && dongleDisk) || (part == QLatin1String("device") && deviceDisk)) {
            const QPair<QString, QString> ids = Ids(d, dongle);
            image = DiskImage(image, ids.first, ids.second);
        }
        const QString name = id + QLatin1Char('_') + part + QStringLiteral(".ufw");
        if (!WriteFile(staging + QLatin1Char('/') + name, image))
            return Fail(error, QStringLiteral("cannot write %1/%2").arg(staging, name));
        entry.insert(part, QJsonObject{{QStringLiteral("version"),
                                        VersionText(dongle ? kOfferedDongleVersion : kOfferedDeviceVersion)},
                                       {QStringLiteral("md5"), Md5(image)},
                                       {QStringLiteral("filename"), name}});
    }
    const QString zip = root + QStringLiteral("/firmware/") + id + QStringLiteral(".zip");
    if (!Pack(staging, zip, sevenZip, id, error))
        return false;
    QFile packed(zip);
    if (!packed.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("cannot read %1").arg(zip));
    entry.insert(QStringLiteral("md5"), Md5(packed.readAll()));
    entry.insert(QStringLiteral("url"), QStringLiteral("${BASE}firmware/") + id + QStringLiteral(".zip"));
    if (!WriteFile(root + QStringLiteral("/device_firmware/") + id + QStringLiteral(".json"),
                   QJsonDocument(QJsonObject{{id, entry}}).toJson()))
        return Fail(error, QStringLiteral("cannot write the firmware answer of %1").arg(id));
    return true;
}

// The running program's version, from the program folder's ver.xml.
QString ProgramVersion(const QString& descriptorDir)
{
    QFile f(QDir(descriptorDir).absoluteFilePath(QStringLiteral("../../ver.xml")));
    if (f.open(QIODevice::ReadOnly)) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("MainVer=\"([0-9]+\\.[0-9]+\\.[0-9]+)\""))
                                              .match(QString::fromUtf8(f.readAll()));
        if (m.hasMatch())
            return m.captured(1);
    }
    return QStringLiteral("1.0.0");
}

bool PublishDevice(const QJsonObject& d, const QJsonObject& presets, const QString& root, const QString& sevenZip,
                   QString* error)
{
    const QString id = d.value(QStringLiteral("id")).toString();
    const QString category = d.value(QStringLiteral("category")).toString();
    const int version = d.value(QStringLiteral("resource_version")).toInt(1);
    const QSize size = PictureSize(category);
    const bool dock = d.value(QStringLiteral("dock_led")).toBool();

    QList<PackageFile> files;
    // A picture named twice in the descriptor is packed once.
    const auto add = [&files](const QString& name, const QImage& image) {
        const QString path = QStringLiteral("thumbnail/") + name;
        for (const PackageFile& f : files)
            if (f.name == path)
                return;
        files.append({path, Png(image)});
    };
    if (d.value(QStringLiteral("thumbnail")).isString())
        add(d.value(QStringLiteral("thumbnail")).toString(), DevicePicture(category, dock, QSize(300, 300)));
    if (d.value(QStringLiteral("real_picture")).isString())
        add(d.value(QStringLiteral("real_picture")).toString(), DevicePicture(category, dock, size));
    // Covers take the size of their place on the picture (fractions of it).
    const auto covers = [&](const char* names, const char* rects, bool round) {
        const QStringList list = Strings(d.value(QLatin1String(names)));
        const QJsonArray places = d.value(QLatin1String(rects)).toArray();
        for (int i = 0; i < list.size(); ++i) {
            const QJsonArray r = places.at(i).toArray();
            const auto part = [](const QJsonValue& v) { return std::clamp(v.toDouble(0.2), 0.0, 1.0); };
            const QSize coverSize(std::max(8, int(part(r.at(2)) * size.width())),
                                  std::max(8, int(part(r.at(3)) * size.height())));
            add(list[i], Cover(coverSize, round && coverSize.width() == coverSize.height()));
        }
    };
    covers("led_covers", "cover_rects", true);
    covers("dock_led_covers", "dock_cover_rects", false);
    files.append({QStringLiteral("defaultconfiguration.json"), DefaultConfiguration(d)});
    // The maker's equaliser presets, in the form the device's equaliser page reads.
    const QByteArray presetEq = PresetEqFile(PresetEqFormOf(d), presets);
    if (!presetEq.isEmpty())
        files.append({QStringLiteral("preseteq.json"), presetEq});

    const QString staging = root + QStringLiteral("/staging/") + id;
    QDir(staging).removeRecursively();
    QByteArray list = "<filelist Device=\"" + id.toUtf8() + "\" Version=\"" + QByteArray::number(version) + "\">\n";
    for (const PackageFile& f : files) {
        if (!WriteFile(staging + QLatin1Char('/') + f.name, f.data))
            return Fail(error, QStringLiteral("cannot write %1/%2").arg(staging, f.name));
        list += "  <file><name>" + f.name.toUtf8() + "</name><size>" + QByteArray::number(f.data.size())
                + "</size><md5>" + Md5(f.data).toLatin1() + "</md5></file>\n";
    }
    list += "</filelist>\n";
    if (!WriteFile(staging + QStringLiteral("/filelist.xml"), list))
        return Fail(error, QStringLiteral("cannot write the file list of %1").arg(id));

    const QString zip = root + QStringLiteral("/files/") + id + QStringLiteral(".zip");
    if (!Pack(staging, zip, sevenZip, id, error))
        return false;
    QFile packed(zip);
    if (!packed.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("cannot read %1").arg(zip));
    const QJsonObject answer{{QStringLiteral("Version"), version},
                             {QStringLiteral("PkgMd5"), Md5(packed.readAll())},
                             {QStringLiteral("PkgUrl"), QStringLiteral("${BASE}files/") + id + QStringLiteral(".zip")}};
    if (!WriteFile(root + QStringLiteral("/device_resource/") + id + QStringLiteral(".json"),
                   QJsonDocument(answer).toJson()))
        return Fail(error, QStringLiteral("cannot write the answer of %1").arg(id));
    const QString name = d.value(QStringLiteral("displayName")).toString(id);
    if (!WriteFile(root + QStringLiteral("/manual/") + id + QStringLiteral(".pdf"), ManualPdf(name)))
        return Fail(error, QStringLiteral("cannot write the manual of %1").arg(id));
    return PublishFirmware(d, root, sevenZip, error);
}

} // namespace

QByteArray FirmwareImage(const QString& deviceId, const QString& part)
{
    const int size = part == QLatin1String("dongle") ? 4096 : 6144;
    QByteArray image;
    image.reserve(size);
    QByteArray block = (deviceId + QLatin1Char('/') + part).toUtf8();
    while (image.size() < size) {
        block = QCryptographicHash::hash(block, QCryptographicHash::Md5);
        image += block;
    }
    image.truncate(size);
    return image;
}

QByteArray ManualPdf(const QString& displayName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A5));
    pdf.setResolution(150);
    pdf.setTitle(displayName + QStringLiteral(" User Manual"));
    const struct {
        const char* heading;
        const char* body;
    } pages[] = {
        {"User Manual", "Thank you for choosing this product. This manual explains how to connect it, how to "
                        "set it up in ARVELO and how to look after it."},
        {"Getting started", "1. Charge the device fully before its first use.\n2. Plug the receiver or the cable "
                            "into a USB port of the computer.\n3. Start ARVELO: the device appears on the home page "
                            "once it is connected.\n4. Click its card to open its settings."},
        {"Care and safety", "Keep the device dry and away from heat. Listen at a moderate volume. Use only the "
                            "supplied cable for charging. Update the firmware from the Upgrade page when a new "
                            "version is offered."},
    };
    QPainter p(&pdf);
    const QRect page(0, 0, pdf.width(), pdf.height());
    for (size_t i = 0; i < std::size(pages); ++i) {
        if (i > 0)
            pdf.newPage();
        p.fillRect(QRect(0, 0, page.width(), page.height() / 8), kAccent);
        QFont font = p.font();
        font.setPointSize(18);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::black);
        const QRect inner = page.adjusted(page.width() / 12, page.height() / 6, -page.width() / 12,
                                          -page.height() / 12);
        p.drawText(inner.adjusted(0, 0, 0, -inner.height() * 4 / 5), Qt::AlignLeft | Qt::AlignVCenter,
                   i == 0 ? displayName : QString::fromLatin1(pages[i].heading));
        font.setPointSize(11);
        font.setBold(false);
        p.setFont(font);
        const QString text = (i == 0 ? QString::fromLatin1(pages[i].heading) + QStringLiteral("\n\n") : QString())
                             + QString::fromLatin1(pages[i].body);
        p.drawText(inner.adjusted(0, inner.height() / 5, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        p.drawText(page.adjusted(0, 0, -page.width() / 12, -page.height() / 30), Qt::AlignRight | Qt::AlignBottom,
                   QString::number(i + 1));
    }
    p.end();
    return bytes;
}

bool Publish(const QString& descriptorDir, const QString& root, const QString& sevenZip, QString* error)
{
    const QStringList names = QDir(descriptorDir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return Fail(error, QStringLiteral("no descriptors in %1").arg(descriptorDir));
    QFile presetFile(descriptorDir + QStringLiteral("/../preseteq/default.json"));
    if (!presetFile.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("cannot read %1").arg(presetFile.fileName()));
    const QJsonObject presets = QJsonDocument::fromJson(presetFile.readAll()).object();
    if (presets.isEmpty())
        return Fail(error, QStringLiteral("%1 holds no presets").arg(presetFile.fileName()));
    for (const QString& name : names) {
        QFile f(descriptorDir + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly))
            return Fail(error, QStringLiteral("cannot read %1").arg(f.fileName()));
        const QJsonObject d = QJsonDocument::fromJson(f.readAll()).object();
        if (d.value(QStringLiteral("id")).toString().isEmpty())
            continue;
        if (!PublishDevice(d, presets, root, sevenZip, error))
            return false;
    }
    QDir(root + QStringLiteral("/staging")).removeRecursively();
    // The program's own version, with the installer of that version: no update is offered, and a
    // check says so.
    const QString version = ProgramVersion(descriptorDir);
    const QByteArray installer = "simulated installer " + version.toUtf8() + "\n";
    const QString installerName = QStringLiteral("installer/ARVELO_") + version + QStringLiteral(".exe");
    if (!WriteFile(root + QLatin1Char('/') + installerName, installer))
        return Fail(error, QStringLiteral("cannot write the installer"));
    const QByteArray answer = "<?xml version=\"1.0\"?>\n<Version MainVer=\"" + version.toUtf8()
                              + "\" InstallerExeMd5=\"" + Md5(installer).toLatin1() + "\" InstallerExeUrl=\"${BASE}"
                              + installerName.toUtf8() + "\"/>\n";
    return WriteFile(root + QStringLiteral("/version.xml"), answer)
           || Fail(error, QStringLiteral("cannot write the version answer"));
}

} // namespace simresources
