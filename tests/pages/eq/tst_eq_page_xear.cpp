// The graphic equaliser page of a simulated headset whose audio chip the Xear library's stand-in
// serves: the device gains reach the sliders, a band move reaches the chip and sets the headset's
// scene mode, and a scene reported by the headset turns the equaliser off.
#include "EqPageFixture.h"

#include "../../DeviceConnecter/HeadsetFixture.h"
#include "../../audio/XearFixture.h"

#include "CmXearSDK/XearSDK.h"
#include "audio/AudioDriver.h"
#include "audio/AudioDriver_CmXear.h"
#include "support/TestEnv.h"
#include "widgets/EQSlider.h"
#include "widgets/TipCheckLabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <cstring>

using eqpage::Page;
using simheadset::Link;
using simheadset::SimHeadset;
using simheadset::SimHeadsetOptions;

namespace {
constexpr int kWait = 10000;
constexpr int kPid = 0x1181;

// The headset's playback endpoint in the system list, which the driver looks for first.
platform::InMemoryAudioBackend::Endpoint SystemRender()
{
    using platform::AudioPropValue;
    platform::InMemoryAudioBackend::Endpoint e;
    e.flow = platform::AudioFlow::Render;
    e.id = "render-ravosk";
    e.volume = 0.5f;
    const QString key = QString("vid_%1&pid_%2").arg(ARVELO_VENDOR_ID, 4, 16, QChar('0')).arg(kPid, 4, 16, QChar('0'));
    e.properties.append({platform::audiokey::kDeviceDesc, AudioPropValue::FromText("ravosk")});
    e.properties.append({platform::audiokey::kFriendlyName, AudioPropValue::FromText("Speakers (ravosk)")});
    e.properties.append({platform::audiokey::kFormFactor, AudioPropValue::FromUInt(platform::kFormFactorUnknown)});
    e.properties.append({QStringLiteral("{00000000-0000-0000-0000-000000000001},1"),
                         AudioPropValue::FromText("USB\\" + key.toUpper() + "&MI_00\\7&1B2C&0&0000")});
    return e;
}

int32_t IntOf(const QByteArray& raw)
{
    int32_t v = 0;
    if (raw.size() == 4)
        std::memcpy(&v, raw.constData(), 4);
    return v;
}
} // namespace

class TestEqPageXear : public QObject {
    Q_OBJECT

    std::shared_ptr<simhid::SimHidBackend> backend = std::make_shared<simhid::SimHidBackend>();
    hsfix::RecordingDriver connecterDriver;
    std::shared_ptr<SimHeadset> headset;
    std::unique_ptr<xearfix::StandIn> lib;
    int index = -1;
    ParamSynCenter* hub = nullptr;

    Connecter_Ravosk* Headset() { return hsfix::ConnecterOf<Connecter_Ravosk>(index); }

private slots:
    void initTestCase()
    {
        DeviceConnecter::SetConnectTiming(100, 5000);
        SetAudioDriverOverride("cm_xear", &connecterDriver);
        const QJsonObject xear{{"api", QJsonObject{{"provider", "cm_xear"}}},
                               {"capabilities", QJsonObject{{"eq", true}}}};
        QVERIFY(
            hsfix::StartRegistry(backend,
                                 {hsfix::Descriptor("ravosk", {hsfix::ConnectInfo(kPid, true, true, false)}, xear)}));
        index = hsfix::IndexOf("ravosk");
        SimHeadsetOptions o;
        o.pid = kPid;
        o.link = Link::Receiver;
        headset = std::make_shared<SimHeadset>(o);
        backend->Plug(headset);
        DeviceMgr::Instance()->ScanDevices();
        QTRY_COMPARE_WITH_TIMEOUT(Headset()->GetConnectState(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(headset->CommandCount(0xEF) >= 1, kWait);
        QVERIFY(hsfix::WaitReportsHandled());

        XearSDK::SetProgramFolderForTests(testenv::ProgramDir());
        platform::AudioEndpointBackend::SetInstanceForTests(&xearfix::AudioBackend());
        xearfix::AudioBackend().AddEndpoint(SystemRender());
        lib = std::make_unique<xearfix::StandIn>(testenv::ProgramDir() + "/CmXearSDK/CmXearSDK.dll");
        QVERIFY(lib->IsLoaded());
        lib->AddEndpoint(xearfix::Guid(1), {1, 1, ARVELO_VENDOR_ID, kPid});
        lib->SetInt(xearfix::Guid(1), "EQ_Slider2", 5);
        lib->SetInt(xearfix::Guid(1), "EQ_Slider9", -3);
        QVERIFY(AudioDriver_CmXear::Instance()->ConnectDevice(index, false));
        hub = AudioDriver_CmXear::Instance()->GetParamSynCenter(index);
        QVERIFY(hub);
        QVERIFY(eqpage::InstallPresets("ravosk"));
        PropertyEQ::SetSwitchLockMsForTests(50);
    }

    void cleanupTestCase()
    {
        xearfix::Unbind(AudioDriver_CmXear::Instance());
        backend->UnplugAll();
        DeviceMgr::Instance()->ScanDevices();
        QCoreApplication::processEvents();
        SetAudioDriverOverride("cm_xear", nullptr);
        hsfix::StopRegistry();
    }

    void bindingShowsTheChipsGainsAndSendsNothing()
    {
        lib->ClearCalls();
        Page p(hub, index, false);
        QCOMPARE(p.eq->CurrentGains()[1], 5.0f);
        QCOMPARE(p.eq->BandSliders()[1]->value(), 5);
        QCOMPARE(p.eq->BandSliders()[8]->value(), -3);
        for (int n = 1; n <= 10; ++n)
            QVERIFY(lib->LastSet(xearfix::Guid(1), QString("EQ_Slider%1").arg(n)).isNull());
        QVERIFY(!p.right->isHidden()); // the chip offers the equaliser
        // A model with a note under the switch.
        QVERIFY(!p.eq->DescriptionLabel()->isHidden());
        QVERIFY(p.eq->DescriptionLabel()->text().contains("onboard sound"));
    }

    void bandMoveReachesChipAndHeadset()
    {
        Page p(hub, index, false);
        headset->ClearCommands();
        Headset()->GetHidInfo(0)->sceneMode = 3;
        p.eq->BandSliders()[4]->setValue(-7);
        QCOMPARE(IntOf(lib->LastSet(xearfix::Guid(1), "EQ_Slider5")), -7);
        QTRY_COMPARE_WITH_TIMEOUT(headset->SceneMode(), 0, kWait); // the band needs the equaliser scene
    }

    void headsetSceneTurnsEqualiserOff()
    {
        Page p(hub, index, false);
        QCheckBox* box = p.eq->EqSwitch()->GetCheckBox();
        if (!box->isChecked())
            box->click();
        QCOMPARE(IntOf(lib->LastSet(xearfix::Guid(1), "Enable_EQ_GFX")), 1);
        QTRY_VERIFY(box->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(headset->SceneMode(), 0, kWait);
        QVERIFY(hsfix::WaitReportsHandled());
        headset->ClearCommands();
        headset->PushSceneMode(2);
        QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), kWait);
        QCOMPARE(IntOf(lib->LastSet(xearfix::Guid(1), "Enable_EQ_GFX")), 0);
        QVERIFY(box->isEnabled());
        QVERIFY(hsfix::WaitReportsHandled());
        QCOMPARE(headset->CommandCount(0x06), 0); // no scene mode sent back
    }
};

QTEST_MAIN(TestEqPageXear)
#include "tst_eq_page_xear.moc"
