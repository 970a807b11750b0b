#include "lighting/LedEndpoint_Ravosk.h"

#include "DeviceConnecter/HIDMgr.h"
#include "common/Log.h"
#include "device/ConstantTables.h"
#include "registry/DeviceMgr.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr uchar kMainId = 0xED;
constexpr uchar kDockId = 0xEE;
constexpr uchar kVendorHigh = (ARVELO_VENDOR_ID >> 8) & 0xFF;
constexpr uchar kVendorLow = ARVELO_VENDOR_ID & 0xFF;
constexpr int kDarkGrey = 0x222222;
constexpr int kBreathTable[10] = {180, 90, 60, 45, 36, 30, 20, 18, 15, 12};
constexpr int kStepTable[10] = {2, 4, 6, 8, 14, 16, 18, 19, 22, 51};
constexpr int kDockStepTable[10] = {1, 2, 3, 4, 5, 6, 8, 15, 17, 51};
constexpr double kPi = 3.14159265358979323846;

bool HasVendorHeader(const std::vector<uchar>& d, uchar id)
{
    return d.size() >= 3 && d[0] == id && d[1] == kVendorHigh && d[2] == kVendorLow;
}

QColor Opaque(int rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u); }
QColor Scaled(int rgb, int bright) { return QColor::fromRgba(static_cast<QRgb>(ApplyBrightness(rgb, bright))); }
QColor Scaled(const QColor& c, int bright) { return Scaled(static_cast<int>(c.rgb() & 0xFFFFFF), bright); }

int Limit(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// Position of sweep stop k of n, offset by o, folded into 0..1.
double StopPosition(int k, int n, double o)
{
    double x = std::fmod(static_cast<double>(k) / n - o, 1.0);
    if (x < 0)
        x += 1.0;
    return x;
}
} // namespace

LedEndpoint_Ravosk::LedEndpoint_Ravosk(QObject* parent, int index) : LedEndpoint(parent, index)
{
    const auto rec = DeviceMgr::Instance()->GetDevice(index);
    currentConfig.Mode = 2;
    for (int mode : {0, 1, 2}) {
        LedConfig cfg;
        cfg.Mode = mode;
        configCache.push_back(cfg);
    }
    if (rec->traits.headsetRacingHorseMode) {
        LedConfig cfg;
        cfg.Mode = 7;
        configCache.push_back(cfg);
    }
    if (rec->dock_led) {
        currentDockConfig.Mode = 2;
        for (int mode : {0, 1, 2, 7}) {
            LedConfig cfg;
            cfg.Mode = mode;
            dockConfigCache.push_back(cfg);
        }
    }
    readFromDeviceOnLoad = true;
}

int LedEndpoint_Ravosk::ModeCode(int mode)
{
    switch (mode) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 7: return 4;
    default: return -1;
    }
}

int LedEndpoint_Ravosk::ModeFromCode(int code)
{
    switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 7;
    default: return -1;
    }
}

std::vector<uchar> LedEndpoint_Ravosk::ReadRequest(uchar id) { return {id, kVendorHigh, kVendorLow, 0x01, 0x00}; }

std::vector<uchar> LedEndpoint_Ravosk::SwitchReport(uchar id, bool on)
{
    return {id, kVendorHigh, kVendorLow, 0x02, 0x02, static_cast<uchar>(on ? 1 : 0)};
}

std::vector<uchar> LedEndpoint_Ravosk::ConfigReport(uchar id, const LedConfig& cfg)
{
    return {id,
            kVendorHigh,
            kVendorLow,
            0x08,
            0x0F,
            static_cast<uchar>(std::max(0, ModeCode(cfg.Mode))),
            static_cast<uchar>(Limit(cfg.Speed, 1, 10)),
            static_cast<uchar>(Limit(cfg.Bright, 1, 10)),
            0x00,
            static_cast<uchar>((cfg.Color >> 16) & 0xFF),
            static_cast<uchar>((cfg.Color >> 8) & 0xFF),
            static_cast<uchar>(cfg.Color & 0xFF)};
}

