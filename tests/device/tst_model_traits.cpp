// The model table against the data it serves: every shipped descriptor's model has its row, and a
// row says nothing its descriptor contradicts (the protocol family against the interfaces and the
// audio provider, the LED endpoint against the lights). And the pages decide from a record's
// traits, not from its model key: a new model of a known protocol is its descriptor and one row.
#include "DeviceConnecter/HIDMgr.h"
#include "device/HeadsetModels.h"
#include "pages/audio/PropertyDeviceInfo.h"
#include "registry/DeviceMgr.h"
#include "support/BuiltPage.h"
#include "support/FakeHub.h"
#include "support/ModelFolder.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"
#include "widgets/TipButton.h"
#include "widgets/TipComboBox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ModelTraits)

namespace {
using headset::Family;

QList<QJsonObject> ShippedDescriptors()
{
    QList<QJsonObject> out;
    const QDir folder(testenv::SourceDir() + "/data/devices");
    for (const QString& name : folder.entryList({"[0-9][0-9][0-9]_*.json"}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out << QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
}

QSet<QString> HidNames(const QJsonObject& descriptor)
{
    QSet<QString> names;
    for (const QJsonValue& info : descriptor.value("connect_infos").toArray())
        for (const QJsonValue& hid : info.toObject().value("hid_infos").toArray())
            names.insert(hid.toObject().value("hid_name").toString());
    return names;
}

bool AnyWireless(const QJsonObject& descriptor)
{
    for (const QJsonValue& info : descriptor.value("connect_infos").toArray())
        if (info.toObject().value("wireless").toBool())
            return true;
    return false;
}

bool HasLights(const QJsonObject& descriptor)
{
    return !descriptor.value("light").toObject().value("modes").toArray().isEmpty();
}

// The process-wide registry over one planted model that has no row in the table.
constexpr int kPid = 0x7A01;
QByteArray NewModel(int)
{
    const QJsonObject info{{"vid", QString::number(ARVELO_VENDOR_ID, 16)},
                           {"pid", QString::number(kPid, 16)},
                           {"wireless", true},
                           {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}};
    return QJsonDocument(QJsonObject{{"id", "newmodel"},
                                     {"category", "HeadSet"},
                                     {"displayName", "New model"},
                                     {"api", QJsonObject{{"provider", ""}}},
                                     {"capabilities", QJsonObject{{"ac_device_info", true}}},
                                     {"connect_infos", QJsonArray{info}}})
        .toJson();
}

QStringList Items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
} // namespace

class TestModelTraits : public QObject {
    Q_OBJECT
    QTemporaryDir programDir;

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        QVERIFY(testenv::WriteModelFiles(programDir.path(), 1, NewModel));
        // Resource queries fail at once against a closed loopback port.
        QFile server(programDir.path() + "/server.dat");
        QVERIFY(server.open(QIODevice::WriteOnly) && server.write("http://127.0.0.1:9/") > 0);
        server.close();
        DeviceMgr::SetProgramFolder(programDir.path());
        QCOMPARE(DeviceMgr::Instance()->GetDeviceCount(), 1);
        DeviceMgr::Instance()->WaitForVerifications();
        QCOMPARE(DeviceMgr::Instance()->GetDeviceId(0), QString("newmodel"));
        QVERIFY(!ModelTableKeys().contains("newmodel"));
    }

    void oneRowPerKey()
    {
        const QStringList keys = ModelTableKeys();
        QVERIFY(!keys.isEmpty());
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    }

    void rowAgreesWithItsDescriptor_data()
    {
        QTest::addColumn<QJsonObject>("descriptor");
        const QList<QJsonObject> shipped = ShippedDescriptors();
        QVERIFY(shipped.size() >= 20);
        for (const QJsonObject& d : shipped)
            QTest::newRow(qPrintable(d.value("id").toString())) << d;
    }
    void rowAgreesWithItsDescriptor()
    {
        QFETCH(QJsonObject, descriptor);
        const QString key = descriptor.value("id").toString();
        QVERIFY2(ModelTableKeys().contains(key), "a shipped model without its row in device/HeadsetModels.cpp");
        const ModelTraits& t = ModelTraitsFor(key);
        const QSet<QString> hid = HidNames(descriptor);
        const QString provider = descriptor.value("api").toObject().value("provider").toString();
        const bool mouse = descriptor.value("category").toString() == "Mouse";

        // The connecter family talks on the device interface; a model without one has none.
        QCOMPARE(t.family != Family::None, hid.contains("hid_for_device"));
        // The Zentho/Wexmor protocol is that of the Xear chip's headsets, and theirs only.
        QCOMPARE(t.family == Family::ZenthoWexmor, provider == "cm_xear");
        if (t.family == Family::RavoskWired)
            QVERIFY2(!AnyWireless(descriptor), "the wired protocol on a wireless link");
        // The protocol's differences are those of the vendor parameter protocol.
        if (t.rules != 0)
            QCOMPARE(t.family, Family::Ravosk);
        if (t.rules & (headset::kDockExtendedParams | headset::kLongDockExtendedParams))
            QVERIFY2(hid.contains("hid_for_dockled"), "dock parameters without a dock");
        if (t.rules & headset::kLongDockExtendedParams)
            QVERIFY(t.rules & headset::kDockExtendedParams);

        // An LED endpoint exactly where the descriptor has lights, on the interface it writes to.
        QCOMPARE(t.led != LedEndpointClass::None, HasLights(descriptor));
        switch (t.led) {
        case LedEndpointClass::Zentho:
        case LedEndpointClass::Wexmor: QCOMPARE(t.family, Family::ZenthoWexmor); break;
        case LedEndpointClass::RavoskDock:
            QVERIFY2(hid.contains("hid_for_dockled") && descriptor.value("dock_led").toBool(), "a dock endpoint");
            [[fallthrough]];
        case LedEndpointClass::Ravosk:
        case LedEndpointClass::Vintrel:
        case LedEndpointClass::Kadrine:
            QVERIFY2(hid.contains("hid_for_led"), "an LED endpoint without its interface");
            break;
        case LedEndpointClass::None: break;
        }
        if (t.family == Family::ZenthoWexmor && HasLights(descriptor))
            QVERIFY(t.led == LedEndpointClass::Zentho || t.led == LedEndpointClass::Wexmor);

        // Mouse traits on mice, headset traits on models with a connecter family.
        if (t.shiftedRightButtonPicture || t.withoutFastReportRates || t.withoutLiftOffSetting)
            QVERIFY(mouse);
        if (t.stateByParamQuery)
            QCOMPARE(t.family, Family::Ravosk);
        if (t.systemAudioFollowsDock)
            QVERIFY(hid.contains("hid_for_dockled"));
    }

    // Keys are compared exactly: another spelling is an unknown model with every default.
    void unknownKeysGetTheDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("case differs") << "Ravosk";
        QTest::newRow("placeholder") << "device_unknown";
        QTest::newRow("empty") << "";
    }
    void unknownKeysGetTheDefaults()
    {
        QFETCH(QString, key);
        QVERIFY(ModelTraitsFor(key) == ModelTraits{});
        QVERIFY(!(ModelTraitsFor("ravosk") == ModelTraits{}));
    }

