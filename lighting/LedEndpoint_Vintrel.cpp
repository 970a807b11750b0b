#include "lighting/LedEndpoint_Vintrel.h"

#include "DeviceConnecter/HIDMgr.h"
#include "common/Log.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr uchar kReportId = 0xED;
// The effects move one step per tick interval of the animation clock; a frame is painted every
// few steps, each as costly as the next for the views under it.
constexpr int kStepsPerFrame = 3;
// A breathing bar changes only its brightness, by one of fifty levels a step at speed 5: a frame
// every five levels still swells and fades evenly, at about half the paints; a slower one waits
// longer between two, a faster one keeps a frame every third step.
constexpr double kBreatheLevelsPerFrame = 5.0;
constexpr int kMostBreatheStepsPerFrame = 8;
// After a rest (a hidden window) the effect goes on from where it was, not through the steps missed.
constexpr qint64 kMostStepsPerFrame = 40;
const uchar kHeader[] = {0xED, 0x35, 0xDE};

bool HasHeader(const std::vector<uchar>& d) { return d.size() >= 3 && std::equal(kHeader, kHeader + 3, d.begin()); }

bool Send(HIDMgr& hid, HidDevID id, const std::vector<uchar>& r)
{
    if (hid.Write(id, r.data(), r.size()) < 0) {
        qWarning() << "hid_write failed: " << hid.GetLastError(id);
        return false;
    }
    return true;
}
} // namespace

LedEndpoint_Vintrel::LedEndpoint_Vintrel(QObject* parent, int index, vintrel::Effects::Random random)
    : LedEndpoint(parent, index)
    , effects(std::move(random))
{
    currentConfig.Mode = 6;
    for (int mode : {7, 10, 11, 12, 13, 14, 15, 16, 17, 9, 0, 1}) {
        LedConfig cfg;
        cfg.Mode = mode;
        configCache.push_back(cfg);
    }
    readFromDeviceOnLoad = true;
    animationTimer->setInterval(StepsPerFrame(currentConfig) * AnimationIntervalMs());
    ComputeRects();
}

int LedEndpoint_Vintrel::StepsPerFrame(const LedConfig& cfg)
{
    if (cfg.Mode != 1)
        return kStepsPerFrame;
    const auto steps = static_cast<int>(std::lround(kBreatheLevelsPerFrame / vintrel::SpeedFactor(cfg.Speed)));
    return std::clamp(steps, kStepsPerFrame, kMostBreatheStepsPerFrame);
}

int LedEndpoint_Vintrel::ModeCode(int mode)
{
    switch (mode) {
    case 0: return 0;
    case 1: return 1;
    case 8: return 2;
    case 9: return 3;
    case 7: return 4;
    default: return mode >= 10 && mode <= 25 ? mode - 5 : 0;
    }
}

int LedEndpoint_Vintrel::ModeFromCode(int code)
{
    switch (code) {
    case 1: return 1;
    case 2: return 8;
    case 3: return 9;
    case 4: return 7;
    default: return code >= 5 && code <= 20 ? code + 5 : 0;
    }
}

bool LedEndpoint_Vintrel::IsWritableMode(int mode)
{
    return mode == 0 || mode == 1 || mode == 7 || (mode >= 9 && mode <= 17);
}

std::array<QRect, vintrel::kLedCount> LedEndpoint_Vintrel::ComputeLedRects(int W, int H, int w, int h)
{
    std::array<QRect, vintrel::kLedCount> rects{};
    if (W == 0 || H == 0)
        return rects;
    const int d = W / 26;
    const int s = W / 13;
    const double k = 0.1 * H;
    auto rectAt = [w, h](int x, int y) { return QRect(x - w / 2, y - h / 2, w, h); };
    for (int j = 0; j <= 12; ++j) {
        int x = d + s * j;
        int y = 0;
        if (j == 1 || j == 10) {
            x -= d;
            y = static_cast<int>(-k);
        } else if (j == 2 || j == 11) {
            x += d;
            y = static_cast<int>(-k);
        }
        rects[static_cast<size_t>(j)] = rectAt(x, y);
    }
    for (int i = 13; i <= 25; ++i) {
        int x = d + s * (i - 13);
        int y = H;
        if (i == 14 || i == 23) {
            x -= d;
            y = static_cast<int>(H + k);
        } else if (i == 15 || i == 24) {
            x += d;
            y = static_cast<int>(H + k);
        }
        rects[static_cast<size_t>(i)] = rectAt(x, y);
    }
    return rects;
}

