#include "lighting/LedEndpoint.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "device/UserNotifier.h"
#include "lighting/LedCacheFile.h"
#include "platform/ResourcePackage.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
int g_animationIntervalMs = 25;
constexpr int kCacheSaveDelayMs = 300;

std::shared_ptr<DeviceMgr::DeviceIdInfo> Record(int deviceIndex)
{
    return DeviceMgr::Instance()->GetDevice(deviceIndex);
}

// A cover of the package: read through the careful reader, never by a name handed to Qt (a FIFO
// there would hold the window); one that cannot be read is an empty picture.
QPixmap CoverPicture(const QString& file)
{
    QPixmap picture;
    const platform::FileRead read = platform::ReadRegularFile(file, platform::kMaxPictureBytes);
    if (read.ok())
        picture.loadFromData(read.bytes);
    else if (read.result != platform::FileRead::Missing)
        LOG(WARNING) << "Lighting cover " << file << " not shown: " << read.error;
    return picture;
}

void LoadImages(const QList<QString>& files, QList<QPixmap*>& images, QList<QPixmap*>& masks)
{
    for (const QString& file : files) {
        const QPixmap picture = CoverPicture(file);
        images.append(new QPixmap(picture));
        masks.append(new QPixmap(picture));
    }
}

void ReloadImages(const QList<QString>& files, QList<QPixmap*>& images, QList<QPixmap*>& masks)
{
    // Views hold pointers to these pictures: replace the contents, never the objects.
    const qsizetype n = std::min({files.size(), images.size(), masks.size()});
    for (qsizetype j = 0; j < n; ++j) {
        const QPixmap picture = CoverPicture(files[j]);
        *images[j] = picture;
        *masks[j] = picture;
    }
}

const LedConfig* FindMode(const std::vector<LedConfig>& cache, int mode)
{
    for (const LedConfig& cfg : cache) {
        if (cfg.Mode == mode)
            return &cfg;
    }
    return nullptr;
}

LedConfig* FindMode(std::vector<LedConfig>& cache, int mode)
{
    for (LedConfig& cfg : cache) {
        if (cfg.Mode == mode)
            return &cfg;
    }
    return nullptr;
}

LedPreviewFactory& PreviewFactory()
{
    static LedPreviewFactory factory;
    return factory;
}

} // namespace

void SetLedPreviewFactory(LedPreviewFactory factory) { PreviewFactory() = std::move(factory); }

int LedEndpoint::AnimationIntervalMs() { return g_animationIntervalMs; }
void LedEndpoint::SetAnimationIntervalMs(int ms) { g_animationIntervalMs = std::max(1, ms); }

LedEndpoint::LedEndpoint(QObject* parent, int index) : QObject(parent), deviceIndex(index)
{
    qRegisterMetaType<LedConfig>("LedConfig");
    const auto rec = Record(deviceIndex);
    const QString folder = g_appDataDir + QStringLiteral("/DeviceProperties/");
    MakeFolderPrivate(folder);
    cacheFilePath = folder + QStringLiteral("LedCache_") + rec->id + QStringLiteral(".json");

    LoadImages(rec->led_covers, ledPixmaps, ledMasks);
    LoadImages(rec->dock_led_covers, dockLedPixmaps, dockLedMasks);
    ledRects = rec->cover_rects;
    dockLedRects = rec->dock_cover_rects;

    animationTimer = new QTimer(this);
    animationTimer->setInterval(g_animationIntervalMs);
    connect(animationTimer, &QTimer::timeout, this, [this] {
        if (!ShownOnScreen(kShowsLeds))
            RefreshAnimationTimers(); // minimised or scrolled away: rests until a picture is painted again
        else if (currentConfig.Mode != -1 && currentConfig.Mode != 0)
            UpdateVisibleViews();
    });
    dockAnimationTimer = new QTimer(this);
    dockAnimationTimer->setInterval(g_animationIntervalMs);
    connect(dockAnimationTimer, &QTimer::timeout, this, [this] {
        if (!ShownOnScreen(kShowsDockLeds))
            RefreshAnimationTimers();
        else if (currentDockConfig.Mode != -1 && currentDockConfig.Mode != 0)
            UpdateVisibleDockViews();
    });

    animationClock = std::make_unique<QElapsedTimer>();

    connect(this, &LedEndpoint::UpdateConfig_Thread, this, &LedEndpoint::OnConfigFromDevice, Qt::QueuedConnection);
    connect(this, &LedEndpoint::UpdateConfigDock_Thread, this, &LedEndpoint::OnDockConfigFromDevice,
            Qt::QueuedConnection);
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceResourceStateChanged, this, [this](int index) {
        if (index != deviceIndex || !Record(deviceIndex)->resourceComplete)
            return;
        LoadPreviewImages();
        // The pictures come afresh from the package: they show the lighting the endpoint holds,
        // as its pages do, not the package's plain covers.
        UpdateAllViews();
        UpdateAllDockViews();
        RefreshAnimationTimers();
    });
    if (rec->led_check_battery && rec->connecter)
        connect(rec->connecter.get(), &DeviceConnecter::batteryUpdate, this, &LedEndpoint::onBatteryChange);

    animationClock->start();

    // Changes in a row (a colour dragged) make one write.
    m_cacheSave.setSingleShot(true);
    m_cacheSave.setInterval(kCacheSaveDelayMs);
    connect(&m_cacheSave, &QTimer::timeout, this, [this] { SaveCache(); });
    unsaved::Register(
        this, [this] { return RetryCache(); }, [this] { m_cacheUnsaved = false; });
}

