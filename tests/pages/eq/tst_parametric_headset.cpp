// The headset-side equaliser page on a simulated headset: band writes on the wire, the tuning
// mode with the headset's answer, and the headset leaving the equaliser's scene mode.
#include "../../DeviceConnecter/HeadsetFixture.h"

#include "common/ProcessPaths.h"
#include "pages/eq/EQPlotScene.h"
#include "pages/eq/EQPlotView.h"
#include "pages/eq/PropertyEQVolumeObelyx.h"
#include "pages/eq/PropertyThxEQ.h"
#include "widgets/ACToolTip.h"
#include "widgets/IconTipButton.h"
#include "widgets/TipCheckLabel.h"

#include <QCheckBox>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace hsfix;
using simheadset::Link;
using simheadset::SimHeadset;
using simheadset::SimHeadsetOptions;

namespace {
constexpr int kWait = 10000;
constexpr int kPid = 0x1801;

class Page : public PropertyEQVolumeObelyx {
public:
    using PropertyEQVolumeObelyx::eqSwitch;
    using PropertyEQVolumeObelyx::PropertyEQVolumeObelyx;
    using PropertyEQVolumeObelyx::tuningModeButton;
};

class ThxPage : public PropertyThxEQ {
public:
    using PropertyThxEQ::PropertyThxEQ;
    using PropertyThxEQ::tuningModeButton;
};
} // namespace

class TstParametricHeadset : public QObject {
    Q_OBJECT
    std::shared_ptr<simhid::SimHidBackend> backend = std::make_shared<simhid::SimHidBackend>();
    std::shared_ptr<SimHeadset> dev;
    RecordingDriver thx;
    int index = -1;

