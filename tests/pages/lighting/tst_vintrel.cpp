// The light bar's endpoint on a simulated speaker, its geometry and its effect previews.
#include "../../DeviceConnecter/HeadsetFixture.h"
#include "LightTestSupport.h"
#include "common/ProcessPaths.h"
#include "lighting/LedEndpoint_Vintrel.h"
#include "lighting/LedSynMgr.h"
#include "lighting/VintrelEffects.h"
#include "pages/DevImageView.h"
#include "pages/lighting/PropertyLedCommon.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "widgets/OnScreen.h"
#include "widgets/TipCheckLabel.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>
#include <set>

using Bytes = std::vector<uchar>;

using lighttest::Cfg;

namespace {
constexpr int kPid = 0x4401;

// The speaker: the parameter collection and the LED collection of interface 3; answers nothing.
class SimSpeaker : public simhid::SimHidDevice {
public:
    SimSpeaker() : SimHidDevice(simheadset::VendorId(), kPid)
    {
        AddInterface(3, 1, "ARVELO Speaker");
        AddInterface(3, 2, "ARVELO Speaker");
    }
    static constexpr int kFirst = 0;
    static constexpr int kLed = 1;
};

QJsonObject Hid(const char* name, const char* feature)
{
    return QJsonObject{{"hid_name", name}, {"need_hid_service", true}, {"hid_path_feature", feature}};
}

Bytes Head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

} // namespace

class TestVintrel : public QObject {
    Q_OBJECT
    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();
    std::shared_ptr<SimSpeaker> m_sim = std::make_shared<SimSpeaker>();

    LedEndpoint_Vintrel* Ep() { return qobject_cast<LedEndpoint_Vintrel*>(LedSynMgr::Instance()->GetLedEndpoint(0)); }

private slots:
    void initTestCase()
    {
        // The page pictures come from the interface floor, which registers them as it loads; a
        // linker that drops the floor as unneeded (release builds) would leave the suite without.
        InstallDevImageViews();
        const QJsonObject info{{"vid", QString::number(simheadset::VendorId(), 16)},
                               {"pid", QString::number(kPid, 16)},
                               {"wireless", false},
                               {"need_check_connected", false},
                               {"hid_infos",
                                QJsonArray{Hid("hid_for_device", "mi_03&col01"), Hid("hid_for_led", "mi_03&col02")}}};
        QJsonObject light{{"default_colors", QJsonArray{"FF0000"}},
                          {"default_color_names", QJsonArray{"Red"}},
                          {"modes", QJsonArray{QJsonObject{{"mode", "Constant"}}, QJsonObject{{"mode", "Halo"}},
                                               QJsonObject{{"mode", "Flowing Light"}, {"pick_color", true}}}}};
        const QJsonObject d
            = hsfix::Descriptor("vintrel", QJsonArray{info},
                                QJsonObject{{"category", "Speaker"},
                                            {"light", light},
                                            {"led_covers", QJsonArray{"dock_strip.svg"}},
                                            {"cover_rects", QJsonArray() << QJsonArray{0.1, 0.4, 0.8, 0.2}}});
        QVERIFY(hsfix::StartRegistry(m_backend, {d}));
        QVERIFY(lighttest::CopyArt("vintrel", {"dock_strip.svg"}));
        QVERIFY(Ep());
    }
    void cleanupTestCase()
    {
        LedSynMgr::Release();
        hsfix::StopRegistry();
    }

    void geometry_data()
    {
        QTest::addColumn<int>("led");
        QTest::addColumn<QPoint>("centre");
        QTest::newRow("0") << 0 << QPoint(20, 0);
        QTest::newRow("1") << 1 << QPoint(40, -10);
        QTest::newRow("2 shifted") << 2 << QPoint(120, -10);
        QTest::newRow("3") << 3 << QPoint(140, 0);
        QTest::newRow("13") << 13 << QPoint(20, 100);
        QTest::newRow("14") << 14 << QPoint(40, 110);
        QTest::newRow("25") << 25 << QPoint(500, 100);
    }
    void geometry()
    {
        QFETCH(int, led);
        QFETCH(QPoint, centre);
        const auto rects = LedEndpoint_Vintrel::ComputeLedRects(520, 100, 20, 20);
        QCOMPARE(rects[static_cast<size_t>(led)], QRect(centre - QPoint(10, 10), QSize(20, 20)));
        QCOMPARE(LedEndpoint_Vintrel::ComputeLedRects(0, 100, 20, 20)[0], QRect());
        // The map reaches every rectangle once.
        const std::set<int> reached(vintrel::kLedMap.begin(), vintrel::kLedMap.end());
        QCOMPARE(int(reached.size()), vintrel::kLedCount);
    }

