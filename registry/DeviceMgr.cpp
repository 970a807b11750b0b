#include "registry/DeviceMgr.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "platform/AsciiText.h"
#include "platform/DataRoot.h"
#include "registry/ConnecterFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

struct LightModeName {
    const char* key;
    const char* displayName;
    const char* dockName; // nullptr: the dock has no such mode
};

// Descriptor key, display name and dock display name by mode number.
const LightModeName kLightModes[] = {
    {"Constant", QT_TRANSLATE_NOOP("DeviceMgr", "Constant"), QT_TRANSLATE_NOOP("DeviceMgr", "Constant")},
    {"Breathe", QT_TRANSLATE_NOOP("DeviceMgr", "Breathe"), QT_TRANSLATE_NOOP("DeviceMgr", "Breathe")},
    {"Repeat Color", QT_TRANSLATE_NOOP("DeviceMgr", "Repeat Color"), QT_TRANSLATE_NOOP("DeviceMgr", "Repeat Color")},
    {"Blink Slow", QT_TRANSLATE_NOOP("DeviceMgr", "Blink Slow"), QT_TRANSLATE_NOOP("DeviceMgr", "Blink Slow")},
    {"Blink Fast", QT_TRANSLATE_NOOP("DeviceMgr", "Blink Fast"), nullptr},
    {"Heart Beat", QT_TRANSLATE_NOOP("DeviceMgr", "Heart Beat"), QT_TRANSLATE_NOOP("DeviceMgr", "Heart Beat")},
    {"Rainbow", QT_TRANSLATE_NOOP("DeviceMgr", "Rainbow"), QT_TRANSLATE_NOOP("DeviceMgr", "Rainbow")},
    {"Racing horse", QT_TRANSLATE_NOOP("DeviceMgr", "Racing Horse"), QT_TRANSLATE_NOOP("DeviceMgr", "Racing Horse")},
    {"Gradient", QT_TRANSLATE_NOOP("DeviceMgr", "Gradient"), nullptr},
    {"Halo", QT_TRANSLATE_NOOP("DeviceMgr", "Halo"), nullptr},
    {"Flowing Light", QT_TRANSLATE_NOOP("DeviceMgr", "Flowing Light"), nullptr},
    {"Rolling Clouds", QT_TRANSLATE_NOOP("DeviceMgr", "Rolling Clouds"), nullptr},
    {"Lava", QT_TRANSLATE_NOOP("DeviceMgr", "Lava"), nullptr},
    {"Starry Sky", QT_TRANSLATE_NOOP("DeviceMgr", "Starry Sky"), nullptr},
    {"Radio Waves", QT_TRANSLATE_NOOP("DeviceMgr", "Radio Waves"), nullptr},
    {"Light Trails", QT_TRANSLATE_NOOP("DeviceMgr", "Light Trails"), nullptr},
    {"Star Ring", QT_TRANSLATE_NOOP("DeviceMgr", "Star Ring"), nullptr},
    {"Ocean Waves", QT_TRANSLATE_NOOP("DeviceMgr", "Ocean Waves"), nullptr},
    {"Rhythmic", QT_TRANSLATE_NOOP("DeviceMgr", "Rhythmic"), nullptr},
    {"Illusion Halo", QT_TRANSLATE_NOOP("DeviceMgr", "Illusion Halo"), nullptr},
    {"Sunset Glow", QT_TRANSLATE_NOOP("DeviceMgr", "Sunset Glow"), nullptr},
    {"Shooting Star", QT_TRANSLATE_NOOP("DeviceMgr", "Shooting Star"), nullptr},
    {"Campfire", QT_TRANSLATE_NOOP("DeviceMgr", "Campfire"), nullptr},
    {"Color Blocks", QT_TRANSLATE_NOOP("DeviceMgr", "Color Blocks"), nullptr},
    {"Neon", QT_TRANSLATE_NOOP("DeviceMgr", "Neon"), nullptr},
    {"Hacker", QT_TRANSLATE_NOOP("DeviceMgr", "Hacker"), nullptr},
};
constexpr int kLightModeCount = static_cast<int>(sizeof(kLightModes) / sizeof(kLightModes[0]));