    Connecter_Ravosk* Con() { return ConnecterOf<Connecter_Ravosk>(index); }

private slots:
    void initTestCase()
    {
        LogLines::Install();
        DeviceConnecter::SetConnectTiming(100, 5000);
        ParametricEqPage::SetTimingForTests(50, 0, 3000);
        SetAudioDriverOverride("thx", &thx);
        const QJsonObject extra{{"api", QJsonObject{{"provider", "thx"}}},
                                {"capabilities", QJsonObject{{"Local_eq", true}}},
                                {"support_tuningMode", true}};
        QVERIFY(StartRegistry(backend, {Descriptor("kestrane", {ConnectInfo(kPid, true, true, false)}, extra)}));
        index = IndexOf("kestrane");
        SimHeadsetOptions o;
        o.pid = kPid;
        o.link = Link::Receiver;
        dev = std::make_shared<SimHeadset>(o);
        backend->Plug(dev);
        DeviceMgr::Instance()->ScanDevices();
        QTRY_COMPARE_WITH_TIMEOUT(Con()->GetConnectState(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(dev->CommandCount(0xEF) >= 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(dev->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
        QVERIFY(WaitReportsHandled());
    }
    void cleanupTestCase() { StopRegistry(); }

    void editsTuningAndSceneMode()
    {
        g_settings->clear();
        g_settings->setValue("eq_open_kestrane", true);
        g_settings->setValue("eq_gain_kestrane", -3.5);
        auto page = std::make_unique<Page>(nullptr, Con()->GetParamSynCenter(), index);
        std::unique_ptr<QWidget> left(page->InitUI()), right(page->InitExtraUI());
        page->BindUI2DataCenter();
        page->RetranslateUI();
        QVERIFY(page->tuningModeButton);

        // Switched on at binding: the whole band set and the global gain reach the headset.
        QTRY_VERIFY_WITH_TIMEOUT(!dev->EqGlobalGain().empty(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!Con()->EqWritesPending(), kWait);
        QCOMPARE(dev->SceneMode(), 0);

        // A drag end on band 2 sends that band.
        emit page->PlotView()->PlotScene()->valueChangedend(300.6f, 6.0f, 0.7f);
        QTRY_VERIFY_WITH_TIMEOUT(!Con()->EqWritesPending(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(dev->EqBands()[0].frequency, 301, kWait);

        // The tuning-mode save waits for the headset's answer, then the button comes back.
        page->tuningModeButton->click();
        QVERIFY(!page->tuningModeButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(page->tuningModeButton->isEnabled(), kWait);
        QCOMPARE(dev->TuningModeBands().size(), size_t(10));
        QCOMPARE(dev->TuningModeBands()[0].frequency, 301);
        QVERIFY(ACToolTip::Current());
        QCOMPARE(ACToolTip::Current()->Text(), QString("Save successed"));
        const int saves = dev->ReportedTuningSaves();
        page->tuningModeButton->click(); // unchanged: not sent again
        QCOMPARE(dev->ReportedTuningSaves(), saves);

        // Bands 6-10 refused after the pause: the save ends as failed without the save report.
        emit page->PlotView()->PlotScene()->valueChangedend(300.6f, 4.0f, 0.7f);
        QTRY_VERIFY_WITH_TIMEOUT(!Con()->EqWritesPending(), kWait);
        LogLines::Clear();
        page->tuningModeButton->click();
        QVERIFY(!page->tuningModeButton->isEnabled());
        dev->FailWrites(1);
        QTRY_VERIFY_WITH_TIMEOUT(page->tuningModeButton->isEnabled(), kWait);
        QCOMPARE(ACToolTip::Current()->Text(), QString("Save failed"));
        QVERIFY(!LogLines::Contains("did not answer the tuning-mode save")); // not waited out
        QTRY_VERIFY_WITH_TIMEOUT(!Con()->EqWritesPending(), kWait);
        QCOMPARE(dev->ReportedTuningSaves(), saves);

        // The headset leaves the equaliser's scene mode: the page switches off without writing.
        QTRY_VERIFY_WITH_TIMEOUT(!Con()->EqWritesPending(), kWait);
        dev->ClearCommands();
        dev->PushSceneMode(2);
        QTRY_VERIFY_WITH_TIMEOUT(!page->eqSwitch->GetCheckBox()->isChecked(), kWait);
        QVERIFY(!page->tuningModeButton->isEnabled());
        QVERIFY(WaitReportsHandled());
        QCOMPARE(dev->CommandCount(0x06), 0);
        page.reset();
    }

    // The THX page does not wait for the headset's answer, but for everything to be sent.
    void thxPageTellsTheSaveOnceSent()
    {
        g_settings->clear();
        auto page = std::make_unique<ThxPage>(nullptr, Con()->GetParamSynCenter(), index);
        std::unique_ptr<QWidget> left(page->InitUI()), right(page->InitExtraUI());
        QVERIFY(page->tuningModeButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Con()->EqWritesPending(), kWait);
        const int saves = dev->ReportedTuningSaves();
        ACToolTip::HideText();
        page->tuningModeButton->click();
        QVERIFY(Con()->EqWritesPending());
        QVERIFY(!ACToolTip::Current()); // not before the last step ran
        QTRY_VERIFY_WITH_TIMEOUT(ACToolTip::Current() && ACToolTip::Current()->Text() == "Save successed", kWait);
        QTRY_COMPARE_WITH_TIMEOUT(dev->ReportedTuningSaves(), saves + 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!Con()->EqWritesPending(), kWait);

        // Bands 6-10 refused after the pause: "Save failed", and no save report.
        ACToolTip::HideText();
        page->tuningModeButton->click();
        dev->FailWrites(1);
        QTRY_VERIFY_WITH_TIMEOUT(ACToolTip::Current() && ACToolTip::Current()->Text() == "Save failed", kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!Con()->EqWritesPending(), kWait);
        QCOMPARE(dev->ReportedTuningSaves(), saves + 1);
    }
};

QTEST_MAIN(TstParametricHeadset)
#include "tst_parametric_headset.moc"