LedEndpoint::~LedEndpoint()
{
    m_ending = true; // the log says what fails now: no box
    SaveCache();
    // A picture still shown would paint freed images: it keeps its place but shows nothing.
    for (LedPreview* view : std::as_const(views)) {
        disconnect(view->Object(), nullptr, this, nullptr);
        view->DetachLeds();
    }
    views.clear();
    for (QList<QPixmap*>* list : {&ledPixmaps, &ledMasks, &dockLedPixmaps, &dockLedMasks}) {
        qDeleteAll(*list);
        list->clear();
    }
}

void LedEndpoint::LoadPreviewImages()
{
    const auto rec = Record(deviceIndex);
    if (!rec->resourceComplete)
        return;
    ReloadImages(rec->led_covers, ledPixmaps, ledMasks);
    ReloadImages(rec->dock_led_covers, dockLedPixmaps, dockLedMasks);
}

bool LedEndpoint::ReadLedCfgFromDevice() { return false; }
bool LedEndpoint::ReadLedDockCfgFromDevice() { return false; }
bool LedEndpoint::WriteLedDockCfgToDevice(const LedConfig&) { return false; }
bool LedEndpoint::HandleHidData(HidDevID, const std::vector<uchar>&) { return false; }
bool LedEndpoint::HandleDockHidData(HidDevID, const std::vector<uchar>&) { return false; }

void LedEndpoint::UpdateAllViews()
{
    for (LedPreview* view : std::as_const(views))
        view->UpdateLeds();
}

void LedEndpoint::UpdateVisibleViews()
{
    for (LedPreview* view : std::as_const(views)) {
        if (view->IsShownOnScreen())
            view->UpdateLeds();
    }
}

void LedEndpoint::UpdateAllDockViews() { LedEndpoint::UpdateAllViews(); }
void LedEndpoint::UpdateVisibleDockViews() { LedEndpoint::UpdateVisibleViews(); }

bool LedEndpoint::HasDockLed() const { return Record(deviceIndex)->dock_led; }
bool LedEndpoint::CheckBattery() const { return Record(deviceIndex)->led_check_battery; }

bool LedEndpoint::DockIsWireless() const
{
    const auto rec = Record(deviceIndex);
    return rec->dock_led && rec->connecter && rec->connecter->IsCurrentWireless();
}

std::vector<int> LedEndpoint::DefaultColors() const { return Record(deviceIndex)->light.default_colors; }

bool LedEndpoint::ModePicksColor(int mode) const
{
    const auto& modes = Record(deviceIndex)->light.modes;
    return std::any_of(modes.begin(), modes.end(),
                       [mode](const LightModeInfo& m) { return m.mode == mode && m.pick_color; });
}

HidDevID LedEndpoint::HidId(const QString& name) const { return DeviceMgr::Instance()->GetHidDevID(deviceIndex, name); }