const char* const kCategoryKeys[] = {"HeadSet", "Speaker", "Mouse", "Keyboard", "Test"};
const char* const kCategoryNames[] = {QT_TRANSLATE_NOOP("DeviceMgr", "HeadSet"),
                                      QT_TRANSLATE_NOOP("DeviceMgr", "Speaker"),
                                      QT_TRANSLATE_NOOP("DeviceMgr", "Mouse"),
                                      QT_TRANSLATE_NOOP("DeviceMgr", "Keyboard"),
                                      QT_TRANSLATE_NOOP("DeviceMgr", "Test")};

using platform::IsValidModelKey;

QString PicturePath(const QString& id, const QJsonValue& fileName)
{
    return DeviceMgr::PackageFolder(id) + QStringLiteral("thumbnail/") + fileName.toString();
}

QList<QRectF> ReadRects(const QJsonValue& value)
{
    QList<QRectF> rects;
    for (const QJsonValue& e : value.toArray()) {
        const QJsonArray a = e.toArray();
        if (a.size() < 4)
            continue;
        rects.append(QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()));
    }
    return rects;
}

// Fills a light object; false at the first unlisted mode (entries read before it stay).
bool ReadLight(const QJsonObject& o, LightConfigInfo& light)
{
    for (const QJsonValue& c : o.value(QStringLiteral("default_colors")).toArray()) {
        bool ok = false;
        const uint rgb = c.toString().toUInt(&ok, 16);
        light.default_colors.push_back(ok ? static_cast<int>(rgb) : 0);
    }
    for (const QJsonValue& n : o.value(QStringLiteral("default_color_names")).toArray())
        light.default_color_names.push_back(n.toString());
    for (const QJsonValue& e : o.value(QStringLiteral("modes")).toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject m = e.toObject();
        LightModeInfo info;
        info.mode = DeviceMgr::GetLightModeFromName(m.value(QStringLiteral("mode")).toString());
        if (info.mode == -1)
            return false;
        info.speed = m.value(QStringLiteral("speed")).toBool();
        info.brightness = m.value(QStringLiteral("brightness")).toBool();
        info.pick_color = m.value(QStringLiteral("pick_color")).toBool();
        info.any_color = m.value(QStringLiteral("any_color")).toBool();
        light.modes.push_back(info);
    }
    return true;
}

struct Hooks {
    DeviceMgr::ConnecterLink connecterLink;
    DeviceMgr::ProfileAudioStep audioStep;
    DeviceMgr::ProfileLightingStep lightingStep;
};

// Built on first use: the installers run while the library's statics are being initialised.
Hooks& TheHooks()
{
    static Hooks hooks;
    return hooks;
}

} // namespace

void DeviceMgr::SetConnecterLink(ConnecterLink link) { TheHooks().connecterLink = std::move(link); }

void DeviceMgr::SetProfileAudioStep(ProfileAudioStep step) { TheHooks().audioStep = std::move(step); }

void DeviceMgr::SetProfileLightingStep(ProfileLightingStep step) { TheHooks().lightingStep = std::move(step); }

DeviceMgr* DeviceMgr::Instance()
{
    // Lives to the end of the process and is never destroyed (main shuts it down explicitly):
    // its connecters and their timers must not meet static destruction after the application.
    static DeviceMgr* instance = new DeviceMgr(ProgramFolder() + QStringLiteral("/data/devices/"));
    return instance;
}

QString DeviceMgr::ProgramFolder() { return platform::ProgramFolder(); }

void DeviceMgr::SetProgramFolder(const QString& folder) { platform::SetProgramFolderForTests(folder); }