    void codes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("writable");
        QTest::newRow("Constant") << 0 << 0 << true;
        QTest::newRow("Halo") << 9 << 3 << true;
        QTest::newRow("Racing Horse") << 7 << 4 << true;
        QTest::newRow("Ocean Waves") << 17 << 12 << true;
        QTest::newRow("Flowing Light") << 10 << 5 << true;
        QTest::newRow("Gradient") << 8 << 2 << false;
        QTest::newRow("18") << 18 << 13 << false;
        QTest::newRow("Rainbow, no code") << 6 << 0 << false;
    }
    void codes()
    {
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(bool, writable);
        QCOMPARE(LedEndpoint_Vintrel::ModeCode(mode), code);
        QCOMPARE(LedEndpoint_Vintrel::IsWritableMode(mode), writable);
        if (code > 0)
            QCOMPARE(LedEndpoint_Vintrel::ModeFromCode(code), mode);
        QCOMPARE(LedEndpoint_Vintrel::ModeFromCode(21), 0);
        QCOMPARE(LedEndpoint_Vintrel::ModeFromCode(0), 0);
    }

    // The bar's endpoint as made, not the suite's, which other cases set.
    void constructed()
    {
        QVERIFY(Ep());
        const LedEndpoint_Vintrel ep(nullptr, 0);
        QCOMPARE(ep.CurrentConfig().Mode, 6);
        std::vector<int> modes;
        for (const LedConfig& c : ep.ConfigCache())
            modes.push_back(c.Mode);
        QCOMPARE(modes, (std::vector<int>{7, 10, 11, 12, 13, 14, 15, 16, 17, 9, 0, 1}));
    }

    // A first start: nothing stored, and the bar's profile (made from a package whose default
    // configuration has none) holds no lighting keys, which switch the light off. The bar takes
    // that as it connects, without a read-back of the state it replaces: its card and its page
    // show the same from the start, and opening the page writes nothing.
    void firstStartTakesTheProfilesLighting()
    {
        LedEndpoint_Vintrel* ep = Ep();
        QFile::remove(ep->CacheFilePath());
        QVERIFY(!ep->HoldsSetLighting());
        int asked = 0;
        LedSynMgr::SetStartProfileSource([&asked](int, QJsonObject& profile) {
            ++asked;
            profile = QJsonObject{{"EQ_open", false}};
            return true;
        });
        const auto restore = qScopeGuard([this] {
            LedSynMgr::SetStartProfileSource({});
            hsfix::Unplug(*m_backend, m_sim);
            m_sim->ClearRecords();
        });
        std::unique_ptr<DevImageView> card(ep->CreateCardImageView(nullptr));
        card->setFixedSize(160, 80);
        card->show();
        m_sim->ClearRecords();
        hsfix::Plug(*m_backend, m_sim);
        QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(0));
        QCOMPARE(asked, 1);
        QVERIFY(!ep->CurrentConfig().LedOn);
        QVERIFY(ep->HoldsSetLighting());
        // The lighting reports (the connecter greets the interface with ED 01 too).
        const auto lighting = [this] {
            std::vector<Bytes> sent;
            for (const Bytes& r : m_sim->WrittenReports(SimSpeaker::kLed)) {
                if (Head(r, 3) == Bytes{0xED, 0x35, 0xDE})
                    sent.push_back(r);
            }
            return sent;
        };
        const auto led = lighting();
        QCOMPARE(led.size(), size_t(1));
        QCOMPARE(Head(led[0], 6), (Bytes{0xED, 0x35, 0xDE, 0x02, 0x02, 0x00}));
        QVERIFY(m_sim->WrittenReports(SimSpeaker::kFirst).empty());
        const QImage shown = ep->LedPixmaps().value(0)->toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb() & RGB_MASK, 0x222222u);

        m_sim->ClearRecords();
        PropertyLedCommon page(nullptr, 0);
        std::unique_ptr<QWidget> pageWidget(page.InitUI());
        pageWidget->show();
        QCOMPARE(page.Config(), ep->CurrentConfig());
        QVERIFY(!page.LightRow()->GetCheckBox()->isChecked());
        // The package checked once more (or late) changes nothing either.
        emit DeviceMgr::Instance()->deviceResourceStateChanged(0);
        QCoreApplication::processEvents();
        QCOMPARE(asked, 1);
        QVERIFY(lighting().empty());
        QVERIFY(!ep->CurrentConfig().LedOn);
    }

    // A window wholly covered by another rests: the breathing bar's ticks stop, and start again
    // once the cover goes. Only an X server tells that a window is covered (tst_vintrel_covered).
    void coveredWindowRests()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        LedEndpoint_Vintrel* ep = Ep();
        std::unique_ptr<DevImageView> card(ep->CreateCardImageView(nullptr));
        card->setFixedSize(200, 100); // the fixture has no device picture
        card->move(40, 40);
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        // Breathe, as the bar's answer: the user set nothing, a first start may still follow.
        const QString cache = ep->CacheFilePath();
        const bool had = QFile::exists(cache);
        const QByteArray stored = testenv::ReadFile(cache);
        ep->HandleHidData(0, {0xED, 0x35, 0xDE, 0x09, 0x01, 0x01, 0x01, 5, 10, 0x00, 0xFF, 0x00, 0x00});
        const auto restore = qScopeGuard([ep, cache, had, stored] {
            ep->HandleHidData(0, {0xED, 0x35, 0xDE, 0x09, 0x01, 0x01, 0x00, 5, 10, 0x00, 0xFF, 0x00, 0x00});
            if (!QTest::qWaitFor([ep] { return ep->CurrentConfig().Mode == 0; }, 10000))
                qWarning("the bar's Constant did not arrive");
            ep->SaveCache();
            QFile::remove(cache);
            if (had)
                testenv::WriteFile(cache, stored);
        });
        QTRY_COMPARE(ep->CurrentConfig(), Cfg(true, 1, 0xFF0000, 5, 10));
        QTRY_VERIFY(ep->IsAnimating());
        QWidget cover;
        cover.setGeometry(card->geometry().adjusted(-20, -20, 20, 20));
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTRY_VERIFY(!ep->IsAnimating());
        const qint64 rested = ep->LedPixmaps().value(0)->cacheKey();
        QTest::qWait(4 * LedEndpoint::AnimationIntervalMs());
        QCOMPARE(ep->LedPixmaps().value(0)->cacheKey(), rested);
        cover.hide();
        QTRY_VERIFY(ep->IsAnimating());
        QTRY_VERIFY(ep->LedPixmaps().value(0)->cacheKey() != rested);

        // What the window system says of a window decides, also for one that comes back by
        // another way than a cover going (a desktop switched back, a restored window).
        SetWindowSightSource([](const QWidget*) { return false; });
        const auto sight = qScopeGuard([] { SetWindowSightSource({}); });
        QTRY_VERIFY(!ep->IsAnimating());
        SetWindowSightSource({});
        WindowSightChanged(card.get());
        QTRY_VERIFY(ep->IsAnimating());
    }

    void device()
    {
        LedEndpoint_Vintrel* ep = Ep();
        hsfix::Plug(*m_backend, m_sim);
        QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(0));
        // The read-back goes to the first interface.
        QTRY_VERIFY(!m_sim->WrittenReports(SimSpeaker::kFirst).empty());
        bool read = false;
        for (const Bytes& r : m_sim->WrittenReports(SimSpeaker::kFirst))
            read = read || (r.size() >= 16 && Head(r, 3) == Bytes{0xED, 0x10, 0x00});
        QVERIFY(read);

        m_sim->ClearRecords();
        QVERIFY(!ep->WriteLedCfgToDevice(Cfg(true, 8, 0xFF0000)));
        QVERIFY(m_sim->WrittenReports(SimSpeaker::kLed).empty());
        const bool wasOn = ep->CurrentConfig().LedOn;
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 9, 0x112233, 12, 0)));
        const auto led = m_sim->WrittenReports(SimSpeaker::kLed);
        QCOMPARE(led.size(), size_t(wasOn ? 1 : 2));
        QCOMPARE(Head(led.back(), 12), (Bytes{0xED, 0x35, 0xDE, 0x08, 0x0F, 0x03, 10, 1, 0x00, 0x11, 0x22, 0x33}));
        QVERIFY(m_sim->WrittenReports(SimSpeaker::kFirst).empty());
        m_sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(false, 9, 0x112233)));
        QCOMPARE(m_sim->WrittenReports(SimSpeaker::kLed).size(), size_t(1));
        QCOMPARE(Head(m_sim->WrittenReports(SimSpeaker::kLed)[0], 6), (Bytes{0xED, 0x35, 0xDE, 0x02, 0x02, 0x00}));

        // From the device: a full configuration, a change notice, a switch.
        QSignalSpy updates(ep, &LedEndpoint::UpdateConfig);
        m_sim->QueueInputReport(SimSpeaker::kLed,
                                {0xED, 0x35, 0xDE, 0x09, 0x01, 0x01, 0x0C, 0x04, 0x07, 0x00, 0xAA, 0xBB, 0xCC});
        QTRY_COMPARE(ep->CurrentConfig().Mode, 17);
        QCOMPARE(ep->CurrentConfig(), Cfg(true, 17, 0xAABBCC, 4, 7));
        m_sim->ClearRecords();
        m_sim->QueueInputReport(SimSpeaker::kLed, {0xED, 0x35, 0xDE, 0x01, 0x01, 0x00, 0x00, 0x00});
        QTRY_VERIFY(!m_sim->WrittenReports(SimSpeaker::kLed).empty());
        QCOMPARE(Head(m_sim->WrittenReports(SimSpeaker::kLed)[0], 5), (Bytes{0xED, 0x35, 0xDE, 0x01, 0x01}));
        m_sim->QueueInputReport(SimSpeaker::kLed, {0xED, 0x35, 0xDE, 0x02, 0x02, 0x00, 0x00, 0x00});
        QTRY_VERIFY(!ep->CurrentConfig().LedOn);
        QCOMPARE(ep->CurrentConfig().Mode, 17);
        m_sim->QueueInputReport(SimSpeaker::kLed, {0xED, 0x35, 0xDE, 0x09, 0x01, 0x01, 21, 0x04, 0x07, 0x00, 1, 2, 3});
        QTRY_COMPARE(ep->CurrentConfig().Color, 0x010203);
        QCOMPARE(ep->CurrentConfig().Mode, 0);
        // Anything else counts as handled too.
        QVERIFY(ep->HandleHidData(0, {0xED, 0x01}));
        hsfix::Unplug(*m_backend, m_sim);
    }

    // The next start: the bar keeps Constant magenta, stored when the program last quit, and
    // answers no read. Its card shows magenta, whether the package check repaints before or after.
    void storedLightingShownWithoutAnAnswer_data()
    {
        QTest::addColumn<bool>("resourceFirst");
        QTest::newRow("package checked first") << true;
        QTest::newRow("connected first") << false;
    }
    void storedLightingShownWithoutAnAnswer()
    {
        QFETCH(bool, resourceFirst);
        LedEndpoint_Vintrel* ep = Ep();
        ep->SetCurrentConfig(Cfg(true, 6, 0x00FFFF)); // what a start shows before anything is known
        QVERIFY(testenv::WriteFile(ep->CacheFilePath(), R"({"CurLedConfig": {"LedOn": true, "MicLedOn": true,
            "Mode": 0, "Color": 16711935, "Speed": 5, "Bright": 10, "Direction": 0}})"));
        std::unique_ptr<DevImageView> card(ep->CreateCardImageView(nullptr));
        card->setFixedSize(160, 80);
        card->show();
        QSignalSpy updates(ep, &LedEndpoint::UpdateConfig);
        if (resourceFirst)
            emit DeviceMgr::Instance()->deviceResourceStateChanged(0);
        hsfix::Plug(*m_backend, m_sim);
        QTRY_COMPARE(ep->CurrentConfig().Color, 0xFF00FF);
        if (!resourceFirst)
            emit DeviceMgr::Instance()->deviceResourceStateChanged(0);
        const QImage shown = ep->LedPixmaps().value(0)->toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb() & RGB_MASK, 0xFF00FFu);
        // The pages are told as well.
        QVERIFY(!updates.isEmpty());
        QCOMPARE(updates.last().at(0).value<LedConfig>().Color, 0xFF00FF);
        QVERIFY(ep->HoldsSetLighting());
        hsfix::Unplug(*m_backend, m_sim);
        QTRY_VERIFY(!DeviceMgr::Instance()->IsDeviceConnected(0));
    }

    void constantPicture()
    {
        LedEndpoint_Vintrel* ep = Ep();
        QPixmap* picture = ep->LedPixmaps().value(0);
        QVERIFY(picture && !picture->isNull());
        ep->SetCurrentConfig(Cfg(true, 0, 0xFF0000, 5, 1));
        const QImage img = picture->toImage();
        const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
        // Red at alpha 76 over 0x222222.
        QVERIFY2(qAbs(c.red() - (76 + 34 * 179 / 255)) <= 2, qPrintable(c.name()));
        QVERIFY2(qAbs(c.green() - 34 * 179 / 255) <= 2, qPrintable(c.name()));
        ep->SetCurrentConfig(Cfg(false, 0, 0xFF0000));
        QCOMPARE(picture->toImage().pixelColor(img.width() / 2, img.height() / 2).rgb() & RGB_MASK, 0x222222u);
        // A mode without a preview effect (the first start's 6, before the bar answered) shows
        // the still picture too, as the pages show that state, not the package's bare cover.
        ep->SetCurrentConfig(Cfg(true, 6, 0x0000FF, 5, 10));
        QCOMPARE(picture->toImage().pixelColor(img.width() / 2, img.height() / 2).rgb() & RGB_MASK, 0x0000FFu);
        QVERIFY(!ep->IsAnimating());

        // An animated frame tints the LEDs through the sprite.
        ep->SetCurrentConfig(Cfg(true, 9, 0xFF0000));
        vintrel::Frame frame;
        frame.draws.push_back({0, vintrel::Rgb{0, 255, 0}});
        frame.draws.push_back({6, vintrel::Rgb{}}); // black: skipped
        ep->PaintFrame(frame);
        const QImage lit = picture->toImage();
        const QPoint centre = ep->LedRects()[0].center();
        const QColor led = lit.pixelColor(centre.x(), 4);
        QVERIFY2(led.green() > 100 && led.red() < 30 && led.alpha() > 100, qPrintable(led.name(QColor::HexArgb)));
        QCOMPARE(lit.pixelColor(ep->LedRects()[6].center().x(), 4).rgb() & RGB_MASK, 0u);
    }

    void unchangedFrameLeavesThePicture()
    {
        // A tick whose frame is the one painted changes neither the picture nor, by its key, any
        // view; each LED still gets its own colour from the shared tints.
        LedEndpoint_Vintrel* ep = Ep();
        ep->SetCurrentConfig(Cfg(true, 9, 0xFF0000));
        QPixmap* picture = ep->LedPixmaps().value(0);
        vintrel::Frame frame;
        frame.draws = {{0, vintrel::Rgb{0, 255, 0}}, {3, vintrel::Rgb{0, 255, 0}}};
        ep->PaintFrame(frame);
        const qint64 key = picture->cacheKey();
        ep->PaintFrame(frame);
        QCOMPARE(picture->cacheKey(), key);
        frame.draws[1].color = vintrel::Rgb{0, 0, 255};
        ep->PaintFrame(frame);
        QVERIFY(picture->cacheKey() != key);
        const QImage lit = picture->toImage();
        const QColor first = lit.pixelColor(ep->LedRects()[0].center().x(), 4);
        const QColor second = lit.pixelColor(ep->LedRects()[3].center().x(), 4);
        QVERIFY2(first.green() > 100 && first.blue() < 30, qPrintable(first.name()));
        QVERIFY2(second.blue() > 100 && second.green() < 30, qPrintable(second.name()));
        // Another brightness paints the same frame again, dimmer.
        const qint64 bright = picture->cacheKey();
        ep->SetCurrentConfig(Cfg(true, 9, 0xFF0000, 5, 3));
        ep->PaintFrame(frame);
        QVERIFY(picture->cacheKey() != bright);
        QVERIFY(picture->toImage().pixelColor(ep->LedRects()[0].center().x(), 4).green() < first.green());
        ep->SetCurrentConfig(Cfg(true, 0, 0xFF0000));
    }

    void effectsKeepTheClocksPace()
    {
        // A frame is painted every few steps of the animation clock and a late tick catches up:
        // the effect moves at the clock's pace (one breathing level per step at speed 5), and a
        // call of its own draws the next step.
        LedEndpoint_Vintrel* ep = Ep();
        std::unique_ptr<DevImageView> view(ep->CreatePageImageView(nullptr));
        view->setFixedSize(400, 100);
        view->show();
        QVERIFY(ep->LedPixmaps().value(0));
        ep->SetCurrentConfig(Cfg(true, 1, 0xFF0000, 5, 10));
        QElapsedTimer since;
        since.start();
        ep->Effects().breatheLevel = 0;
        ep->Effects().breatheFalling = false;
        const int step = LedEndpoint::AnimationIntervalMs();
        // No event runs meanwhile: the ticks are late, as on a busy machine.
        QThread::msleep(static_cast<unsigned long>(8 * step));
        const qint64 before = since.elapsed() / step;
        ep->UpdateVisibleViews();
        const qint64 after = since.elapsed() / step + 1;
        const double level = ep->Effects().breatheLevel;
        QVERIFY2(level >= double(before) && level <= double(after) + 1, qPrintable(QString::number(level)));
        ep->UpdateVisibleViews();
        QVERIFY(ep->Effects().breatheLevel >= level + 1);
        ep->SetCurrentConfig(Cfg(true, 0, 0xFF0000));
    }

    // ---- previews ----

    void breathe()
    {
        vintrel::Effects e([] { return 0; });
        vintrel::Frame f;
        for (int i = 0; i < 50; ++i)
            QVERIFY(e.Next(1, 1.0, 0xFF0000, 520, f));
        QCOMPARE(e.breatheLevel, 50.0);
        QVERIFY(e.breatheFalling);
        for (int i = 0; i < 50; ++i)
            e.Next(1, 1.0, 0xFF0000, 520, f);
        QCOMPARE(e.breatheLevel, 0.0);
        for (int i = 0; i < 4; ++i)
            e.Next(1, 1.0, 0xFF0000, 520, f);
        QVERIFY(e.breatheFalling);
        e.Next(1, 1.0, 0xFF0000, 520, f); // the fifth dark frame
        QVERIFY(!e.breatheFalling);
        QCOMPARE(f.draws.size(), size_t(26));
        QVERIFY(f.draws[0].color.IsBlack());
        QCOMPARE(f.draws[0].rect, vintrel::kLedMap[0]); // through the map
        e.Next(1, 1.0, 0xFF0000, 520, f);
        QVERIFY(f.draws[0].color.IsBlack()); // drawn before the rise
        e.Next(1, 1.0, 0xFF0000, 520, f);
        QCOMPARE(f.draws[0].color, (vintrel::Rgb{5, 0, 0}));
    }

    void flowingLightInTheChosenColour()
    {
        // Shades of the chosen colour; the brightest band moves on after ten frames at speed 1.
        vintrel::Effects e;
        vintrel::Frame f;
        QVERIFY(e.Next(10, 1.0, 0x00FF00, 520, f, true));
        QCOMPARE(f.mode, QPainter::CompositionMode_Lighten);
        QCOMPARE(f.draws.size(), size_t(26));
        for (const vintrel::Draw& d : f.draws)
            QVERIFY(d.color.r == 0 && d.color.b == 0 && d.color.g > 0);
        QCOMPARE(f.draws[0].color, (vintrel::Rgb{0, 255, 0}));
        QVERIFY(f.draws[4].color.g < 255);
        for (int i = 0; i < 10; ++i)
            e.Next(10, 1.0, 0x00FF00, 520, f, true);
        QVERIFY(f.draws[0].color.g < 255);
        QCOMPARE(f.draws[4].color, (vintrel::Rgb{0, 255, 0}));
        // A mode without the colour choice keeps its own bands.
        vintrel::Effects plain;
        plain.Next(10, 1.0, 0x00FF00, 520, f);
        QCOMPARE(f.draws[0].color, (vintrel::Rgb{36, 36, 255}));

        // The endpoint takes the choice from the descriptor.
        LedEndpoint_Vintrel* ep = Ep();
        std::unique_ptr<DevImageView> view(ep->CreatePageImageView(nullptr));
        view->setFixedSize(400, 100); // the fixture has no device picture
        view->show();
        QVERIFY(view->isVisible());
        ep->SetCurrentConfig(Cfg(true, 10, 0x00FF00, 5, 10));
        ep->UpdateVisibleViews();
        const QImage lit = ep->LedPixmaps().value(0)->toImage();
        const QColor led
            = lit.pixelColor(ep->LedRects()[static_cast<size_t>(vintrel::kLedMap[vintrel::kOrderA[0]])].center().x(),
                             4);
        QVERIFY2(led.green() > 100 && led.blue() < 30, qPrintable(led.name(QColor::HexArgb)));
        ep->SetCurrentConfig(Cfg(true, 0, 0x00FF00));
    }

    void lavaRests()
    {
        vintrel::Effects e([] { return 4; }); // start 8: downwards
        QCOMPARE(e.lavaPosition, 2048);
        QCOMPARE(e.lavaDirection, -1);
        vintrel::Frame f;
        int frames = 0;
        while (!e.lavaResting && frames < 1000) {
            e.Next(12, 1.0, 0, 520, f);
            ++frames;
        }
        QCOMPARE(frames, 128);
        QVERIFY(e.lavaPosition <= -512);
        int rest = 0;
        while (e.lavaResting && rest < 1000) {
            e.Next(12, 1.0, 0, 520, f);
            ++rest;
            for (const vintrel::Rgb& c : e.lava)
                QVERIFY(c.r <= 255 && c.g >= 0);
        }
        QCOMPARE(rest, 40);
        QCOMPARE(e.lavaPosition, 2048); // reset
        for (const vintrel::Rgb& c : e.lava)
            QCOMPARE(c, (vintrel::Rgb{60, 0, 0})); // sunk to the base during the rest
    }

    void mapBypass_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("direct");
        QTest::newRow("Starry Sky") << 13 << true;
        QTest::newRow("Ocean Waves") << 17 << true;
        QTest::newRow("Halo") << 9 << false;
    }
    void mapBypass()
    {
        QFETCH(int, mode);
        QFETCH(bool, direct);
        vintrel::Effects e([] { return 7; });
        vintrel::Frame f;
        QVERIFY(e.Next(mode, 1.0, 0, 520, f));
        QCOMPARE(f.draws.size(), size_t(26));
        for (int i = 0; i < 26; ++i)
            QCOMPARE(f.draws[static_cast<size_t>(i)].rect, direct ? i : vintrel::kLedMap[static_cast<size_t>(i)]);
    }

    void waves()
    {
        vintrel::Effects e([] { return 3; });
        vintrel::Frame f;
        e.Next(14, 1.0, 0, 520, f);
        QCOMPARE(e.radioWaves[0].position, 33);
        QCOMPARE(e.radio[1], (vintrel::Rgb{0, 200, 0}));
        int wave3Max = 0, trail2Max = 0;
        for (int i = 0; i < 3000; ++i) {
            e.Next(14, 3.0, 0, 520, f);
            e.Next(15, 3.0, 0, 520, f);
            wave3Max = std::max(wave3Max, e.radioWaves[2].position);
            trail2Max = std::max(trail2Max, e.trailWaves[1].position);
        }
        QCOMPARE(wave3Max, 38);  // colour 6 at most
        QCOMPARE(trail2Max, 26); // colours 0 to 10
        QVERIFY(!e.Next(0, 1.0, 0, 520, f));
        QVERIFY(!e.Next(8, 1.0, 0, 520, f));
    }

    void starRingAndClouds()
    {
        vintrel::Effects e;
        vintrel::Frame f;
        bool flipped = false;
        for (int i = 0; i < 400 && !flipped; ++i) {
            e.Next(16, 3.0, 0, 520, f);
            flipped = e.ringBlue;
        }
        QVERIFY(flipped);
        for (int i = 0; i < 600; ++i)
            e.Next(11, 1.0, 0, 520, f);
        QVERIFY(f.gradient);
        QVERIFY(e.cloudOffset <= 520);
    }
};

QTEST_MAIN(TestVintrel)
#include "tst_vintrel.moc"
