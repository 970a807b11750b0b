#include "lighting/LedEndpoint_Zentho_Wexmor.h"

#include "DeviceConnecter/HIDMgr.h"
#include "common/Log.h"

#include <QConicalGradient>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kDarkGrey = 0x222222;
constexpr size_t kReportSize = 16;
constexpr int kFrames = 128;

QColor Opaque(int rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u); }

} // namespace

const std::array<int, 128>& LedColorCycleTable()
{
    static const std::array<int, 128> table = [] {
        std::array<int, 128> t{};
        size_t i = 0;
        // Per ramp (fixed channel, rising channel): the rising one climbs 10..200, then the fixed one
        // falls 200..0 leaving out 110; red->green, green->blue, blue->red, then red held.
        const int shifts[3][2] = {{16, 8}, {8, 0}, {0, 16}};
        for (const auto& s : shifts) {
            for (int v = 10; v <= 200; v += 10)
                t[i++] = (200 << s[0]) | (v << s[1]);
            for (int v = 200; v >= 0; v -= 10) {
                if (v != 110)
                    t[i++] = (v << s[0]) | (200 << s[1]);
            }
        }
        while (i < t.size())
            t[i++] = 0xC80000;
        return t;
    }();
    return table;
}

int LedFramePeriodMs(int speed) { return std::clamp((11 - speed) * 10, 10, 100); }

// ---- Zentho ------------------------------------------------------------------------------

LedEndpoint_Zentho::LedEndpoint_Zentho(QObject* parent, int index) : LedEndpoint(parent, index)
{
    currentConfig.Mode = 2;
    for (int mode : {0, 1, 2}) {
        LedConfig cfg;
        cfg.Mode = mode;
        configCache.push_back(cfg);
    }
}

std::vector<std::vector<uchar>> LedEndpoint_Zentho::BuildReports(const LedConfig& cfg)
{
    if (cfg.Mode < 0 || cfg.Mode > 2)
        return {};
    std::vector<std::vector<uchar>> out;
    // One buffer for all reports: each sets only its own bytes.
    uchar buf[kReportSize] = {};
    auto emitReport = [&](size_t length) { out.emplace_back(buf, buf + length); };
    buf[0] = 0xED;
    buf[1] = 0x0B;
    emitReport(2);
    buf[1] = 0x02;
    buf[2] = 0x0B;
    buf[3] = cfg.LedOn ? 1 : 0;
    emitReport(4);
    if (!cfg.LedOn)
        return out;
    std::vector<int> frames;
    if (cfg.Mode == 1) {
        frames.assign(kFrames, 0);
        BuildFadeTable(cfg.Color, 0, frames.data(), kFrames);
    } else if (cfg.Mode == 2) {
        frames.assign(LedColorCycleTable().begin(), LedColorCycleTable().end());
    }
    buf[0] = 0xFF;
    buf[1] = 0x02;
    emitReport(kReportSize);
    const int period = LedFramePeriodMs(cfg.Speed);
    const int modeByte = cfg.Mode == 0 ? 0 : cfg.Mode == 1 ? 2 : 1;
    buf[1] = 0x03;
    buf[2] = static_cast<uchar>(modeByte);
    buf[3] = static_cast<uchar>(kFrames & 0xFF);
    buf[4] = static_cast<uchar>(kFrames >> 8);
    buf[5] = static_cast<uchar>(period & 0xFF);
    buf[6] = static_cast<uchar>(period >> 8);
    emitReport(kReportSize);
    auto putColor = [&buf](size_t at, int rgb) {
        buf[at] = static_cast<uchar>((rgb >> 16) & 0xFF);
        buf[at + 1] = static_cast<uchar>((rgb >> 8) & 0xFF);
        buf[at + 2] = static_cast<uchar>(rgb & 0xFF);
    };
    buf[1] = 0x04;
    buf[3] = 0x00;
    if (frames.empty()) {
        buf[2] = 0;
        putColor(4, cfg.Color);
        emitReport(kReportSize);
    } else {
        for (int k = 0; k < kFrames / 4; ++k) {
            buf[2] = static_cast<uchar>(4 * k);
            for (int c = 0; c < 4; ++c)
                putColor(4 + 3 * c, frames[4 * static_cast<size_t>(k) + static_cast<size_t>(c)]);
            emitReport(kReportSize);
        }
    }
    buf[1] = 0x01;
    emitReport(kReportSize);
    buf[1] = 0x05;
    emitReport(kReportSize);
    return out;
}

bool LedEndpoint_Zentho::WriteLedCfgToDevice(const LedConfig& cfg)
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = HidId(QString());
    if (!hid.IsOpen(id))
        return false;
    const std::vector<std::vector<uchar>> reports = BuildReports(cfg);
    if (reports.empty())
        return false;
    for (size_t i = 0; i < reports.size(); ++i) {
        const std::vector<uchar>& r = reports[i];
        if (i == 1) {
            if (hid.SendFeatureReport(id, r.data(), r.size()) < 0) {
                LOG(WARNING) << "hid_send_feature_report failed: " << hid.GetLastError(id);
                return false;
            }
        } else if (hid.Write(id, r.data(), r.size()) < 0) {
            LOG(WARNING) << "hid_write failed: " << hid.GetLastError(id);
            return false;
        }
    }
    SetCurrentConfig(cfg);
    return true;
}