DeviceMgr::DeviceMgr(const QString& descriptorFolder) : QObject(nullptr), m_descriptorFolder(descriptorFolder)
{
    qRegisterMetaType<DeviceConnectState>("DeviceConnectState");
    HIDMgr::Instance(); // initialises the HID library and starts the read thread

    m_unknownDevice = MakePlaceholderRecord(-1);
    LoadDevicesFromFile();

    connect(this, &DeviceMgr::driverInstallStateChanged, this, &DeviceMgr::OnDriverInstallStateChanged,
            Qt::QueuedConnection);
    connect(this, &DeviceMgr::driverInstallSucess, this, &DeviceMgr::OnDriverInstallSucess, Qt::QueuedConnection);
    connect(this, &DeviceMgr::driverInstallThreadFinished, this, &DeviceMgr::OnDriverInstallThreadFinished,
            Qt::QueuedConnection);
    connect(this, &DeviceMgr::deviceConnectedChanged, this, &DeviceMgr::OnDeviceConnectedChanged);
    connect(this, &DeviceMgr::driverPackageDamaged, this, &DeviceMgr::OnDriverPackageDamaged, Qt::QueuedConnection);

    CreateResourceDownloader();
}

DeviceMgr::~DeviceMgr()
{
    m_cancelChecks = true;
    m_verifyPool.waitForDone(); // their queued results are dropped with this object
    JoinDriverThreads();
    m_devices.clear();
    m_unknownDevice.reset();
}

namespace {

// "NNN_<name>.json" on one line: the three ASCII digits set the load order.
bool IsDescriptorFileName(QStringView name)
{
    return name.size() >= 9 && platform::IsAsciiNumber(name.first(3)) && name[3] == u'_' && name.endsWith(u".json")
           && !name.contains(u'\n');
}

} // namespace

void DeviceMgr::LoadDevicesFromFile()
{
    const QDir dir(m_descriptorFolder);
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files, QDir::NoSort)) {
        if (IsDescriptorFileName(name))
            files.append(name);
    }
    std::sort(files.begin(), files.end()); // plain character order, case-sensitive

    m_devices.clear();
    m_devices.resize(files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QString rejection = LoadDescriptor(files[i], i);
        if (!rejection.isEmpty())
            LOG(ERROR) << QStringLiteral("Error loading device file: %1, %2").arg(files[i], rejection);
        if (!m_devices[i])
            m_devices[i] = MakePlaceholderRecord(i);
    }

    m_verifyPool.setMaxThreadCount(1);
    m_checkingAtStart.clear();
    for (int i = 0; i < static_cast<int>(m_devices.size()); ++i)
        m_checkingAtStart[i] = std::nullopt;
    for (int i = 0; i < static_cast<int>(m_devices.size()); ++i)
        CheckResorceCompletedAsync(i, [this, i](bool complete) {
            // As the download manager's remembered states are read: a complete package is done.
            if (complete)
                m_devices[i]->resourceState = kResourceDone;
            std::optional<DeviceConnectState> connectedMeanwhile;
            if (const auto it = m_checkingAtStart.find(i); it != m_checkingAtStart.end()) {
                connectedMeanwhile = it->second;
                m_checkingAtStart.erase(it);
            }
            emit deviceResourceStateChanged(i);
            // The reaction a connection got no answer to while the package was being checked.
            if (connectedMeanwhile)
                OnDeviceConnectedChanged(i, *connectedMeanwhile);
        });
}