bool LedEndpoint::PageOffersMode(int mode, bool dock) const
{
    const auto rec = Record(deviceIndex);
    const std::vector<LightModeInfo>& modes = (dock ? rec->dock_light : rec->light).modes;
    return modes.empty()
           || std::any_of(modes.begin(), modes.end(), [mode](const LightModeInfo& m) { return m.mode == mode; });
}

bool LedEndpoint::LoadCache(const QJsonObject* startProfile)
{
    LedCacheContents c;
    const bool dock = DockIsWireless();
    if (ReadLedCacheFile(cacheFilePath, c)) {
        // A mode the page does not offer is nobody's setting (an older run stored the state an
        // endpoint starts with, before any answer): the profile's lighting or the device's
        // answer takes its place.
        const auto offered = [this](bool dockLight, bool& has, const LedConfig& cfg) {
            if (!has || PageOffersMode(cfg.Mode, dockLight))
                return;
            has = false;
            LOG(WARNING) << "LED cache " << cacheFilePath << ": mode " << cfg.Mode << " of the "
                         << (dockLight ? "dock light" : "light") << " is none of the device's effects; not used";
        };
        offered(false, c.hasCurrent, c.current);
        if (dock)
            offered(true, c.hasDockCurrent, c.dockCurrent);
        if (c.hasCurrent) {
            const QString name = currentConfig.ColorName;
            currentConfig = c.current;
            currentConfig.ColorName = name;
            m_lightingKnown = true;
        }
        if (c.hasCache) {
            configCache = c.cache;
            if (CheckBattery()) {
                for (LedConfig& cfg : configCache)
                    cfg.LedOn = true;
            }
        }
        if (c.hasCurrent || (dock && c.hasDockCurrent))
            m_setLighting = true;
        if (dock) {
            if (c.hasDockCurrent) {
                const QString name = currentDockConfig.ColorName;
                currentDockConfig = c.dockCurrent;
                currentDockConfig.ColorName = name;
                m_dockLightingKnown = true;
            }
            if (c.hasDockCache)
                dockConfigCache = c.dockCache;
        }
    }
    // Nothing stored: the profile's lighting is written, and a read-back would only bring the
    // state it replaces after it.
    const bool fromProfile = startProfile && !m_setLighting;
    if (fromProfile)
        ReadLedCfgFromProfile(*startProfile);
    // The pictures and open pages show the stored lighting from here on: a device that is read
    // may never answer, and one that is written may refuse. Its answer replaces it.
    UpdateAllViews();
    emit UpdateConfig(currentConfig);
    if (dock) {
        UpdateAllDockViews();
        emit UpdateDockConfig(currentDockConfig);
    }
    if (!fromProfile && !readFromDeviceOnLoad) {
        m_loadingCache = true;
        WriteLedCfgToDevice(currentConfig);
        if (dock)
            WriteLedDockCfgToDevice(currentDockConfig);
        m_loadingCache = false;
    } else if (!fromProfile) {
        ReadLedCfgFromDevice();
        if (dock)
            ReadLedDockCfgFromDevice();
    }
    RefreshAnimationTimers();
    return fromProfile;
}

void LedEndpoint::CacheChanged()
{
    if (!m_cacheSave.isActive())
        m_cacheSave.start();
}

QStringList LedEndpoint::RetryCache()
{
    if (m_cacheSave.isActive() || m_cacheUnsaved)
        SaveCache();
    if (!m_cacheUnsaved)
        return {};
    const auto rec = Record(deviceIndex);
    return {tr("lighting of %1: %2")
                .arg(rec && !rec->displayName.isEmpty() ? rec->displayName
                     : rec                              ? rec->id
                                                        : QString(),
                     QDir::toNativeSeparators(m_cacheWhy))};
}

