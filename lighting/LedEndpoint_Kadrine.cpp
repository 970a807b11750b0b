#include "lighting/LedEndpoint_Kadrine.h"

#include "DeviceConnecter/HIDMgr.h"
#include "common/Log.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {
constexpr uchar kReportId = 0xED;
constexpr uchar kNotice = 0x10;
constexpr int kDarkGrey = 0x222222;
// Bytes 0..7 of an answer carry the state.
constexpr int kStateBytes = 8;
} // namespace

LedEndpoint_Kadrine::LedEndpoint_Kadrine(QObject* parent, int index) : LedEndpoint(parent, index)
{
    currentConfig.Mode = 0;
    if (configCache.empty()) {
        for (int mode : {0, 1, 3, 4, 5}) {
            LedConfig cfg;
            cfg.Mode = mode;
            configCache.push_back(cfg);
        }
    }
    readFromDeviceOnLoad = true;
}

int LedEndpoint_Kadrine::ModeCode(int mode)
{
    switch (mode) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return -1;
    }
}

int LedEndpoint_Kadrine::ModeFromCode(uchar code)
{
    switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    default: return 5;
    }
}

std::vector<uchar> LedEndpoint_Kadrine::StateRequest()
{
    std::vector<uchar> r(kReportSize, 0);
    r[0] = kReportId;
    r[1] = kNotice;
    return r;
}

std::vector<uchar> LedEndpoint_Kadrine::StateReport(bool on, int modeCode, int rgb)
{
    std::vector<uchar> r(kReportSize, 0);
    r[0] = kReportId;
    r[1] = 0x06;
    r[2] = 0x10;
    r[3] = on ? 1 : 0;
    r[4] = static_cast<uchar>(modeCode);
    r[5] = static_cast<uchar>((rgb >> 16) & 0xFF);
    r[6] = static_cast<uchar>((rgb >> 8) & 0xFF);
    r[7] = static_cast<uchar>(rgb & 0xFF);
    return r;
}

bool LedEndpoint_Kadrine::ParseState(const uchar* answer, int length, LedConfig& out)
{
    if (!answer || length < kStateBytes)
        return false;
    LedConfig cfg;
    cfg.LedOn = answer[3] != 0;
    cfg.Mode = ModeFromCode(answer[4]);
    cfg.Color = (answer[5] << 16) | (answer[6] << 8) | answer[7];
    out = cfg;
    return true;
}

bool LedEndpoint_Kadrine::ReadLedCfgFromDevice()
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = HidId(QString());
    if (!hid.IsOpen(id))
        return false;
    std::vector<uchar> buffer = StateRequest();
    if (hid.Write(id, buffer.data(), buffer.size()) < 0) {
        LOG(WARNING) << "hid_write failed: " << hid.GetLastError(id);
        return false;
    }
    const int got = hid.GetFeatureReport(id, buffer.data(), buffer.size());
    if (got < 0) {
        LOG(WARNING) << "hid_get_feature_report failed: " << hid.GetLastError(id);
        return false;
    }
    LedConfig cfg;
    if (!ParseState(buffer.data(), got, cfg)) {
        LOG(WARNING) << "Kadrine LED state answer of " << got << " bytes is too short, ignored";
        return false;
    }
    emit UpdateConfig_Thread(cfg);
    return true;
}

bool LedEndpoint_Kadrine::WriteLedCfgToDevice(const LedConfig& cfg)
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = HidId(QString());
    if (!hid.IsOpen(id))
        return false;
    const int code = ModeCode(cfg.Mode);
    if (code < 0)
        return false;
    int color = cfg.Color;
    const std::vector<int> defaults = DefaultColors();
    if ((cfg.Mode == 0 || cfg.Mode == 1) && !defaults.empty()
        && std::find(defaults.begin(), defaults.end(), cfg.Color) == defaults.end())
        color = defaults.front();
    const std::vector<uchar> request = StateRequest();
    if (hid.Write(id, request.data(), request.size()) < 0) {
        LOG(WARNING) << "hid_write failed: " << hid.GetLastError(id);
        return false;
    }
    const std::vector<uchar> report = StateReport(cfg.LedOn, code, color);
    if (hid.SendFeatureReport(id, report.data(), report.size()) < 0) {
        LOG(WARNING) << "hid_send_feature_report failed: " << hid.GetLastError(id);
        return false;
    }
    SetCurrentConfig(cfg);
    return true;
}