bool LedEndpoint_Ravosk::ParseConfigReport(const std::vector<uchar>& d, uchar id, LedConfig& cfg)
{
    if (d.size() < 8 || !HasVendorHeader(d, id) || d[3] < 4 || (d[4] != 0 && d[4] != 1))
        return false;
    const int n = d[3];
    auto color = [&d](size_t at) { return (d[at] << 16) | (d[at + 1] << 8) | d[at + 2]; };
    if (n >= 5 && d.size() >= 9) {
        cfg.LedOn = d[5] == 1;
        const int mode = ModeFromCode(d[6]);
        if (mode >= 0)
            cfg.Mode = mode;
        cfg.Speed = d[7];
        cfg.Bright = d[8];
    }
    // The colour bytes must be there: a report shorter than its count says keeps the colour.
    if (n >= 9 && d.size() >= 13)
        cfg.Color = color(10);
    if (n == 4)
        cfg.Color = color(5);
    return true;
}

bool LedEndpoint_Ravosk::Read(bool dock)
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = HidId(dock ? QStringLiteral("hid_for_dockled") : QStringLiteral("hid_for_led"));
    if (!hid.IsOpen(id))
        return false;
    const std::vector<uchar> r = ReadRequest(dock ? kDockId : kMainId);
    if (hid.Write(id, r.data(), r.size()) < 0) {
        LOG(WARNING) << "hid_write failed: " << hid.GetLastError(id);
        return false;
    }
    return true;
}

bool LedEndpoint_Ravosk::ReadLedCfgFromDevice() { return Read(false); }
bool LedEndpoint_Ravosk::ReadLedDockCfgFromDevice() { return Read(true); }

bool LedEndpoint_Ravosk::Write(bool dock, const LedConfig& cfg)
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = HidId(dock ? QStringLiteral("hid_for_dockled") : QStringLiteral("hid_for_led"));
    if (!hid.IsOpen(id))
        return false;
    if (ModeCode(cfg.Mode) < 0)
        return false;
    const uchar reportId = dock ? kDockId : kMainId;
    const LedConfig& current = dock ? currentDockConfig : currentConfig;
    if (cfg.LedOn != current.LedOn) {
        const std::vector<uchar> r = SwitchReport(reportId, cfg.LedOn);
        if (hid.Write(id, r.data(), r.size()) < 0) {
            LOG(WARNING) << "hid_write failed: " << hid.GetLastError(id);
            return false;
        }
    }
    if (cfg.LedOn) {
        // Off keeps the device's mode, colour, speed and brightness.
        const std::vector<uchar> r = ConfigReport(reportId, cfg);
        if (hid.Write(id, r.data(), r.size()) < 0) {
            LOG(WARNING) << "hid_write failed: " << hid.GetLastError(id);
            return false;
        }
    }
    if (dock)
        SetCurrentDockConfig(cfg);
    else
        SetCurrentConfig(cfg);
    return true;
}

bool LedEndpoint_Ravosk::WriteLedCfgToDevice(const LedConfig& cfg) { return Write(false, cfg); }
bool LedEndpoint_Ravosk::WriteLedDockCfgToDevice(const LedConfig& cfg) { return Write(true, cfg); }

bool LedEndpoint_Ravosk::Handle(bool dock, HidDevID id, const std::vector<uchar>& d)
{
    const uchar reportId = dock ? kDockId : kMainId;
    const LedConfig& current = dock ? currentDockConfig : currentConfig;
    auto hand = [this, dock](const LedConfig& cfg) {
        if (dock)
            emit UpdateConfigDock_Thread(cfg);
        else
            emit UpdateConfig_Thread(cfg);
    };
    LedConfig cfg = current;
    if (ParseConfigReport(d, reportId, cfg)) {
        hand(cfg);
        return true;
    }
    if (d.size() >= 8 && HasVendorHeader(d, reportId) && d[3] == 0x01 && d[4] == 0x01) {
        HIDMgr::Instance().Write(id, d.data(), 5);
        return true;
    }
    if (d.size() >= 6 && HasVendorHeader(d, reportId) && d[3] == 0x02 && d[4] == 0x02) {
        if (d[5] == 1) {
            const std::vector<uchar> r = ReadRequest(reportId);
            HIDMgr::Instance().Write(id, r.data(), r.size());
        } else {
            LedConfig off = current;
            off.LedOn = false;
            hand(off);
        }
        return true;
    }
    return false;
}