bool LedEndpoint::SaveCache()
{
    m_cacheSave.stop();
    const bool withDock = HasDockLed();
    const bool dockKnown = withDock && m_dockLightingKnown;
    // Nothing known in this run: the file stays as it is, and a model never seen gets none.
    if (!m_lightingKnown && !dockKnown)
        return true;
    // A data folder refused to the program is not written this run, as the start told; the
    // devices keep their lighting.
    if (DataFolderRefused())
        return true;
    LedCacheContents out;
    out.hasCurrent = out.hasCache = m_lightingKnown;
    out.current = currentConfig;
    out.cache = configCache;
    out.hasDockCurrent = out.hasDockCache = dockKnown;
    out.dockCurrent = currentDockConfig;
    out.dockCache = dockConfigCache;
    // A light not known in this run keeps the file's values; without any it is left out.
    if (!m_lightingKnown || (withDock && !dockKnown)) {
        LedCacheContents stored;
        if (ReadLedCacheFile(cacheFilePath, stored)) {
            if (!m_lightingKnown) {
                out.hasCurrent = stored.hasCurrent;
                out.current = stored.current;
                out.hasCache = stored.hasCache;
                out.cache = stored.cache;
            }
            if (withDock && !dockKnown) {
                out.hasDockCurrent = stored.hasDockCurrent;
                out.dockCurrent = stored.dockCurrent;
                out.hasDockCache = stored.hasDockCache;
                out.dockCache = stored.dockCache;
            }
        }
    }
    QString error;
    if (platform::WriteFileAtomically(cacheFilePath, SerializeLedCache(out, withDock), 0600, &error, kLedCacheLinks)) {
        if (std::exchange(m_cacheUnsaved, false))
            LOG(INFO) << "LED cache " << cacheFilePath << " saved after all";
        return true;
    }
    LOG(WARNING) << "LED cache not saved: " << error;
    m_cacheUnsaved = true;
    m_cacheWhy = error;
    if (m_ending)
        return false;
    m_cacheRetries.Start();
    // Once per run for every device: the next failures have the same cause.
    static bool told = false;
    if (!std::exchange(told, true))
        TellUser({tr("Warning"),
                  tr("The lighting settings could not be saved: %1. ARVELO keeps trying and asks before it quits.")
                      .arg(QDir::toNativeSeparators(error)),
                  tr("OK"), QString(), 1, 1});
    return false;
}

bool LedEndpoint::WriteLedCfgToProfile(QJsonObject& profile)
{
    LedConfigToProfile(currentConfig, QString(), profile);
    if (HasDockLed())
        LedConfigToProfile(currentDockConfig, QStringLiteral("dock_"), profile);
    return true;
}

bool LedEndpoint::ReadLedCfgFromProfile(const QJsonObject& profile)
{
    const auto rec = Record(deviceIndex);
    LedConfig main = LedConfigFromProfile(profile, QString());
    if (rec->led_check_battery && rec->connecter && rec->connecter->GetBatteryLevel() <= 10)
        main.LedOn = false;
    const bool dock = rec->dock_led;
    const LedConfig dockCfg = dock ? LedConfigFromProfile(profile, QStringLiteral("dock_")) : LedConfig();
    if (profile.value("ledCfgs").isArray())
        MergeModeSettings(profile.value("ledCfgs").toArray(), configCache);
    if (profile.value("dockLedCfgs").isArray())
        MergeModeSettings(profile.value("dockLedCfgs").toArray(), dockConfigCache);
    WriteLedCfgToDevice(main);
    emit UpdateConfig(currentConfig);
    if (DockIsWireless()) {
        WriteLedDockCfgToDevice(dockCfg);
        emit UpdateDockConfig(dockCfg);
    }
    return true;
}

bool LedEndpoint::FindCachedConfig(int mode, LedConfig& out) const
{
    const LedConfig* cfg = FindMode(configCache, mode);
    if (cfg)
        out = *cfg;
    return cfg != nullptr;
}

bool LedEndpoint::FindCachedDockConfig(int mode, LedConfig& out) const
{
    const LedConfig* cfg = FindMode(dockConfigCache, mode);
    if (cfg)
        out = *cfg;
    return cfg != nullptr;
}

void LedEndpoint::SetCurrentConfig(const LedConfig& cfg)
{
    currentConfig = cfg;
    m_lightingKnown = true;
    if (!m_loadingCache)
        m_setLighting = true;
    if (LedConfig* entry = FindMode(configCache, cfg.Mode)) {
        const bool keptOn = entry->LedOn;
        *entry = cfg;
        if (CheckBattery())
            entry->LedOn = keptOn;
    }
    CacheChanged();
    UpdateAllViews();
    RefreshAnimationTimers();
}