bool LedEndpoint_Zentho::HandleHidData(HidDevID id, const std::vector<uchar>& data)
{
    if (data.size() < 3 || data[0] != 0xED || data[1] != 0x0B)
        return false;
    HIDMgr& hid = HIDMgr::Instance();
    const uchar opening[2] = {0xED, 0x0B};
    if (hid.Write(id, opening, sizeof(opening)) < 1)
        return true;
    uchar answer[kReportSize] = {0xED};
    const int got = hid.GetFeatureReport(id, answer, sizeof(answer));
    if (got < 4 || answer[0] != 0xED || answer[1] != 0x02 || answer[2] != 0x0B || answer[3] > 1)
        return true;
    const bool on = answer[3] == 1;
    if (on != currentConfig.LedOn) {
        LedConfig cfg = currentConfig;
        cfg.LedOn = on;
        emit UpdateConfig_Thread(cfg);
    }
    return true;
}

void LedEndpoint_Zentho::UpdateAllViews()
{
    if (ledPixmaps.isEmpty())
        return;
    const LedConfig& c = currentConfig;
    if (c.LedOn && c.Mode != 0) {
        if (c.Mode == 1) {
            fadeTable.assign(kFrames, 0);
            BuildFadeTable(c.Color, kDarkGrey, fadeTable.data(), kFrames);
        } else if (c.Mode == 2) {
            fadeTable.assign(LedColorCycleTable().begin(), LedColorCycleTable().end());
        }
        animationClock->restart();
    } else {
        PaintMasked(ledPixmaps[0], ledMasks.value(0), Opaque(c.LedOn ? c.Color : kDarkGrey));
    }
    LedEndpoint::UpdateAllViews();
}

void LedEndpoint_Zentho::UpdateVisibleViews()
{
    const LedConfig& c = currentConfig;
    if (!c.LedOn || c.Mode == 0 || ledPixmaps.isEmpty() || fadeTable.empty())
        return;
    if (ledPixmaps[0]->width() == 0 || ledPixmaps[0]->height() == 0 || !AnyViewVisible())
        return;
    const qint64 n = static_cast<qint64>(fadeTable.size());
    const qint64 i = animationClock->elapsed() / LedFramePeriodMs(c.Speed);
    qint64 j = 0;
    if (c.Mode == 1) {
        j = i % (2 * n);
        if (j >= n)
            j = 2 * n - 1 - j;
    } else {
        j = i % n;
    }
    PaintMasked(ledPixmaps[0], ledMasks.value(0), Opaque(fadeTable[static_cast<size_t>(j)]));
    LedEndpoint::UpdateVisibleViews();
}

// ---- Wexmor ------------------------------------------------------------------------------

LedEndpoint_Wexmor::LedEndpoint_Wexmor(QObject* parent, int index) : LedEndpoint(parent, index)
{
    currentConfig.Mode = 6;
    for (int mode : {0, 1, 2, 6}) {
        LedConfig cfg;
        cfg.Mode = mode;
        configCache.push_back(cfg);
    }
}

std::vector<uchar> LedEndpoint_Wexmor::CommandCodes(const LedConfig& cfg, int colorIndex)
{
    uchar code = 0;
    switch (cfg.Mode) {
    case 0: code = static_cast<uchar>(colorIndex + 1); break;
    case 1: code = static_cast<uchar>(colorIndex + 8); break;
    case 2: code = 15; break;
    case 6: code = 20; break;
    default: return {};
    }
    if (!cfg.LedOn)
        return {0x00};
    return {0x13, code};
}

LedConfig LedEndpoint_Wexmor::FromCode(const LedConfig& base, uchar code, const std::vector<int>& defaults)
{
    LedConfig cfg = base;
    auto colorOf = [&](int number) {
        if (number >= 1 && number <= static_cast<int>(defaults.size()))
            cfg.Color = defaults[static_cast<size_t>(number - 1)];
    };
    if (code >= 1 && code <= 7) {
        cfg.Mode = 0;
        colorOf(code);
    } else if (code >= 8 && code <= 14) {
        cfg.Mode = 1;
        colorOf(code - 7);
    } else if (code == 15) {
        cfg.Mode = 2;
    } else if (code == 20) {
        cfg.Mode = 6;
    }
    cfg.LedOn = code != 0;
    return cfg;
}

