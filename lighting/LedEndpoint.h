#pragma once
#include "common/UnsavedUserData.h"
#include "lighting/LedConfig.h"
#include "lighting/LedPreview.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class DevImageView;
class QEvent;
class QTimer;
class QWidget;

using HidDevID = int;

// The lighting side of one device model: current and per-mode configurations (and the dock's),
// the LED cache file, the preview images and their animation ticks. Per-model subclasses talk
// to the device.
class LedEndpoint : public QObject {
    Q_OBJECT
public:
    LedEndpoint(QObject* parent, int deviceIndex);
    ~LedEndpoint() override;

    virtual void LoadPreviewImages();
    virtual bool ReadLedCfgFromDevice();
    virtual bool ReadLedDockCfgFromDevice();
    virtual bool WriteLedCfgToDevice(const LedConfig& cfg) = 0;
    virtual bool WriteLedDockCfgToDevice(const LedConfig& cfg);
    // true when the report was this endpoint's and has been consumed.
    virtual bool HandleHidData(HidDevID id, const std::vector<uchar>& data);
    virtual bool HandleDockHidData(HidDevID id, const std::vector<uchar>& data);
    virtual void UpdateAllViews();
    virtual void UpdateVisibleViews();
    virtual void UpdateAllDockViews();
    virtual void UpdateVisibleDockViews();

    // The cache file: read on connection (then the device is written or read), written shortly
    // after the lighting changes, on disconnection and at shutdown. A failed save is held: tried
    // again with a growing wait, and named in the quit question (unsaved::RetryAll), which saves
    // what is still pending first. Only a light whose state is known is written (read from the
    // file or the device, or taken by the device): a model never connected, or one that never
    // answered nor took a setting, gets no file. A stored mode the device's page does not offer
    // is not taken. A failed save keeps the old file (false, logged).
    // With a start profile, a device whose lighting the file does not hold (a first start) takes
    // that profile's instead of being read or written the defaults: true then.
    bool LoadCache(const QJsonObject* startProfile = nullptr);
    bool SaveCache();

    bool WriteLedCfgToProfile(QJsonObject& profile);
    bool ReadLedCfgFromProfile(const QJsonObject& profile);

    // The lighting came from the cache file or was set in this run (pages, the lighting group, a
    // profile): opening the device's view then keeps it rather than a profile saved before.
    bool HoldsSetLighting() const { return m_setLighting; }

    bool FindCachedConfig(int mode, LedConfig& out) const;
    bool FindCachedDockConfig(int mode, LedConfig& out) const;
    // Called once the device accepted cfg.
    void SetCurrentConfig(const LedConfig& cfg);
    void SetCurrentDockConfig(const LedConfig& cfg);

    // Preview pictures of the device (widgets that show the endpoint's images; the caller owns them).
    DevImageView* CreatePageImageView(QWidget* parent);
    DevImageView* CreateCardImageView(QWidget* parent);
    // The picture of the lighting page: the device's own LEDs, also while a dock headset is
    // connected through its dock (the dock lighting page shows the dock's).
    DevImageView* CreateLightPageImageView(QWidget* parent);

    int DeviceIndex() const { return deviceIndex; }
    const LedConfig& CurrentConfig() const { return currentConfig; }
    const LedConfig& CurrentDockConfig() const { return currentDockConfig; }
    const std::vector<LedConfig>& ConfigCache() const { return configCache; }
    const std::vector<LedConfig>& DockConfigCache() const { return dockConfigCache; }
    QString CacheFilePath() const { return cacheFilePath; }
    const QList<QPixmap*>& LedPixmaps() const { return ledPixmaps; }
    const QList<QPixmap*>& DockLedPixmaps() const { return dockLedPixmaps; }
    const QList<LedPreview*>& Views() const { return views; }
    bool IsAnimating() const;
    bool IsDockAnimating() const;
    // Whether a picture in this configuration changes from tick to tick (a tick runs for it);
    // the second for the dock's pictures.
    virtual bool Animates(const LedConfig& cfg) const;
    virtual bool DockAnimates(const LedConfig& cfg) const;