void LedEndpoint::SetCurrentDockConfig(const LedConfig& cfg)
{
    currentDockConfig = cfg;
    m_dockLightingKnown = true;
    if (!m_loadingCache)
        m_setLighting = true;
    if (LedConfig* entry = FindMode(dockConfigCache, cfg.Mode))
        *entry = cfg;
    CacheChanged();
    UpdateAllDockViews();
    RefreshAnimationTimers();
}

void LedEndpoint::onBatteryChange()
{
    const auto rec = Record(deviceIndex);
    if (!rec->led_check_battery || !currentConfig.LedOn || !rec->connecter)
        return;
    // An unknown level (-1) counts as low as well.
    if (rec->connecter->GetConnectState() != kDeviceConnected || rec->connecter->GetBatteryLevel() > 10)
        return;
    currentConfig.LedOn = false;
    CacheChanged();
    UpdateAllViews();
    RefreshAnimationTimers();
    emit UpdateConfig(currentConfig);
}

void LedEndpoint::OnConfigFromDevice(const LedConfig& cfg)
{
    currentConfig = cfg;
    m_lightingKnown = true;
    CacheChanged();
    UpdateAllViews();
    RefreshAnimationTimers();
    emit UpdateConfig(currentConfig);
}

void LedEndpoint::OnDockConfigFromDevice(const LedConfig& cfg)
{
    currentDockConfig = cfg;
    m_dockLightingKnown = true;
    CacheChanged();
    UpdateAllDockViews();
    RefreshAnimationTimers();
    emit UpdateDockConfig(currentDockConfig);
}

bool LedEndpoint::AnyViewVisible() const
{
    return std::any_of(views.begin(), views.end(), [](const LedPreview* v) { return v->IsShownOnScreen(); });
}

void LedEndpoint::ApplyMask(QPixmap* image, const QPixmap* mask)
{
    if (!image || !mask || image->isNull())
        return;
    QPainter p(image);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(image->rect(), *mask);
}