bool LedEndpoint_Wexmor::WriteLedCfgToDevice(const LedConfig& cfg)
{
    if (cfg.Mode != 0 && cfg.Mode != 1 && cfg.Mode != 2 && cfg.Mode != 6)
        return false;
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = HidId(QString());
    if (!hid.IsOpen(id))
        return false;
    int index = 0;
    if (cfg.Mode == 0 || cfg.Mode == 1) {
        const std::vector<int> defaults = DefaultColors();
        const auto it = std::find(defaults.begin(), defaults.end(), cfg.Color);
        if (it == defaults.end())
            LOG(WARNING) << "WriteLedCfgRavosk: Not support color, use color index 0 instead!";
        else
            index = static_cast<int>(it - defaults.begin());
        // Seven codes per mode: a colour past the seventh cannot be named.
        if (index > 6) {
            LOG(WARNING) << "WriteLedCfgRavosk: Not support color, use color index 0 instead!";
            index = 0;
        }
    }
    for (uchar code : CommandCodes(cfg, index)) {
        uchar report[kReportSize] = {0xFF, code};
        if (hid.Write(id, report, sizeof(report)) < 0) {
            LOG(WARNING) << "hid_write failed: " << hid.GetLastError(id);
            return false;
        }
    }
    SetCurrentConfig(cfg);
    return true;
}

bool LedEndpoint_Wexmor::HandleHidData(HidDevID, const std::vector<uchar>& data)
{
    if (data.size() < 2 || data[0] != 0xFF)
        return false;
    emit UpdateConfig_Thread(FromCode(currentConfig, data[1], DefaultColors()));
    return true;
}

void LedEndpoint_Wexmor::UpdateAllViews()
{
    if (ledPixmaps.size() < 2 || ledPixmaps[0]->isNull())
        return;
    const LedConfig& c = currentConfig;
    if (!c.LedOn || c.Mode == 0)
        PaintMasked(ledPixmaps[0], ledMasks.value(0), Opaque(c.LedOn ? c.Color : kDarkGrey));
    if ((!c.MicLedOn || c.Mode == 0) && !ledPixmaps[1]->isNull())
        PaintMasked(ledPixmaps[1], ledMasks.value(1), Opaque(c.MicLedOn ? c.Color : kDarkGrey));
    if (c.Mode == 1) {
        fadeTable.assign(kFrames, 0);
        BuildFadeTable(c.Color, kDarkGrey, fadeTable.data(), kFrames);
        animationClock->restart();
    } else if (c.Mode == 2) {
        fadeTable.assign(LedColorCycleTable().begin(), LedColorCycleTable().end());
        animationClock->restart();
    } else if (c.Mode == 6) {
        animationClock->restart();
    }
    LedEndpoint::UpdateAllViews();
}

void LedEndpoint_Wexmor::UpdateVisibleViews()
{
    const LedConfig& c = currentConfig;
    if ((!c.LedOn && !c.MicLedOn) || c.Mode == 0 || ledPixmaps.size() < 2)
        return;
    if (ledPixmaps[0]->isNull() || ledPixmaps[1]->isNull() || !AnyViewVisible())
        return;
    const qint64 t = animationClock->elapsed();
    auto paintFrame = [&](const QColor& color) {
        if (c.LedOn)
            PaintMasked(ledPixmaps[0], ledMasks.value(0), color);
        if (c.MicLedOn)
            PaintMasked(ledPixmaps[1], ledMasks.value(1), color);
    };
    const qint64 n = static_cast<qint64>(fadeTable.size());
    if (c.Mode == 1 && n > 0) {
        qint64 j = (t / std::max<qint64>(1, 2000 / n)) % (2 * n);
        if (j >= n)
            j = 2 * n - 1 - j;
        paintFrame(Opaque(fadeTable[static_cast<size_t>(j)]));
    } else if (c.Mode == 2 && n > 0) {
        paintFrame(Opaque(fadeTable[static_cast<size_t>((t / std::max<qint64>(1, 15000 / n)) % n)]));
    } else if (c.Mode == 6) {
        const int cdeg = static_cast<int>((t / 15) % 360);
        const int angle = 360 - cdeg;
        if (c.LedOn) {
            QPixmap* image = ledPixmaps[0];
            QConicalGradient g(QPointF(image->width(), image->height()), angle);
            g.setColorAt(0, QColor(0xFF, 0, 0));
            g.setColorAt(0.333333, QColor(0, 0, 0xFF));
            g.setColorAt(0.666666, QColor(0, 0xFF, 0));
            g.setColorAt(1, QColor(0xFF, 0, 0));
            {
                QPainter p(image);
                p.fillRect(image->rect(), g);
            }
            ApplyMask(image, ledMasks.value(0));
        }
        if (c.MicLedOn) {
            const double x = angle / 360.0;
            int from = 0xFF0000, to = 0x0000FF;
            double f = x / 0.333333;
            if (x >= 0.333333 && x < 0.66) {
                from = 0x0000FF;
                to = 0x00FF00;
                f = (x - 0.333333) / 0.333333;
            } else if (x >= 0.66) {
                from = 0x00FF00;
                to = 0xFF0000;
                f = (x - 0.666666) / 0.333333;
            }
            f = std::clamp(f, 0.0, 1.0);
            int rgb = 0;
            for (int shift : {16, 8, 0}) {
                const int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
                rgb |= (static_cast<int>(a + (b - a) * f) & 0xFF) << shift;
            }
            PaintMasked(ledPixmaps[1], ledMasks.value(1), Opaque(rgb));
        }
    } else {
        return;
    }
    LedEndpoint::UpdateVisibleViews();
}
