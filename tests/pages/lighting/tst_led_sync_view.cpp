// The lighting synchronisation view over three simulated headsets with different palettes.
#include "SyncFixture.h"

#include "../../DeviceConnecter/HeadsetFixture.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/DevImageView.h"
#include "pages/lighting/LedSynView.h"
#include "pages/lighting/SelectedDevView.h"
#include "simheadset/SimHeadset.h"
#include "widgets/ColorBtn.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/ColorPicker.h"
#include "widgets/CommonSlider.h"
#include "widgets/ItemContainerView.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ModalAnswerHook.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

#include <memory>

using namespace syncfix;

namespace {
LedEndpoint* Ep(int d) { return LedSynMgr::Instance()->GetLedEndpoint(d); }
bool Member(int d) { return LedSynMgr::Instance()->IsSynDevice(d); }

SelectedDevView* Tile(LedSynView& view, int d)
{
    for (QWidget* item : view.TileRow()->GetItems()) {
        auto* tile = qobject_cast<SelectedDevView*>(item);
        if (tile && tile->GetDeviceIndex() == d)
            return tile;
    }
    return nullptr;
}

QList<int> EffectModes(const LedSynView& view)
{
    QList<int> modes;
    for (int i = 0; i < view.EffectList()->count(); ++i)
        modes << view.EffectList()->itemData(i).toInt();
    return modes;
}

QList<QRgb> Swatches(const ColorBtnSet* set)
{
    QList<QRgb> colors;
    for (const ColorBtn* b : set->Swatches())
        colors << (b->GetColor() & RGB_MASK);
    return colors;
}

constexpr int kConstant = 0, kBreathe = 1, kRacing = 7;
} // namespace

class TestLedSyncView : public QObject {
    Q_OBJECT
    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();
    std::shared_ptr<simled::SimRavoskLight> m_sim[kCount];
    std::unique_ptr<LedSynView> m_view;

