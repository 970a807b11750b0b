// The THX equaliser page bound to the THX driver's hub against the stand-in service: the switch
// carried over from the service's graphic equaliser, the bands read from the service, and edits
// written back to it.
#include "../../DeviceConnecter/HeadsetFixture.h"
#include "../../THXSDK/ThxFixture.h"
#include "../../audio/AudioFixture.h"

#include "audio/AudioDriver_ThxMgr.h"
#include "common/ProcessPaths.h"
#include "pages/eq/EQPlotScene.h"
#include "pages/eq/EQPlotView.h"
#include "pages/eq/PropertyThxEQ.h"
#include "widgets/TipCheckLabel.h"

#include <QCheckBox>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace thxtest;

namespace {
const std::string kProduct = "THX_EQPAGE";
const std::string kRender = "eqpage-render";

class Page : public PropertyThxEQ {
public:
    using PropertyThxEQ::currentConfig;
    using PropertyThxEQ::eqSwitch;
    using PropertyThxEQ::PropertyThxEQ;
};

float ServiceFloat(thxstandin::ThxStandIn& s, const std::string& id)
{
    const auto v = s.Value(kRender, id);
    return v ? v->float_value() : -999.0f;
}
} // namespace

class TstParametricThx : public QObject {
    Q_OBJECT
    audiotest::BackendScope audio;
    std::shared_ptr<simhid::SimHidBackend> hid = std::make_shared<simhid::SimHidBackend>();

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        // The service runs throughout: the wait only ends early, and a loaded machine may need seconds.
        ThxPropertiesClient::SetReadyWait(std::chrono::milliseconds(5000));
        ParametricEqPage::SetTimingForTests(50, 0, 100);
        const QJsonObject api{{"provider", "thx"},
                              {"product_id_thx", QString::fromStdString(kProduct)},
                              {"endpoint_id_render_thx", QString::fromStdString(kRender)},
                              {"endpoint_id_capture_thx", "eqpage-capture"}};
        QVERIFY(hsfix::StartRegistry(
            hid, {hsfix::Descriptor("brenlowthx", QJsonArray{hsfix::ConnectInfo(0x4074, false, false)},
                                    QJsonObject{{"api", api}, {"capabilities", QJsonObject{{"eq", true}}}})}));
    }
    void cleanupTestCase() { hsfix::StopRegistry(); }

    void bindsToTheService()
    {
        thxstandin::ThxStandIn service;
        QVERIFY(service.Start(SocketOf(kProduct)));
        service.Put(kRender, BoolProperty("eq_enabled", true));
        service.Put(kRender, BoolProperty("multi_eq_enabled", false));
        for (int b = 1; b <= 10; ++b) {
            const std::string band = "multi_eq_band_" + std::to_string(b);
            service.Put(kRender, BoolProperty(band + "_enabled", false));
            service.Put(kRender, FloatProperty(band + "_gain_db", b == 3 ? 4.0f : 0.0f));
            service.Put(kRender, FloatProperty(band + "_freq", b == 3 ? 130.0f : 0.0f));
            service.Put(kRender, FloatProperty(band + "_q", 1.4f));
        }
        g_settings->clear();
        AudioDriver_ThxMgr mgr;
        const int index = hsfix::IndexOf("brenlowthx");
        QVERIFY(mgr.ConnectDevice(index, true)); // no system endpoints in this world
        ParamSynCenter* hub = mgr.GetParamSynCenter(index);
        QVERIFY(hub);
        {
            auto page = std::make_unique<Page>(nullptr, hub, index);
            std::unique_ptr<QWidget> left(page->InitUI()), right(page->InitExtraUI());
            page->BindUI2DataCenter();
            page->RetranslateUI();

            // The service's graphic equaliser was on: the multi-band one comes up on too.
            QVERIFY(page->eqSwitch->GetCheckBox()->isChecked());
            QTRY_VERIFY(service.Value(kRender, "multi_eq_enabled")->bool_value());
            QTRY_VERIFY(service.Value(kRender, "multi_eq_band_10_enabled")->bool_value());
            QCOMPARE(page->currentConfig.gains[2], 4.0f);
            QCOMPARE(page->currentConfig.frequencies[2], quint16(130));
            // 0 Hz is outside what the page shows and sends: kept in its range.
            QCOMPARE(page->currentConfig.frequencies[0], quint16(20));

            // A drag end on the selected band goes to the service.
            emit page->PlotView()->PlotScene()->valueChangedend(40.4f, -2.5f, 3.0f);
            QTRY_COMPARE(ServiceFloat(service, "multi_eq_band_1_gain_db"), -2.5f);
            QTRY_COMPARE(ServiceFloat(service, "multi_eq_band_1_freq"), 40.0f);
            QTRY_COMPARE(ServiceFloat(service, "multi_eq_band_1_q"), 3.0f);
        }
        mgr.DisconnectDevice(index);
    }
};

QTEST_MAIN(TstParametricThx)
#include "tst_parametric_thx.moc"