bool LedEndpoint_Ravosk::HandleHidData(HidDevID id, const std::vector<uchar>& data) { return Handle(false, id, data); }
bool LedEndpoint_Ravosk::HandleDockHidData(HidDevID id, const std::vector<uchar>& data)
{
    return Handle(true, id, data);
}

void LedEndpoint_Ravosk::UpdateAllViews()
{
    if (ledPixmaps.isEmpty())
        return;
    const LedConfig& c = currentConfig;
    if (c.LedOn && c.Mode != 0) {
        if (c.Mode == 1 || c.Mode == 2)
            animationClock->restart();
    } else {
        PaintMasked(ledPixmaps[0], ledMasks.value(0), c.LedOn ? Scaled(c.Color, c.Bright) : Opaque(kDarkGrey));
    }
    LedEndpoint::UpdateAllViews();
}

void LedEndpoint_Ravosk::UpdateAllDockViews()
{
    if (dockLedPixmaps.isEmpty() || dockLedMasks.isEmpty())
        return;
    const LedConfig& d = currentDockConfig;
    if (d.LedOn && d.Mode != 0) {
        const int mainMode = currentConfig.Mode;
        if (mainMode == 1 || mainMode == 2 || mainMode == 7)
            animationClock->restart();
    } else {
        const QColor color = d.LedOn ? Scaled(d.Color, d.Bright) : Opaque(kDarkGrey);
        for (qsizetype i = 0; i < dockLedPixmaps.size(); ++i)
            PaintMasked(dockLedPixmaps[i], dockLedMasks.value(i), color);
    }
    LedEndpoint::UpdateAllDockViews();
}

void LedEndpoint_Ravosk::PaintTick(const QList<QPixmap*>& images, const QList<QPixmap*>& masks, const LedConfig& cfg,
                                   const int* stepTable, bool all)
{
    const qint64 steps = animationClock->elapsed() / 60;
    const int speed = Limit(cfg.Speed, 1, 10) - 1;
    QColor color;
    if (cfg.Mode == 1) {
        const int period = kBreathTable[speed];
        const qint64 t = steps % (period + 1);
        const double x = std::sin(kPi * static_cast<double>(t) / period);
        const int r = static_cast<int>(((cfg.Color >> 16) & 0xFF) * x);
        const int g = static_cast<int>(((cfg.Color >> 8) & 0xFF) * x);
        const int b = static_cast<int>((cfg.Color & 0xFF) * x);
        color = Scaled((r << 16) | (g << 8) | b, cfg.Bright);
    } else {
        const qint64 d = (steps * stepTable[speed]) % 1536;
        const int f = static_cast<int>(d % 256);
        static const int kSegments[6][3] = {{0, -1, 255}, {1, 0, 255},  {255, 0, -2},
                                            {255, 1, 0},  {-2, 255, 0}, {0, 255, 1}};
        const int* seg = kSegments[d / 256];
        auto channel = [f](int code) { return code == 1 ? f : code == -1 || code == -2 ? 255 - f : code; };
        color = Scaled((channel(seg[0]) << 16) | (channel(seg[1]) << 8) | channel(seg[2]), cfg.Bright);
    }
    const qsizetype n = all ? std::min(images.size(), masks.size()) : 1;
    for (qsizetype i = 0; i < n; ++i)
        PaintMasked(images[i], masks.value(i), color);
}

bool LedEndpoint_Ravosk::Animates(const LedConfig& cfg) const
{
    return cfg.LedOn && (cfg.Mode == 1 || cfg.Mode == 2 || cfg.Mode == 7);
}

bool LedEndpoint_Ravosk::DockAnimates(const LedConfig& cfg) const
{
    return Animates(cfg) && dockLedPixmaps.size() >= 2;
}

void LedEndpoint_Ravosk::UpdateVisibleViews()
{
    const LedConfig& c = currentConfig;
    if (!c.LedOn || c.Mode == 0 || ledPixmaps.isEmpty())
        return;
    if (ledPixmaps[0]->width() == 0 || ledPixmaps[0]->height() == 0 || !AnyViewVisible())
        return;
    if (c.Mode == 1 || c.Mode == 2)
        PaintTick(ledPixmaps, ledMasks, c, kStepTable, false);
    else if (c.Mode == 7)
        StepEffect();
    LedEndpoint::UpdateVisibleViews();
}