    size_t Writes(int d) const { return m_sim[d]->WrittenReports(simled::SimRavoskLight::kLedInterface).size(); }
    size_t AllWrites() const { return Writes(kAlpha) + Writes(kBeta) + Writes(kGamma); }
    void Plug(int d) { hsfix::Plug(*m_backend, m_sim[d]); }
    void Unplug(int d) { hsfix::Unplug(*m_backend, m_sim[d]); }
    void Click(int d)
    {
        SelectedDevView* tile = Tile(*m_view, d);
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
    }
    // The fault-free first join of Alpha on Constant / Blue.
    void JoinAlpha()
    {
        ScriptedModalAnswers none;
        Click(kAlpha);
        QVERIFY(Member(kAlpha));
        QCOMPARE(none.Asked().size(), 0);
    }

private slots:
    void initTestCase()
    {
        LedSynView::SetPickerPauseMs(30);
        QVERIFY(Start(m_backend));
        for (int d = 0; d < kCount; ++d) {
            m_sim[d] = std::make_shared<simled::SimRavoskLight>(Pid(d), false);
            m_sim[d]->SetState(false, {true, 0, 0x0000FF, 5, 10});
            Plug(d);
            QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(d));
        }
        QTRY_COMPARE(Ep(kAlpha)->CurrentConfig().Color, 0x0000FF);
    }
    void cleanupTestCase()
    {
        m_view.reset();
        Stop();
    }
    void init()
    {
        for (int d = 0; d < kCount; ++d) {
            if (!DeviceMgr::Instance()->IsDeviceConnected(d))
                Plug(d);
            QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(d));
            LedSynMgr::Instance()->SetSynDevice(d, false);
            LedConfig blue;
            blue.Color = 0x0000FF;
            QVERIFY(Ep(d)->WriteLedCfgToDevice(blue));
            m_sim[d]->ClearRecords();
        }
        m_view = std::make_unique<LedSynView>();
        m_view->resize(1400, 1000);
        m_view->show();
        QCOMPARE(m_view->TileRow()->ItemCount(), 3);
    }
    void cleanup() { m_view.reset(); }

    void noGroup()
    {
        QVERIFY(!m_view->EffectList()->isEnabled());
        QVERIFY(!m_view->BrightnessRow()->isEnabled());
        QVERIFY(!m_view->SpeedRow()->isEnabled());
        QVERIFY(!m_view->QuickColors()->isEnabled());
        QVERIFY(!m_view->Picker()->isEnabled());
        QVERIFY(!m_view->Picker()->GetCustomColorSet()->isEnabled());
        QCOMPARE(Swatches(m_view->QuickColors()), (QList<QRgb>{0x00FFFF, 0xFF0000, 0x00FF00, 0x0050FF, 0xFF00FF}));
        for (int d = 0; d < kCount; ++d)
            QVERIFY(!Tile(*m_view, d)->IsSelected());

        // Without connected lighting devices the row is empty and nothing is written.
        for (int d = 0; d < kCount; ++d)
            Unplug(d);
        QTRY_COMPARE(m_view->TileRow()->ItemCount(), 0);
        QVERIFY(!m_view->EffectList()->isEnabled());
        QCOMPARE(AllWrites(), size_t(0));
    }

    void firstJoinKeepsTheLighting()
    {
        JoinAlpha();
        QCOMPARE(EffectModes(*m_view), (QList<int>{kConstant, kBreathe, kRacing}));
        QCOMPARE(m_view->EffectList()->currentIndex(), 0);
        QCOMPARE(m_view->GroupColor(), 0x0000FFu);
        QCOMPARE(Writes(kAlpha), size_t(0));
        const LedConfig c = Ep(kAlpha)->CurrentConfig();
        QCOMPARE(c.Mode, kConstant);
        QCOMPARE(c.Bright, 10);
        QCOMPARE(c.Speed, 5);
        QCOMPARE(c.Color, 0x0000FF);
        QCOMPARE(m_view->GroupConfig().ColorName, QString("Blue"));
        QVERIFY(m_view->EffectList()->isEnabled());
        QVERIFY(m_view->BrightnessRow()->isEnabled());
        QVERIFY(m_view->QuickColors()->isEnabled());
        QVERIFY(!m_view->Picker()->isEnabled()); // Alpha takes only its own colours
        QCOMPARE(Swatches(m_view->QuickColors()), (QList<QRgb>{0xFF0000, 0x00FF00, 0x00C8FF, 0x0000FF}));
        QCOMPARE(Writes(kBeta) + Writes(kGamma), size_t(0));

        // Leaving writes nothing; the last member gone disables everything, the items stay.
        Click(kAlpha);
        QVERIFY(!Member(kAlpha));
        QCOMPARE(Writes(kAlpha), size_t(0));
        QVERIFY(!m_view->EffectList()->isEnabled());
        QVERIFY(!m_view->BrightnessRow()->isEnabled());
        QCOMPARE(m_view->EffectList()->count(), 3);
        QCOMPARE(m_view->QuickColors()->Swatches().size(), 4);
    }

    // The device that starts the group keeps its own lighting, not the page's defaults (the
    // first row, speed 9, the first colour): the controls show its effect, speed, brightness and
    // colour, and nothing is written until the user changes one of them.
    void firstMemberKeepsItsLighting_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("bright");
        QTest::addColumn<int>("color");
        QTest::newRow("breathing") << kBreathe << 5 << 10 << 0x0000FF;
        QTest::newRow("racing, slow and dim") << kRacing << 2 << 4 << 0x00FF00;
        QTest::newRow("constant, the first row") << kConstant << 7 << 6 << 0xFF0000;
    }
    void firstMemberKeepsItsLighting()
    {
        QFETCH(int, mode);
        QFETCH(int, speed);
        QFETCH(int, bright);
        QFETCH(int, color);
        LedConfig own;
        own.Mode = mode;
        own.Speed = speed;
        own.Bright = bright;
        own.Color = color;
        QVERIFY(Ep(kAlpha)->WriteLedCfgToDevice(own));
        m_sim[kAlpha]->ClearRecords();
        JoinAlpha();
        QCOMPARE(m_view->EffectList()->currentData().toInt(), mode);
        QCOMPARE(m_view->SpeedRow()->GetSlider()->value(), speed);
        QCOMPARE(m_view->BrightnessRow()->GetSlider()->value(), bright);
        QCOMPARE(m_view->GroupColor(), QRgb(color));
        QCOMPARE(m_view->Picker()->GetColor().rgb() & RGB_MASK, QRgb(color));
        QCOMPARE(Ep(kAlpha)->CurrentConfig(), own);
        QCOMPARE(Writes(kAlpha), size_t(0));
        // The first change is written with the rest as the controls show it.
        m_view->BrightnessRow()->GetSlider()->setValue(bright - 1);
        QCOMPARE(Writes(kAlpha), size_t(1));
        const LedConfig changed = Ep(kAlpha)->CurrentConfig();
        QCOMPARE(changed.Bright, bright - 1);
        QCOMPARE(changed.Mode, mode);
        QCOMPARE(changed.Speed, speed);
        QCOMPARE(changed.Color, color);
    }

    void incompatibleJoin_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("closed") << 0;
        QTest::newRow("second button") << 1;
        QTest::newRow("first button") << 2;
    }
    void incompatibleJoin()
    {
        QFETCH(int, answer);
        JoinAlpha();
        m_view->EffectList()->setCurrentIndex(2); // Racing horse, which Beta lacks
        QCOMPARE(Ep(kAlpha)->CurrentConfig().Mode, kRacing);
        for (auto& s : m_sim)
            s->ClearRecords();

        ScriptedModalAnswers answers;
        answers.Answer(answer);
        Click(kBeta);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked().first().title, QString("Join synchronization"));
        QCOMPARE(answers.Asked().first().okText, QString("Yes"));
        QCOMPARE(answers.Asked().first().cancelText, QString("No"));
        if (answer != 2) {
            QVERIFY(!Member(kBeta));
            QVERIFY(!Tile(*m_view, kBeta)->IsSelected());
            QCOMPARE(AllWrites(), size_t(0));
            QCOMPARE(m_view->EffectList()->count(), 3);
            return;
        }
        QVERIFY(Member(kBeta));
        QVERIFY(Tile(*m_view, kBeta)->IsSelected());
        // Only the shared effects, in Alpha's order; the old row 2 is gone, so row 0.
        QCOMPARE(EffectModes(*m_view), (QList<int>{kConstant, kBreathe}));
        QCOMPARE(m_view->EffectList()->currentIndex(), 0);
        // Only the shared names, with Alpha's values; Blue is not shared: ice_blue.
        QCOMPARE(Swatches(m_view->QuickColors()), (QList<QRgb>{0xFF0000, 0x00C8FF}));
        QCOMPARE(m_view->GroupColor(), 0x00C8FFu);
        QCOMPARE(Ep(kAlpha)->CurrentConfig().Mode, kConstant);
        QCOMPARE(Ep(kAlpha)->CurrentConfig().Color, 0x00C8FF);
        QCOMPARE(Ep(kBeta)->CurrentConfig().Color, 0x33CCFF);
        QCOMPARE(Writes(kAlpha), size_t(1));
        QCOMPARE(Writes(kBeta), size_t(1));
    }

    void anyColourAndNamedColours()
    {
        JoinAlpha();
        ScriptedModalAnswers none;
        // Gamma's Constant takes any colour: no question.
        Click(kGamma);
        QVERIFY(Member(kGamma));
        // Shared names Red and Green; Blue not shared and no shared ice_blue: the first, Red.
        QCOMPARE(Swatches(m_view->QuickColors()), (QList<QRgb>{0xFF0000, 0x00FF00}));
        QCOMPARE(m_view->GroupConfig().ColorName, QString("Red"));
        QCOMPARE(Ep(kAlpha)->CurrentConfig().Color, 0xFF0000);
        QCOMPARE(Ep(kGamma)->CurrentConfig().Color, 0xDD0000);
        // Beta has the mode and a colour named Red: no question either.
        Click(kBeta);
        QVERIFY(Member(kBeta));
        QCOMPARE(none.Asked().size(), 0);
        QCOMPARE(Ep(kBeta)->CurrentConfig().Color, 0xEE1100);
        QCOMPARE(Swatches(m_view->QuickColors()), (QList<QRgb>{0xFF0000}));

        // The flags: Beta's Breathe has no brightness.
        QCOMPARE(EffectModes(*m_view), (QList<int>{kConstant, kBreathe}));
        QVERIFY(m_view->BrightnessRow()->isEnabled());
        m_view->EffectList()->setCurrentIndex(1);
        QVERIFY(!m_view->BrightnessRow()->isEnabled());
        QVERIFY(m_view->SpeedRow()->isEnabled());
        for (int d = 0; d < kCount; ++d)
            QCOMPARE(Ep(d)->CurrentConfig().Mode, kBreathe);

        // A colour without a shared name goes to all unchanged.
        for (auto& s : m_sim)
            s->ClearRecords();
        m_view->Picker()->SetColor(QColor(0x12, 0x34, 0x56));
        for (int d = 0; d < kCount; ++d)
            QCOMPARE(Ep(d)->CurrentConfig().Color, 0x123456);
        QCOMPARE(m_view->GroupConfig().ColorName, QString());
        QCOMPARE(AllWrites(), size_t(3));
    }

    // The group is the device's that started it, whatever the device order: the dock starts it
    // with the light its tile shows (its dock light, not its headset light), and Gamma, earlier
    // in the order and also taking any colour, joins and takes the group's colour instead of
    // imposing its own. The group writes both of the dock's lights.
    void laterMemberTakesTheGroupsLighting()
    {
        auto dock = std::make_shared<simled::SimRavoskLight>(Pid(kDock), true);
        dock->SetState(false, {true, 0, 0xFF0000, 5, 10});
        dock->SetState(true, {true, 0, 0x00FF00, 5, 10});
        hsfix::Plug(*m_backend, dock);
        const auto unplug = qScopeGuard([this, dock] {
            LedSynMgr::Instance()->SetSynDevice(kDock, false);
            hsfix::Unplug(*m_backend, dock);
        });
        QTRY_COMPARE(Ep(kDock)->CurrentDockConfig().Color, 0x00FF00);
        QTRY_COMPARE(Ep(kDock)->CurrentConfig().Color, 0xFF0000);
        QTRY_VERIFY(Tile(*m_view, kDock));
        auto* picture = qobject_cast<DevImageView*>(Tile(*m_view, kDock)->Picture());
        QVERIFY(picture);
        QCOMPARE(picture->LedViews().value(0)->Pixmap(), Ep(kDock)->DockLedPixmaps().value(0));
        dock->ClearRecords();

        ScriptedModalAnswers none;
        Click(kDock);
        QVERIFY(Member(kDock));
        QCOMPARE(m_view->GroupColor(), 0x00FF00u);
        QCOMPARE(m_view->Picker()->GetColor().rgb() & RGB_MASK, 0x00FF00u);
        QVERIFY(dock->WrittenReports(simled::SimRavoskLight::kDockInterface).empty());

        Click(kGamma);
        QVERIFY(Member(kGamma));
        QCOMPARE(none.Asked().size(), 0);
        QCOMPARE(LedSynMgr::Instance()->GroupStarter(), int(kDock));
        QCOMPARE(m_view->GroupColor(), 0x00FF00u);
        QCOMPARE(Swatches(m_view->QuickColors()), (QList<QRgb>{0xFF0000, 0x00FF00}));
        QCOMPARE(Ep(kGamma)->CurrentConfig().Color, 0x00FF00);
        QCOMPARE(Ep(kDock)->CurrentDockConfig().Color, 0x00FF00);
        QCOMPARE(Ep(kDock)->CurrentConfig().Color, 0x00FF00);
        QCOMPARE(dock->State(true).rgb, 0x00FF00);
    }

    void connectionChangeLeaves()
    {
        JoinAlpha();
        Click(kGamma);
        QVERIFY(Member(kGamma));
        for (auto& s : m_sim)
            s->ClearRecords();
        Unplug(kGamma);
        QVERIFY(!Member(kGamma));
        QVERIFY(Member(kAlpha));
        QCOMPARE(m_view->TileRow()->ItemCount(), 2);
        QCOMPARE(AllWrites(), size_t(0));
        // Alpha alone again: the group information is Alpha's once more.
        QCOMPARE(Swatches(m_view->QuickColors()).size(), 4);
        Plug(kGamma);
        QTRY_COMPARE(m_view->TileRow()->ItemCount(), 3);
        QVERIFY(!Member(kGamma));
        QVERIFY(!Tile(*m_view, kGamma)->IsSelected());
        QVERIFY(Tile(*m_view, kAlpha)->IsSelected());
    }

    void disconnectDuringQuestion()
    {
        JoinAlpha();
        m_view->EffectList()->setCurrentIndex(2);
        for (auto& s : m_sim)
            s->ClearRecords();
        // The device goes while the box is open, and the user then says yes.
        int asked = 0;
        ModalAnswerHook previous = SetModalAnswerHook([&](const ModalQuestion&) -> std::optional<ModalAnswer> {
            ++asked;
            Unplug(kBeta);
            return ModalAnswer{2, {}};
        });
        Click(kBeta);
        SetModalAnswerHook(previous);
        QCOMPARE(asked, 1);
        QVERIFY(!Member(kBeta));
        QVERIFY(!Tile(*m_view, kBeta));
        QCOMPARE(AllWrites(), size_t(0));
        QCOMPARE(EffectModes(*m_view), (QList<int>{kConstant, kBreathe, kRacing}));
    }

    void slidersWriteEachValueOnce()
    {
        JoinAlpha();
        m_sim[kAlpha]->ClearRecords();
        CommonSlider* speed = m_view->SpeedRow()->GetSlider();
        emit speed->sliderReleased(); // 5, Alpha's own, as the join showed it
        QCOMPARE(Writes(kAlpha), size_t(0));
        speed->setValue(8);
        speed->setValue(7);
        emit speed->sliderReleased();
        QCOMPARE(Writes(kAlpha), size_t(2));
        QCOMPARE(Ep(kAlpha)->CurrentConfig().Speed, 7);
        m_view->BrightnessRow()->GetSlider()->setValue(4);
        QCOMPARE(Writes(kAlpha), size_t(3));
        QCOMPARE(Ep(kAlpha)->CurrentConfig().Bright, 4);
    }

    void pickerPause()
    {
        ScriptedModalAnswers none;
        Click(kGamma); // any colour
        QVERIFY(m_view->Picker()->isEnabled());
        m_sim[kGamma]->ClearRecords();
        ColorBtn* green = m_view->QuickColors()->Swatches().value(1);
        QVERIFY(green);
        QTest::mouseClick(green, Qt::LeftButton);
        QCOMPARE(Ep(kGamma)->CurrentConfig().Color, 0x00FF00);
        QCOMPARE(Writes(kGamma), size_t(1)); // the picker's echo writes nothing
        QVERIFY(!m_view->Picker()->isEnabled());
        QTRY_VERIFY(m_view->Picker()->isEnabled());

        // A drag in the square writes only on release.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QWindow* window = m_view->windowHandle();
        SVColorArea* sq = m_view->Picker()->Square();
        const QPoint at = sq->mapTo(m_view.get(), QPoint(sq->width() / 2, sq->height() / 2));
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseMove(window, at + QPoint(5, 5));
        QVERIFY(m_view->Picker()->GetColor().rgb() != 0xFF00FF00u);
        QCOMPARE(Writes(kGamma), size_t(1));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(5, 5));
        QCOMPARE(Writes(kGamma), size_t(2));
        QCOMPARE(Ep(kGamma)->CurrentConfig().Color, static_cast<int>(m_view->Picker()->GetColor().rgb() & RGB_MASK));

        // With a member that takes only its own colours the picker stays off after the pause.
        none.Answer(2); // the free colour is not Alpha's
        Click(kAlpha);
        QVERIFY(Member(kAlpha));
        QTest::mouseClick(m_view->QuickColors()->Swatches().value(0), Qt::LeftButton);
        QTest::qWait(3 * LedSynView::PickerPauseMs());
        QVERIFY(!m_view->Picker()->isEnabled());
        QCOMPARE(none.Asked().size(), 1);
    }

    void layoutClasses_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("heightClass");
        QTest::addColumn<int>("controlsWidth");
        QTest::addColumn<int>("widthClass");
        QTest::addColumn<QSize>("tile");
        QTest::newRow("1081 / 1521") << 1081 << 0 << 1521 << 0 << QSize(270, 350);
        QTest::newRow("1080 / 1520") << 1080 << 1 << 1520 << 1 << QSize(216, 280);
        QTest::newRow("901 / 1101") << 901 << 1 << 1101 << 1 << QSize(216, 280);
        QTest::newRow("900 / 1100") << 900 << 2 << 1100 << 2 << QSize(170, 220);
        QTest::newRow("900 / 861") << 900 << 2 << 861 << 2 << QSize(170, 220);
        QTest::newRow("900 / 860") << 900 << 2 << 860 << 3 << QSize(170, 220);
    }
    void layoutClasses()
    {
        QFETCH(int, height);
        QFETCH(int, heightClass);
        QFETCH(int, controlsWidth);
        QFETCH(int, widthClass);
        QFETCH(QSize, tile);
        m_view->resize(controlsWidth + 180, height);
        QTRY_COMPARE(m_view->height(), height);
        QCOMPARE(m_view->ControlsArea()->width(), controlsWidth);
        QCOMPARE(m_view->HeightClass(), heightClass);
        QCOMPARE(m_view->WidthClass(), widthClass);
        QCOMPARE(Tile(*m_view, kAlpha)->size(), tile);
        QCOMPARE(m_view->TileRow()->height(), tile.height() + 15);
    }

    // A page narrower than the room beside its controls (while the window is made) gives them no
    // width; Qt is never asked for a negative one.
    void narrowPageAsksNoNegativeSize()
    {
        QTest::failOnWarning(QRegularExpression("Negative sizes"));
        for (const int w : {179, 120, 1}) {
            m_view->resize(w, 900);
            QTRY_COMPARE(m_view->width(), w);
            QCOMPARE(m_view->ControlsArea()->width(), 0);
            QVERIFY(m_view->TileRow()->width() >= 0);
        }
        m_view->resize(1400, 900);
        QTRY_COMPARE(m_view->ControlsArea()->width(), 1220);
    }

    void unconfirmedQueryGetsNoTile()
    {
        const int interval = DeviceConnecter::ConnectCheckIntervalMs();
        const int timeout = DeviceConnecter::ConnectTimeoutMs();
        DeviceConnecter::SetConnectTiming(50, 300);
        simheadset::SimHeadsetOptions o;
        o.pid = Pid(kQueried);
        auto silent = std::make_shared<simheadset::SimHeadset>(o);
        silent->SetStatusAnswer(simheadset::StatusAnswer::Silent);
        hsfix::Plug(*m_backend, silent);
        DeviceConnecter* c = DeviceMgr::Instance()->GetDevice(kQueried)->connecter.get();
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(kQueried), 10000);
        QVERIFY(c->IsParamQueryFailed());
        QTRY_COMPARE(m_view->TileRow()->ItemCount(), 3);
        QVERIFY(!Tile(*m_view, kQueried));
        hsfix::Unplug(*m_backend, silent);
        DeviceConnecter::SetConnectTiming(interval, timeout);
    }

    // The opened menu pushes the page aside: its title stays.
    void expandKeepsTheTitle()
    {
        const QString style = m_view->Separator()->styleSheet();
        m_view->OnExpandChanged(true);
        QCOMPARE(m_view->Title()->text(), QString("Lighting Synchronization"));
        QVERIFY(m_view->Separator()->styleSheet().contains("transparent"));
        m_view->OnExpandChanged(false);
        QCOMPARE(m_view->Title()->text(), QString("Lighting Synchronization"));
        QCOMPARE(m_view->Separator()->styleSheet(), style);
    }
};

QTEST_MAIN(TestLedSyncView)
#include "tst_led_sync_view.moc"