bool LedEndpoint_Kadrine::HandleHidData(HidDevID, const std::vector<uchar>& data)
{
    if (data.size() < 2 || data[0] != kReportId || data[1] != kNotice)
        return false;
    ReadLedCfgFromDevice();
    return true;
}

void LedEndpoint_Kadrine::UpdateAllViews()
{
    if (ledPixmaps.isEmpty())
        return;
    if (!currentConfig.LedOn || currentConfig.Mode == 0) {
        const int rgb = currentConfig.LedOn ? currentConfig.Color : kDarkGrey;
        PaintMasked(ledPixmaps[0], ledMasks.value(0), QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u));
    } else if (currentConfig.Mode == 1) {
        fadeTable.assign(128, 0);
        BuildFadeTable(currentConfig.Color, kDarkGrey, fadeTable.data(), static_cast<int>(fadeTable.size()));
        animationClock->restart();
    } else if (currentConfig.Mode == 3 || currentConfig.Mode == 4) {
        animationClock->restart();
    } else if (currentConfig.Mode == 5) {
        heartBeatStart = animationClock->elapsed();
        heartBeatSecond = -1;
    }
    LedEndpoint::UpdateAllViews();
}

void LedEndpoint_Kadrine::UpdateVisibleViews()
{
    if (!currentConfig.LedOn || currentConfig.Mode == 0 || ledPixmaps.isEmpty())
        return;
    QPixmap* image = ledPixmaps[0];
    const QPixmap* mask = ledMasks.value(0);
    if (image->width() == 0 || image->height() == 0 || !AnyViewVisible())
        return;
    const std::vector<int> c = DefaultColors();
    const qint64 n = static_cast<qint64>(c.size());
    const qint64 t = animationClock->elapsed();
    const qint64 w = image->width();
    auto opaque = [](int rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u); };

    if (currentConfig.Mode == 1) {
        const qint64 m = static_cast<qint64>(fadeTable.size());
        if (m == 0)
            return;
        const qint64 step = std::max<qint64>(1, 4250 / m);
        const qint64 k = (t / step) % (2 * m);
        const int color = fadeTable[static_cast<size_t>(k < m ? k : 2 * m - 1 - k)];
        PaintMasked(image, mask, QColor::fromRgba(static_cast<QRgb>(color)));
    } else if (currentConfig.Mode == 3 || currentConfig.Mode == 4) {
        if (n == 0) // nothing to sweep
            return;
        const qint64 period = currentConfig.Mode == 3 ? 1000 : 500;
        const qint64 span = w * n;
        const qint64 p = t * span / period;
        const qint64 i = (p / span) % n;
        const qint64 j = (i + n - 1) % n;
        const double f = static_cast<double>(p % span) / static_cast<double>(span);
        QLinearGradient g(0, 0, image->width(), 0);
        g.setColorAt(0, opaque(c[i]));
        g.setColorAt(f, opaque(c[i]));
        g.setColorAt(std::min(1.0, f + 0.00001), opaque(c[j]));
        g.setColorAt(1, opaque(c[j]));
        {
            QPainter p2(image);
            p2.setPen(Qt::transparent);
            p2.setBrush(g);
            p2.drawRect(image->rect());
        }
        ApplyMask(image, mask);
    } else if (currentConfig.Mode == 5) {
        if (n == 0)
            return;
        const qint64 s = (t - heartBeatStart) / 1000;
        if (s == heartBeatSecond)
            return;
        heartBeatSecond = s;
        FillImage(image, opaque(kDarkGrey));
        const int inset = static_cast<int>(0.3 * static_cast<double>(w));
        const QRect r = image->rect().adjusted(inset, 0, -inset, 0);
        const QColor color = opaque(c[static_cast<size_t>(((s % n) + n) % n)]);
        QLinearGradient g(r.left(), 0, r.right() + 1, 0);
        g.setColorAt(0.3, Qt::transparent);
        g.setColorAt(0.4, color);
        g.setColorAt(0.6, color);
        g.setColorAt(0.7, Qt::transparent);
        {
            QPainter p2(image);
            p2.setPen(Qt::transparent);
            p2.setBrush(g);
            p2.drawRect(r);
        }
        ApplyMask(image, mask);
    } else {
        return;
    }
    LedEndpoint::UpdateVisibleViews();
}