void LedEndpoint_Ravosk::UpdateVisibleDockViews()
{
    const LedConfig& d = currentDockConfig;
    if (!d.LedOn || d.Mode == 0 || dockLedPixmaps.size() < 2 || dockLedMasks.size() < dockLedPixmaps.size())
        return;
    if (dockLedPixmaps[0]->width() == 0 || dockLedPixmaps[0]->height() == 0 || !AnyViewVisible())
        return;
    if (d.Mode == 1 || d.Mode == 2)
        PaintTick(dockLedPixmaps, dockLedMasks, d, kDockStepTable, true);
    else if (d.Mode == 7)
        StepDockEffect();
    LedEndpoint::UpdateVisibleDockViews();
}

void LedEndpoint_Ravosk::StepEffect()
{
    if (ledPixmaps.isEmpty() || ledMasks.isEmpty())
        return;
    QPixmap* image = ledPixmaps[0];
    if (image->isNull())
        return;
    const int v = Limit(currentDockConfig.Speed, 0, 10);
    const double a = v == 0 ? 0.0 : static_cast<double>(animationClock->elapsed()) * v * 0.01;
    const double angle = 360.0 - std::fmod(a, 360.0);
    QConicalGradient g(QRectF(image->rect()).center(), angle);
    g.setColorAt(0.0, QColor(200, 0, 255));
    g.setColorAt(0.3, QColor(0, 100, 255));
    g.setColorAt(0.6, QColor(0, 255, 200));
    g.setColorAt(1.0, QColor(200, 0, 255));
    {
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(image->rect(), g);
    }
    ApplyMask(image, ledMasks[0]);
}

double LedEndpoint_Ravosk::PrepareDockSweep(int& n)
{
    if (dockSweepColors.isEmpty())
        dockSweepColors = g_ledGradientColors;
    n = std::max(1, static_cast<int>(dockSweepColors.size()) - 1);
    const int v = Limit(currentDockConfig.Speed, 0, 10);
    return v == 0 ? 0.0 : static_cast<double>(animationClock->elapsed()) * v * 0.00005;
}

void LedEndpoint_Ravosk::StepDockEffect()
{
    int n = 1;
    const double o = PrepareDockSweep(n);
    const int bright = currentDockConfig.Bright;
    for (qsizetype i = 0; i < dockLedPixmaps.size() && i < dockLedMasks.size(); ++i) {
        QPixmap* image = dockLedPixmaps[i];
        const int w = image->width(), h = image->height();
        if (w == 0 || h == 0)
            continue;
        QLinearGradient g = i == 0 ? QLinearGradient(-w, 0, 2 * w, 0) : QLinearGradient(2 * w, 2 * h, -w, -h);
        for (int k = 0; k <= n && k < dockSweepColors.size(); ++k) {
            const QColor& c = dockSweepColors[i == 0 ? k : std::min<qsizetype>(n - k, dockSweepColors.size() - 1)];
            g.setColorAt(StopPosition(k, n, o), Scaled(c, bright));
        }
        {
            QPainter p(image);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillRect(image->rect(), g);
        }
        ApplyMask(image, dockLedMasks[i]);
    }
}

void LedEndpoint_RavoskDock::StepDockEffect()
{
    int n = 1;
    const double o = PrepareDockSweep(n);
    const int bright = currentDockConfig.Bright;
    for (qsizetype i = 0; i < dockLedPixmaps.size() && i < dockLedMasks.size(); ++i) {
        QPixmap* image = dockLedPixmaps[i];
        const int w = image->width(), h = image->height();
        if (w == 0 || h == 0)
            continue;
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        if (i == 0) {
            QLinearGradient g(0, 0, 6 * w, 0);
            for (int k = 0; k <= n && k < dockSweepColors.size(); ++k)
                g.setColorAt(StopPosition(k, n, o), Scaled(dockSweepColors[k], bright));
            p.fillRect(image->rect(), g);
        } else {
            QConicalGradient g(QRectF(image->rect()).center(), 90);
            for (int k = 0; k <= n && k < dockSweepColors.size(); ++k) {
                const double at = 6 * StopPosition(k, n, o);
                if (at >= 0 && at <= 1)
                    g.setColorAt(at, Scaled(dockSweepColors[k], bright));
            }
            p.fillRect(image->rect(), g);
        }
        p.end();
        ApplyMask(image, dockLedMasks[i]);
    }
}