const QImage& LedEndpoint_Vintrel::Sprite()
{
    if (sprite.isNull())
        sprite = QImage(QStringLiteral(":/ARVELOConnect/vintrel_led"))
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return sprite;
}

void LedEndpoint_Vintrel::ComputeRects()
{
    const QPixmap* cover = ledMasks.value(0);
    if (!cover || cover->isNull())
        return;
    const QImage& led = Sprite();
    ledRectsOnBar = ComputeLedRects(cover->width(), cover->height(), led.width(), led.height());
}

void LedEndpoint_Vintrel::LoadPreviewImages()
{
    LedEndpoint::LoadPreviewImages();
    ComputeRects();
}

bool LedEndpoint_Vintrel::ReadLedCfgFromDevice()
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = HidId(QString());
    if (!hid.IsOpen(id))
        return false;
    std::vector<uchar> r(16, 0);
    r[0] = kReportId;
    r[1] = 0x10;
    if (hid.Write(id, r.data(), r.size()) < 0) {
        LOG(WARNING) << "hid_write failed: " << hid.GetLastError(id);
        return false;
    }
    return true;
}

std::vector<uchar> LedEndpoint_Vintrel::ConfigReport(const LedConfig& cfg)
{
    return {0xED,
            0x35,
            0xDE,
            0x08,
            0x0F,
            static_cast<uchar>(ModeCode(cfg.Mode)),
            static_cast<uchar>(std::clamp(cfg.Speed, 1, 10)),
            static_cast<uchar>(std::clamp(cfg.Bright, 1, 10)),
            0x00,
            static_cast<uchar>((cfg.Color >> 16) & 0xFF),
            static_cast<uchar>((cfg.Color >> 8) & 0xFF),
            static_cast<uchar>(cfg.Color & 0xFF)};
}

bool LedEndpoint_Vintrel::WriteLedCfgToDevice(const LedConfig& cfg)
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = HidId(QStringLiteral("hid_for_led"));
    if (!hid.IsOpen(id))
        return false;
    if (!IsWritableMode(cfg.Mode))
        return false;
    if (cfg.LedOn != currentConfig.LedOn
        && !Send(hid, id, {0xED, 0x35, 0xDE, 0x02, 0x02, static_cast<uchar>(cfg.LedOn ? 1 : 0)}))
        return false;
    if (cfg.LedOn && !Send(hid, id, ConfigReport(cfg)))
        return false;
    SetCurrentConfig(cfg);
    return true;
}

LedEndpoint_Vintrel::ReportKind LedEndpoint_Vintrel::ParseReport(const std::vector<uchar>& d, LedConfig& cfg)
{
    if (d.size() >= 8 && HasHeader(d) && d[3] >= 4 && (d[4] == 0 || d[4] == 1)) {
        const int n = d[3];
        if (n == 4)
            cfg.Color = (d[5] << 16) | (d[6] << 8) | d[7];
        if (n >= 5 && d.size() >= 9) {
            cfg.LedOn = d[5] == 1;
            cfg.Mode = ModeFromCode(d[6]);
            cfg.Speed = d[7];
            cfg.Bright = d[8];
        }
        if (n >= 9 && d.size() >= 13)
            cfg.Color = (d[10] << 16) | (d[11] << 8) | d[12];
        return ReportKind::Config;
    }
    if (d.size() >= 8 && HasHeader(d) && d[3] == 0x01 && d[4] == 0x01)
        return ReportKind::ChangeNotice;
    if (d.size() >= 6 && HasHeader(d) && d[3] == 0x02 && d[4] == 0x02)
        return ReportKind::Switch;
    return ReportKind::Other;
}

bool LedEndpoint_Vintrel::HandleHidData(HidDevID id, const std::vector<uchar>& d)
{
    LedConfig cfg = currentConfig;
    switch (ParseReport(d, cfg)) {
    case ReportKind::Config: emit UpdateConfig_Thread(cfg); break;
    case ReportKind::ChangeNotice: HIDMgr::Instance().Write(id, d.data(), 5); break;
    case ReportKind::Switch:
        if (d[5] == 1) {
            const uchar reread[] = {0xED, 0x35, 0xDE, 0x01, 0x00};
            HIDMgr::Instance().Write(id, reread, sizeof reread);
        } else {
            cfg.LedOn = false;
            emit UpdateConfig_Thread(cfg);
        }
        break;
    case ReportKind::Other: break;
    }
    // Every report counts as handled, so the connecter parses none of them further.
    return true;
}