void LedEndpoint::FillImage(QPixmap* image, const QColor& color)
{
    if (!image || image->isNull())
        return;
    // QPixmap::fill with an opaque colour drops the alpha channel the mask is applied to.
    QPainter p(image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(image->rect(), color);
}

void LedEndpoint::PaintMasked(QPixmap* image, const QPixmap* mask, const QColor& color)
{
    if (!image || image->isNull())
        return;
    // Most ticks of a slow effect paint the colour of the tick before: the image is left as it
    // is, so its picture is not repainted either.
    struct Painted {
        qint64 imageKey;
        qint64 maskKey;
        QRgb color;
    };
    static QHash<const QPixmap*, Painted> painted;
    const qint64 maskKey = mask ? mask->cacheKey() : 0;
    const auto last = painted.constFind(image);
    if (last != painted.cend() && last->imageKey == image->cacheKey() && last->maskKey == maskKey
        && last->color == color.rgba())
        return;
    FillImage(image, color);
    ApplyMask(image, mask);
    painted.insert(image, Painted{image->cacheKey(), maskKey, color.rgba()});
}

LedPreview* LedEndpoint::MakePreview(QWidget* parent, const QString& imagePath, const QList<QPixmap*>& pixmaps,
                                     const QList<QRectF>& rects) const
{
    if (!PreviewFactory()) {
        LOG(WARNING) << "No LED picture for device " << deviceIndex << ": the user interface set no picture factory";
        return nullptr;
    }
    return PreviewFactory()(parent, imagePath, pixmaps, rects, deviceIndex);
}

DevImageView* LedEndpoint::AddView(LedPreview* view, int shows)
{
    if (!view)
        return nullptr;
    connect(view->Object(), &QObject::destroyed, this, [this, view] {
        views.removeAll(view);
        m_viewShows.remove(view);
        RefreshAnimationTimers();
    });
    view->Object()->installEventFilter(this);
    views.append(view);
    m_viewShows.insert(view, shows);
    RefreshAnimationTimers();
    return view->View();
}

bool LedEndpoint::ShownOnScreen(int shows) const
{
    return std::any_of(views.begin(), views.end(), [this, shows](const LedPreview* v) {
        return (m_viewShows.value(v) & shows) != 0 && v->IsShownOnScreen();
    });
}

bool LedEndpoint::eventFilter(QObject* watched, QEvent* event)
{
    const auto shown = std::find_if(views.cbegin(), views.cend(),
                                    [watched](LedPreview* v) { return v->Object() == watched; });
    const bool picture = shown != views.cend();
    switch (event->type()) {
    case QEvent::Show:
        // Its window tells when it is minimised and restored.
        if (picture) {
            if (QObject* window = (*shown)->OwnWindow())
                window->installEventFilter(this);
        }
        [[fallthrough]];
    case QEvent::Hide: // later: a picture being destroyed is hidden on its way out
    case QEvent::WindowStateChange:
        QMetaObject::invokeMethod(this, &LedEndpoint::RefreshAnimationTimers, Qt::QueuedConnection);
        break;
    case QEvent::Paint:
        // A picture scrolled back into sight is painted again: a tick that rested starts then.
        if (picture) {
            const int shows = m_viewShows.value(*shown);
            if (((shows & kShowsLeds) && Animates(currentConfig) && !animationTimer->isActive())
                || ((shows & kShowsDockLeds) && DockAnimates(currentDockConfig) && !dockAnimationTimer->isActive()))
                QMetaObject::invokeMethod(this, &LedEndpoint::RefreshAnimationTimers, Qt::QueuedConnection);
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool LedEndpoint::IsAnimating() const { return animationTimer->isActive(); }
bool LedEndpoint::IsDockAnimating() const { return dockAnimationTimer->isActive(); }

bool LedEndpoint::Animates(const LedConfig& cfg) const { return cfg.Mode != -1 && cfg.Mode != 0; }
bool LedEndpoint::DockAnimates(const LedConfig& cfg) const { return Animates(cfg); }

void LedEndpoint::RefreshAnimationTimers()
{
    // A tick runs only for images a picture on screen shows: the card of a dock shows the dock's
    // light, so the headset's effect costs nothing there.
    auto set = [](QTimer* timer, bool run) {
        if (run && !timer->isActive()) {
            timer->start();
        } else if (!run && timer->isActive()) {
            timer->stop();
        }
    };
    set(animationTimer, Animates(currentConfig) && ShownOnScreen(kShowsLeds));
    set(dockAnimationTimer, DockAnimates(currentDockConfig) && ShownOnScreen(kShowsDockLeds));
}

DevImageView* LedEndpoint::CreatePageImageView(QWidget* parent)
{
    const auto rec = Record(deviceIndex);
    if (!rec->dock_led)
        return AddView(MakePreview(parent, rec->thumbnail, ledPixmaps, ledRects), kShowsLeds);
    if (rec->show_all_led_in_dockview)
        return AddView(MakePreview(parent, rec->real_picture, ledPixmaps + dockLedPixmaps, ledRects + dockLedRects),
                       kShowsLeds | kShowsDockLeds);
    const DeviceConnecter* c = rec->connecter.get();
    if (c && !c->IsCurrentWireless() && c->IsWiredOnline())
        return AddView(MakePreview(parent, rec->real_picture, ledPixmaps, ledRects), kShowsLeds);
    return AddView(MakePreview(parent, rec->thumbnail, dockLedPixmaps, dockLedRects), kShowsDockLeds);
}

DevImageView* LedEndpoint::CreateLightPageImageView(QWidget* parent)
{
    const auto rec = Record(deviceIndex);
    if (rec->dock_led && !rec->show_all_led_in_dockview)
        return AddView(MakePreview(parent, rec->real_picture, ledPixmaps, ledRects), kShowsLeds);
    return CreatePageImageView(parent);
}

DevImageView* LedEndpoint::CreateCardImageView(QWidget* parent)
{
    const auto rec = Record(deviceIndex);
    if (!rec->dock_led)
        return AddView(MakePreview(parent, rec->thumbnail, ledPixmaps, ledRects), kShowsLeds);
    if (rec->show_all_led_in_dockview)
        return AddView(MakePreview(parent, rec->real_picture, ledPixmaps + dockLedPixmaps, ledRects + dockLedRects),
                       kShowsLeds | kShowsDockLeds);
    return AddView(MakePreview(parent, rec->thumbnail, dockLedPixmaps, dockLedRects), kShowsDockLeds);
}