void DeviceMgr::WaitForVerifications()
{
    m_verifyPool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QString DeviceMgr::LoadDescriptor(const QString& fileName, int index)
{
    QFile file(m_descriptorFolder + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Failed to open device file: %1").arg(fileName);
    // Descriptors are a few kilobytes; a huge one is not read at all.
    if (file.size() > kMaxDescriptorFileSize)
        return QStringLiteral("Device file too large: %1").arg(fileName);
    const QByteArray content = file.read(kMaxDescriptorFileSize + 1);
    file.close();
    return ReadDescriptor(fileName, content, index);
}

QString DeviceMgr::LoadDescriptorFromMemory(const QString& fileName, const QByteArray& content)
{
    m_devices.assign(1, nullptr);
    QString rejection = content.size() > kMaxDescriptorFileSize
                            ? QStringLiteral("Device file too large: %1").arg(fileName)
                            : ReadDescriptor(fileName, content, 0);
    if (!m_devices[0])
        m_devices[0] = MakePlaceholderRecord(0);
    return rejection;
}

QString DeviceMgr::ReadDescriptor(const QString& fileName, const QByteArray& content, int index)
{
    const QJsonObject o = QJsonDocument::fromJson(content).object();

    auto rec = std::make_shared<DeviceIdInfo>();
    rec->id = o.value(QStringLiteral("id")).toString();
    rec->dpi = o.value(QStringLiteral("dpi")).toInt();
    rec->sensor = o.value(QStringLiteral("sensor")).toInt();

    rec->category = GetCategoryFromName(o.value(QStringLiteral("category")).toString());
    if (rec->category == kCategoryUnknown)
        return QStringLiteral("Invalid device category in file: %1").arg(fileName);
    // The id becomes folder and file names, so it must not carry separators or dots.
    if (!IsValidModelKey(rec->id))
        return QStringLiteral("Invalid device id in file: %1").arg(fileName);
    // The model key names the device's folders and profile table: a second record with it would share them.
    for (int i = 0; i < index; ++i) {
        if (m_devices[i] && m_devices[i]->category != kCategoryUnknown && m_devices[i]->id == rec->id)
            return QStringLiteral("Duplicate device id in file: %1").arg(fileName);
    }
    const QString wrongType = WrongDescriptorType(o);
    if (!wrongType.isEmpty())
        return QStringLiteral("Invalid %1 in file: %2").arg(wrongType, fileName);

    rec->traits = ModelTraitsFor(rec->id);
    rec->displayName = o.value(QStringLiteral("displayName")).toString();
    rec->thumbnail = PicturePath(rec->id, o.value(QStringLiteral("thumbnail")));
    if (o.contains(QStringLiteral("real_picture")))
        rec->real_picture = PicturePath(rec->id, o.value(QStringLiteral("real_picture")));

    rec->connecter = CreateDeviceConnecter(this, index, o, rec->id, rec->category);
    if (rec->connecter && TheHooks().connecterLink)
        TheHooks().connecterLink(this, rec->connecter.get(), index);
    // From here on the record keeps its place, even when a light mode rejects the file.
    m_devices[index] = rec;

    if (o.contains(QStringLiteral("led_covers"))) {
        for (const QJsonValue& v : o.value(QStringLiteral("led_covers")).toArray())
            rec->led_covers.append(PicturePath(rec->id, v));
        rec->cover_rects = ReadRects(o.value(QStringLiteral("cover_rects")));
    }
    if (o.contains(QStringLiteral("dock_led_covers"))) {
        for (const QJsonValue& v : o.value(QStringLiteral("dock_led_covers")).toArray())
            rec->dock_led_covers.append(PicturePath(rec->id, v));
        rec->dock_cover_rects = ReadRects(o.value(QStringLiteral("dock_cover_rects")));
    }

    const auto flag = [&o](const char* key) { return o.value(QLatin1String(key)).toBool(); };
    const auto optionalFlag = [&o](const char* key, bool& field) {
        if (o.contains(QLatin1String(key)))
            field = o.value(QLatin1String(key)).toBool();
    };
    optionalFlag("support_dongle_firmware_upgrade_by_jl_disk", rec->support_dongle_firmware_upgrade_by_jl_disk);
    optionalFlag("support_device_firmware_upgrade_by_jl_disk", rec->support_device_firmware_upgrade_by_jl_disk);
    optionalFlag("support_dongle_firmware_upgrade_by_jl_backup", rec->support_dongle_firmware_upgrade_by_jl_backup);
    optionalFlag("support_device_firmware_upgrade_by_jl_backup", rec->support_device_firmware_upgrade_by_jl_backup);
    optionalFlag("support_double_firmware_upgrade_by_jl_backup", rec->support_double_firmware_upgrade_by_jl_backup);
    optionalFlag("support_repair_dongle", rec->support_repair_dongle);
    rec->support_battery = flag("support_battery");
    rec->support_20kFPS = flag("support_20kFPS");
    rec->support_tuningMode = flag("support_tuningMode");
    rec->hid_tws = flag("hid_tws");
    rec->dock_led = flag("dock_led");
    rec->show_all_led_in_dockview = flag("show_all_led_in_dockview");
    rec->support_box_battery = flag("support_box_battery");
    rec->led_check_battery = flag("led_check_battery");
    rec->sync_notice_volume = flag("sync_notice_volume");
    rec->sync_scene_mode = flag("sync_scene_mode");

    const QJsonObject api = o.value(QStringLiteral("api")).toObject();
    rec->provider = api.value(QStringLiteral("provider")).toString();
    if (rec->provider == QLatin1String("thx")) {
        rec->product_id_thx = api.value(QStringLiteral("product_id_thx")).toString();
        rec->endpoint_id_render_thx = api.value(QStringLiteral("endpoint_id_render_thx")).toString();
        rec->endpoint_id_capture_thx = api.value(QStringLiteral("endpoint_id_capture_thx")).toString();
    } else if (rec->provider == QLatin1String("c_media") || rec->provider == QLatin1String("cm_xear")) {
        rec->guid_c_media = QUuid::fromString(api.value(QStringLiteral("guid_c_media")).toString());
    } else {
        rec->guid_c_media = QUuid();
        rec->product_id_thx.clear();
        rec->endpoint_id_render_thx.clear();
        rec->endpoint_id_capture_thx.clear();
    }

    if (o.contains(QStringLiteral("resource_version")))
        rec->resource_version = o.value(QStringLiteral("resource_version")).toInt();

    if (o.contains(QStringLiteral("light")) && !ReadLight(o.value(QStringLiteral("light")).toObject(), rec->light))
        return QStringLiteral("Invalid light mode in file: %1").arg(fileName);
    if (o.contains(QStringLiteral("dock_light"))
        && !ReadLight(o.value(QStringLiteral("dock_light")).toObject(), rec->dock_light))
        return QStringLiteral("Invalid light mode in file: %1").arg(fileName);

    if (o.contains(QStringLiteral("capabilities"))) {
        const QJsonObject caps = o.value(QStringLiteral("capabilities")).toObject();
        for (auto it = caps.begin(); it != caps.end(); ++it)
            rec->capabilities.insert(it.key(), it.value().toBool());
    }
    return QString();
}

// The first key whose value has a type the loaders cannot use, empty when there is none. Absent
// keys are fine; a present one must be what its reader expects.
QString DeviceMgr::WrongDescriptorType(const QJsonObject& o)
{
    const QJsonValue name = o.value(QStringLiteral("displayName"));
    if (!name.isUndefined() && (!name.isString() || name.toString().size() > kMaxDisplayNameLength))
        return QStringLiteral("displayName");
    const QJsonValue api = o.value(QStringLiteral("api"));
    if (!api.isUndefined() && !api.isObject())
        return QStringLiteral("api");
    const QJsonValue infos = o.value(QStringLiteral("connect_infos"));
    if (infos.isUndefined())
        return QString();
    if (!infos.isArray())
        return QStringLiteral("connect_infos");
    for (const QJsonValue& info : infos.toArray()) {
        if (!info.isObject())
            return QStringLiteral("connect_infos");
        const QJsonValue hid = info.toObject().value(QStringLiteral("hid_infos"));
        if (hid.isUndefined())
            continue;
        if (!hid.isArray())
            return QStringLiteral("hid_infos");
        for (const QJsonValue& h : hid.toArray()) {
            if (!h.isObject())
                return QStringLiteral("hid_infos");
        }
    }
    return QString();
}

// Stands at an index whose descriptor was rejected before its connecter existed, and answers
// every index outside the list: it never connects and names no resource folder of a real model.
std::shared_ptr<DeviceMgr::DeviceIdInfo> DeviceMgr::MakePlaceholderRecord(int index)
{
    auto rec = std::make_shared<DeviceIdInfo>();
    rec->id = QStringLiteral("device_unknown");
    rec->displayName = QStringLiteral("Unknown Device");
    rec->category = kCategoryUnknown;
    rec->connecter = std::make_shared<DeviceConnecter>(this, index, QJsonObject());
    return rec;
}

void DeviceMgr::AdoptConnecterSignals(DeviceConnecter& connecter)
{
    // Direct: observers see each emission where and when the connecter makes it.
    connect(&connecter, &DeviceConnecter::deviceOnlineChanged, this, &DeviceMgr::deviceOnlineChanged,
            Qt::DirectConnection);
    connect(&connecter, &DeviceConnecter::deviceConnectedChanged, this, &DeviceMgr::deviceConnectedChanged,
            Qt::DirectConnection);
    connect(&connecter, &DeviceConnecter::firmwareVersionUpdate, this, &DeviceMgr::firmwareVersionUpdate,
            Qt::DirectConnection);
    connect(&connecter, &DeviceConnecter::driverStateChanged, this, &DeviceMgr::driverStateChanged,
            Qt::DirectConnection);
}

bool DeviceMgr::IsValidIndex(int deviceIndex) const
{
    return deviceIndex >= 0 && deviceIndex < static_cast<int>(m_devices.size());
}

std::shared_ptr<DeviceMgr::DeviceIdInfo> DeviceMgr::GetDevice(int deviceIndex) const
{
    return IsValidIndex(deviceIndex) ? m_devices[deviceIndex] : m_unknownDevice;
}

int DeviceMgr::GetDeviceCount() const { return static_cast<int>(m_devices.size()); }

QString DeviceMgr::GetDisplayName(int deviceIndex) const
{
    if (deviceIndex == -1)
        return QStringLiteral("Any Device");
    if (!IsValidIndex(deviceIndex))
        return QStringLiteral("Unknown Device");
    return m_devices[deviceIndex]->displayName;
}

QString DeviceMgr::GetDeviceId(int deviceIndex) const
{
    if (deviceIndex == -1)
        return QStringLiteral("device_any");
    if (!IsValidIndex(deviceIndex))
        return QStringLiteral("device_unknown");
    return m_devices[deviceIndex]->id;
}

QString DeviceMgr::GetThumbnailPath(int deviceIndex) const
{
    return IsValidIndex(deviceIndex) ? m_devices[deviceIndex]->thumbnail : QString();
}

bool DeviceMgr::IsLightSupported(int deviceIndex) const { return !GetDevice(deviceIndex)->light.modes.empty(); }

bool DeviceMgr::GetCapability(int deviceIndex, const QString& key) const
{
    if (!IsValidIndex(deviceIndex))
        return false;
    return m_devices[deviceIndex]->capabilities.value(key, false);
}

int DeviceMgr::GetCategoryFromName(const QString& text)
{
    for (int i = 0; i < kCategoryUnknown; ++i) {
        if (text == QLatin1String(kCategoryKeys[i]))
            return i;
    }
    return kCategoryUnknown;
}

QString DeviceMgr::GetCategoryName(int category)
{
    if (category < 0 || category >= kCategoryUnknown)
        return tr("Unknown");
    return QCoreApplication::translate("DeviceMgr", kCategoryNames[category]);
}

int DeviceMgr::GetLightModeFromName(const QString& key)
{
    for (int i = 0; i < kLightModeCount; ++i) {
        if (key == QLatin1String(kLightModes[i].key))
            return i;
    }
    return -1;
}

QString DeviceMgr::GetLightModeName(int mode)
{
    if (mode < 0 || mode >= kLightModeCount)
        return QString();
    return QCoreApplication::translate("DeviceMgr", kLightModes[mode].displayName);
}

QString DeviceMgr::GetDockLightModeName(int mode)
{
    if (mode < 0 || mode >= kLightModeCount || !kLightModes[mode].dockName)
        return QString();
    return QCoreApplication::translate("DeviceMgr", kLightModes[mode].dockName);
}

bool DeviceMgr::IsDeviceOnline(int deviceIndex) const
{
    return GetDevice(deviceIndex)->connecter->GetConnectState() != kDeviceNotConnected;
}

bool DeviceMgr::IsDeviceConnected(int deviceIndex) const
{
    return GetDevice(deviceIndex)->connecter->GetConnectState() == kDeviceConnected;
}

int DeviceMgr::GetConnectFailReason(int deviceIndex) const
{
    return GetDevice(deviceIndex)->connecter->GetFailReason();
}

HidDevID DeviceMgr::GetHidDevID(int deviceIndex, const QString& hidName) const
{
    return GetDevice(deviceIndex)->connecter->GetHidDevID(hidName);
}

bool DeviceMgr::ScanDevices() { return HIDMgr::Instance().CheckDeviceChanges(); }

void DeviceMgr::DownloadResource(int deviceIndex)
{
    if (IsValidIndex(deviceIndex))
        EnqueueResourceDownload(deviceIndex);
}

void DeviceMgr::OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state)
{
    if (!IsValidIndex(deviceIndex))
        return;
    // Until its package check is in, the device counts as without resources: its reaction waits.
    if (const auto it = m_checkingAtStart.find(deviceIndex); it != m_checkingAtStart.end()) {
        it->second = state;
        return;
    }
    const auto& rec = m_devices[deviceIndex];
    if (rec->resourceComplete) {
        if (state == kDeviceConnected && !rec->drivers.empty())
            StartDriverInstall(deviceIndex, false);
    } else if (state == kDeviceNotConnected) {
        CancelResourceDownload(deviceIndex);
    } else if (rec->resourceState == kResourceIdle) {
        EnqueueResourceDownload(deviceIndex);
    }
}

void DeviceMgr::OnResourceStateChanged(int deviceIndex)
{
    if (!IsValidIndex(deviceIndex))
        return;
    const auto& rec = m_devices[deviceIndex];
    if (rec->resourceComplete && rec->connecter->IsConnected() && !rec->drivers.empty())
        StartDriverInstall(deviceIndex, false);
}

bool DeviceMgr::ApplyConfig(const QJsonObject& profile, int deviceIndex, bool withLighting)
{
    if (!IsValidIndex(deviceIndex))
        return true;
    const auto rec = m_devices[deviceIndex];
    if (rec->connecter->GetConnectState() != kDeviceConnected || GetDriverState(deviceIndex) != 3)
        return true;

    if ((rec->category == kCategoryHeadSet || rec->category == kCategorySpeaker) && TheHooks().audioStep
        && !TheHooks().audioStep(profile, deviceIndex, *rec))
        return false;
    if (withLighting && !rec->light.modes.empty() && TheHooks().lightingStep)
        TheHooks().lightingStep(profile, deviceIndex);
    if (rec->category == kCategoryMouse)
        ApplyMouseConfig(profile, deviceIndex);
    rec->connecter->ApplyConfig(profile);
    return true;
}

void DeviceMgr::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // A check under way ends at its next read, so the program's end never waits for a package.
    m_cancelChecks = true;
    StopResourceDownloader();
    WaitForVerifications();
    EndDriverInstalls();
    HIDMgr::Instance().Shutdown(); // no read may be running when the library goes
    HIDMgr::Instance().ExitHidLibrary();
}