const QImage& LedEndpoint_Vintrel::Tinted(const QColor& color)
{
    const QRgb key = color.rgb();
    auto it = tinted.find(key);
    if (it != tinted.end())
        return *it;
    // A breathing bar goes through a few hundred shades; past that the cache starts again.
    if (tinted.size() >= 512)
        tinted.clear();
    QImage image = Sprite();
    {
        QPainter t(&image);
        t.setRenderHint(QPainter::Antialiasing);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(image.rect(), color);
    }
    return *tinted.insert(key, image);
}

void LedEndpoint_Vintrel::PaintFrame(const vintrel::Frame& frame)
{
    QPixmap* picture = ledPixmaps.value(0);
    const QPixmap* cover = ledMasks.value(0);
    if (!picture || !cover || picture->isNull())
        return;
    if (painted.pictureKey == picture->cacheKey() && painted.bright == currentConfig.Bright && painted.frame == frame)
        return;
    const double bf = vintrel::BrightnessFactor(currentConfig.Bright);
    picture->fill(Qt::black);
    QPainter p(picture);
    if (frame.gradient) {
        p.setRenderHint(QPainter::Antialiasing);
        const int W = picture->width();
        QLinearGradient g(frame.offset, 0, W + frame.offset, 0);
        g.setSpread(QGradient::RepeatSpread);
        const int alpha = static_cast<int>(255 * bf);
        g.setColorAt(0, QColor(32, 230, 223, alpha));
        g.setColorAt(0.3, QColor(255, 255, 255, alpha));
        g.setColorAt(0.7, QColor(255, 255, 255, alpha));
        g.setColorAt(1, QColor(32, 230, 223, alpha));
        p.fillRect(picture->rect(), g);
    } else {
        p.setCompositionMode(frame.mode);
        p.setOpacity(bf);
        for (const vintrel::Draw& draw : frame.draws) {
            if (!draw.color.IsBlack())
                p.drawImage(ledRectsOnBar[static_cast<size_t>(draw.rect)], Tinted(draw.color.ToColor()));
        }
        p.setOpacity(1);
    }
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(0, 0, *cover);
    p.end();
    painted = {frame, currentConfig.Bright, picture->cacheKey()};
}

void LedEndpoint_Vintrel::UpdateAllViews()
{
    QPixmap* picture = ledPixmaps.value(0);
    if (!picture || picture->isNull())
        return;
    const LedConfig& c = currentConfig;
    // A mode with a preview effect is drawn by the ticks; any other (the first start's mode,
    // one the bar reports without an effect here) gets the still picture, never the bare cover.
    if (Animates(c)) {
        animationClock->restart();
        stepsTaken = 0;
        const int interval = StepsPerFrame(c) * AnimationIntervalMs();
        if (animationTimer->interval() != interval)
            animationTimer->setInterval(interval);
    } else {
        picture->fill(QColor(0x22, 0x22, 0x22));
        QPainter p(picture);
        if (c.LedOn) {
            QColor color(QRgb(static_cast<unsigned>(c.Color)));
            color.setAlpha(static_cast<int>(255 * vintrel::BrightnessFactor(c.Bright)));
            p.fillRect(picture->rect(), color);
        }
        if (const QPixmap* cover = ledMasks.value(0)) {
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawPixmap(0, 0, *cover);
        }
    }
    LedEndpoint::UpdateAllViews();
}

bool LedEndpoint_Vintrel::Animates(const LedConfig& cfg) const
{
    return cfg.LedOn && vintrel::Effects::Animated(cfg.Mode);
}

void LedEndpoint_Vintrel::UpdateVisibleViews()
{
    const LedConfig& c = currentConfig;
    QPixmap* picture = ledPixmaps.value(0);
    if (!c.LedOn || c.Mode == 0 || !picture || picture->width() == 0 || picture->height() == 0 || !AnyViewVisible())
        return;
    // The steps the clock says are due (at least one: each call draws the next frame), then one paint.
    const qint64 due = animationClock->elapsed() / AnimationIntervalMs();
    const qint64 steps = std::clamp<qint64>(due - stepsTaken, 1, kMostStepsPerFrame);
    stepsTaken = std::max(due, stepsTaken + steps);
    const bool pickColor = ModePicksColor(c.Mode);
    vintrel::Frame frame;
    bool drawn = false;
    for (qint64 i = 0; i < steps; ++i) {
        drawn = effects.Next(c.Mode, vintrel::SpeedFactor(c.Speed), static_cast<QRgb>(c.Color), picture->width(), frame,
                             pickColor);
    }
    if (drawn)
        PaintFrame(frame);
    LedEndpoint::UpdateVisibleViews();
}