    // A window that shows pictures came into sight or went out of it: the ticks follow at once,
    // with no paint of a picture needed to wake them.
    void PicturesSightChanged() { RefreshAnimationTimers(); }

    // The preview tick, 25 ms as shipped; tests may change it before endpoints are made.
    static int AnimationIntervalMs();
    static void SetAnimationIntervalMs(int ms);

public slots:
    void onBatteryChange();

signals:
    void UpdateConfig(LedConfig cfg);
    void UpdateDockConfig(LedConfig cfg);
    void UpdateConfig_Thread(LedConfig cfg);
    void UpdateConfigDock_Thread(LedConfig cfg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The ticks run only while a picture shows an animated mode.
    void RefreshAnimationTimers();

    // Shared by the subclasses' previews: a picture is on screen (LedPreview::IsShownOnScreen).
    bool AnyViewVisible() const;
    // Fills the picture with `color` (ARGB) and keeps it only where the mask is opaque.
    static void PaintMasked(QPixmap* image, const QPixmap* mask, const QColor& color);
    // Fills the whole picture, keeping its alpha channel.
    static void FillImage(QPixmap* image, const QColor& color);
    // Masks what was drawn on the image.
    static void ApplyMask(QPixmap* image, const QPixmap* mask);
    // The device's main-light default colours (empty without a record).
    std::vector<int> DefaultColors() const;
    // The descriptor's "light" entry for mode lets the user pick its colour.
    bool ModePicksColor(int mode) const;
    bool HasDockLed() const;
    bool CheckBattery() const;
    bool DockIsWireless() const;
    // The HID interface of the device's current connection by name ("" the first).
    HidDevID HidId(const QString& name) const;

    LedConfig currentConfig;
    LedConfig currentDockConfig;
    std::vector<LedConfig> configCache;
    std::vector<LedConfig> dockConfigCache;
    int deviceIndex = -1;
    QString cacheFilePath;
    bool readFromDeviceOnLoad = false;
    QList<QPixmap*> ledPixmaps;
    QList<QPixmap*> ledMasks;
    QList<QRectF> ledRects;
    QList<QPixmap*> dockLedPixmaps;
    QList<QPixmap*> dockLedMasks;
    QList<QRectF> dockLedRects;
    std::vector<int> fadeTable;
    std::unique_ptr<QElapsedTimer> animationClock;
    QTimer* animationTimer = nullptr;
    QTimer* dockAnimationTimer = nullptr;
    QList<LedPreview*> views;

private:
    // The descriptor lists the mode among the light's effects (the dock light's): its page can
    // show it. True when it lists none.
    bool PageOffersMode(int mode, bool dock) const;
    // What a picture shows: the device's LED images, the dock's, or both.
    enum Shows { kShowsLeds = 1, kShowsDockLeds = 2 };
    // Made by the user interface's factory; null, with a log line, without one.
    LedPreview* MakePreview(QWidget* parent, const QString& imagePath, const QList<QPixmap*>& pixmaps,
                            const QList<QRectF>& rects) const;
    DevImageView* AddView(LedPreview* view, int shows);
    // A picture on screen shows images of that kind: only then does its tick run.
    bool ShownOnScreen(int shows) const;
    void OnConfigFromDevice(const LedConfig& cfg);
    void OnDockConfigFromDevice(const LedConfig& cfg);

    // The light's state is known: the cache file held it, or the device reported it or took it.
    // Only a known light is written back; the file keeps what an unknown one had, so a run in
    // which the device never connected or never answered keeps the stored lighting.
    bool m_lightingKnown = false;
    bool m_dockLightingKnown = false;
    QHash<const LedPreview*, int> m_viewShows;
    bool m_setLighting = false;
    bool m_loadingCache = false; // the defaults written on connection are nobody's setting

    // The lighting changed: it is written once changes settle.
    void CacheChanged();
    // The quit question's retry: what is still not written.
    QStringList RetryCache();
    QTimer m_cacheSave;
    bool m_cacheUnsaved = false;
    QString m_cacheWhy;
    bool m_ending = false;
    unsaved::RetrySchedule m_cacheRetries{[this] {
        SaveCache();
        return m_cacheUnsaved;
    }};
};