    // The device-information page of a model the table has never heard of, given traits: the
    // connection box and the scene buttons follow them. Under a known model's key with the
    // defaults the page shows the defaults: the key decides nothing.
    void pageDecidesFromTheTraits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<ModelTraits>("traits");
        QTest::addColumn<QStringList>("connection");
        QTest::addColumn<bool>("connectionShown");
        QTest::addColumn<QStringList>("extraScenes");
        const QStringList both{"2.4G mode", "Bluetooth mode"};
        QTest::newRow("defaults") << "newmodel" << ModelTraits{} << both << true << QStringList{};
        QTest::newRow("without Bluetooth") << "newmodel" << ModelTraits{.withoutBluetooth = true}
                                           << QStringList{"2.4G mode"} << false << QStringList{};
        QTest::newRow("hides the connection mode")
            << "newmodel" << ModelTraits{.hidesConnectionMode = true} << both << false << QStringList{};
        QTest::newRow("game title scenes") << "newmodel" << ModelTraits{.gameTitleScenes = true} << both << true
                                           << QStringList{"deltaForce", "valorant"};
        QTest::newRow("movie scene") << "newmodel" << ModelTraits{.movieScene = true} << both << true
                                     << QStringList{"movie"};
        // nolvaridock's row has no Bluetooth and the game title scenes.
        QTest::newRow("a known key with the defaults")
            << "nolvaridock" << ModelTraits{} << both << true << QStringList{};
    }
    void pageDecidesFromTheTraits()
    {
        QFETCH(QString, key);
        QFETCH(ModelTraits, traits);
        QFETCH(QStringList, connection);
        QFETCH(bool, connectionShown);
        QFETCH(QStringList, extraScenes);
        auto rec = DeviceMgr::Instance()->GetDevice(0);
        const QString id = rec->id;
        const ModelTraits before = rec->traits;
        rec->id = key;
        rec->traits = traits;
        testenv::FakeHub hub;
        pagetest::Built<PropertyDeviceInfo> built(&hub.hub, 0);
        rec->id = id;
        rec->traits = before;
        PropertyDeviceInfo* page = built.page;
        QCOMPARE(Items(page->connectionBox), connection);
        QCOMPARE(!page->connectionBox->isHidden(), connectionShown);
        QStringList scenes;
        if (page->deltaForceButton)
            scenes << "deltaForce";
        if (page->valorantButton)
            scenes << "valorant";
        if (page->movieButton)
            scenes << "movie";
        QCOMPARE(scenes, extraScenes);
    }
};

QTEST_MAIN(TestModelTraits)
#include "tst_model_traits.moc"
