// Descriptor files into device records: which files, in which order, how each key converts,
// and what a rejected file leaves behind.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "common/ProcessPaths.h"
#include "registry/ConnecterFactory.h"
#include "registry/DeviceMgr.h"
#include "support/TestEnv.h"

#include "RegistryTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <unistd.h>

using Record = DeviceMgr::DeviceIdInfo;
Q_DECLARE_METATYPE(std::function<QVariant(const Record&)>)

namespace {
QByteArray Headset(const QByteArray& id, const QByteArray& extra = QByteArray())
{
    QByteArray json = "{\"id\":\"" + id + "\",\"category\":\"HeadSet\"";
    if (!extra.isEmpty())
        json += "," + extra;
    return json + "}";
}

QVariantList Rects(const QList<QRectF>& rects)
{
    QVariantList out;
    for (const QRectF& r : rects)
        out << QVariant(QVariantList{r.x(), r.y(), r.width(), r.height()});
    return out;
}

template <typename T>
QVariantList ToList(const std::vector<T>& v)
{
    QVariantList out;
    for (const T& e : v)
        out << QVariant::fromValue(e);
    return out;
}

// A list of exactly one element (brace initialisation would copy a single list instead).
QVariantList One(const QVariant& element)
{
    QVariantList l;
    l << element;
    return l;
}

QVariantList Modes(const LightConfigInfo& light)
{
    QVariantList out;
    for (const LightModeInfo& m : light.modes)
        out << QVariant(QVariantList{m.mode, m.speed, m.brightness, m.pick_color, m.any_color});
    return out;
}
} // namespace

class TestDescriptorLoading : public QObject {
    Q_OBJECT

    static std::unique_ptr<DeviceMgr> Load(const regtest::DescriptorFolder& folder)
    {
        return std::make_unique<DeviceMgr>(folder.Path());
    }

    static QStringList Ids(const DeviceMgr& mgr)
    {
        QStringList ids;
        for (int i = 0; i < mgr.GetDeviceCount(); ++i)
            ids << mgr.GetDeviceId(i);
        return ids;
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<regtest::NoDevicesBackend>()));
        regtest::LogCapture::Install();
    }

    void fileSelectionAndOrder()
    {
        regtest::DescriptorFolder folder;
        const QStringList notMatching = {"0001_x.json",  "1_x.json",      "abc.json",
                                         "001-x.json",   "01_x.json",     "001_x.json.bak",
                                         "001_x.jso",    "x001_a.json",   "001_x.JSON",
                                         "001_x.json\n", "001_x\ny.json", QString::fromUtf8("00١_x.json")};
        for (const QString& name : notMatching)
            QVERIFY(folder.Add(name, Headset("never_" + QByteArray::number(notMatching.indexOf(name)))));
        QVERIFY(folder.AddDir("003_directory.json"));
        QVERIFY(folder.Add("010_a.json", Headset("ten_a")));
        QVERIFY(folder.Add("002_b.json", Headset("two_b")));
        QVERIFY(folder.Add("001_c.json", Headset("one_c")));
        QVERIFY(folder.Add("001_.json", Headset("one_empty")));
        QVERIFY(folder.Add("004_a.json", Headset("four_lower")));
        QVERIFY(folder.Add("004_B.json", Headset("four_upper")));
        QVERIFY(folder.Add(QString::fromUtf8("005_gerät (2).json"), Headset("five_any")));

        const auto mgr = Load(folder);
        // Plain character order: '.' before 'c', upper case before lower case.
        QCOMPARE(Ids(*mgr),
                 QStringList({"one_empty", "one_c", "two_b", "four_upper", "four_lower", "five_any", "ten_a"}));
    }

    void emptyAndMissingFolder()
    {
        regtest::DescriptorFolder folder;
        QCOMPARE(Load(folder)->GetDeviceCount(), 0);
        DeviceMgr missing(folder.Path() + "no/such/folder/");
        QCOMPARE(missing.GetDeviceCount(), 0);
    }

    void conversion_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<std::function<QVariant(const Record&)>>("field");
        QTest::addColumn<QVariant>("expected");

        using F = std::function<QVariant(const Record&)>;
        const QString res = DeviceMgr::PackageFolder("model") + "thumbnail/";

        QTest::newRow("thumbnail absent still forms the folder")
            << QByteArray() << F([](const Record& r) { return QVariant(r.thumbnail); }) << QVariant(res);
        QTest::newRow("thumbnail") << QByteArray("\"thumbnail\":\"card.png\"")
                                   << F([](const Record& r) { return QVariant(r.thumbnail); })
                                   << QVariant(res + "card.png");
        QTest::newRow("real_picture absent is empty")
            << QByteArray() << F([](const Record& r) { return QVariant(r.real_picture); }) << QVariant(QString());
        QTest::newRow("real_picture") << QByteArray("\"real_picture\":\"photo.png\"")
                                      << F([](const Record& r) { return QVariant(r.real_picture); })
                                      << QVariant(res + "photo.png");
        QTest::newRow("led_covers, a non-string gives an empty name")
            << QByteArray("\"led_covers\":[\"a.png\",7]")
            << F([](const Record& r) { return QVariant(QStringList(r.led_covers)); })
            << QVariant(QStringList{res + "a.png", res});
        QTest::newRow("cover_rects need four entries, extras ignored")
            << QByteArray("\"led_covers\":[],\"cover_rects\":[[1,2,3],[4,5,6,7,8],\"x\"]")
            << F([](const Record& r) { return QVariant(Rects(r.cover_rects)); })
            << QVariant(One(QVariantList{4.0, 5.0, 6.0, 7.0}));
        QTest::newRow("cover_rects without led_covers are not read")
            << QByteArray("\"cover_rects\":[[4,5,6,7]]")
            << F([](const Record& r) { return QVariant(Rects(r.cover_rects)); }) << QVariant(QVariantList());
        QTest::newRow("dock covers and rects")
            << QByteArray("\"dock_led_covers\":[\"d.png\"],\"dock_cover_rects\":[[0.5,1,2,3]]")
            << F([](const Record& r) {
                   return QVariant(QVariantList{QStringList(r.dock_led_covers), Rects(r.dock_cover_rects)});
               })
            << QVariant(QVariantList{QStringList{res + "d.png"}, One(QVariantList{0.5, 1.0, 2.0, 3.0})});
        QTest::newRow("dock_cover_rects without dock_led_covers are not read")
            << QByteArray("\"dock_cover_rects\":[[0,1,2,3]]")
            << F([](const Record& r) { return QVariant(Rects(r.dock_cover_rects)); }) << QVariant(QVariantList());
        QTest::newRow("numbers of the wrong type read 0")
            << QByteArray("\"dpi\":\"26000\",\"sensor\":3950") << F([](const Record& r) {
                   return QVariant(QVariantList{r.dpi, r.sensor});
               })
            << QVariant(QVariantList{0, 3950});
        QTest::newRow("displayName") << QByteArray("\"displayName\":\"Model X\"")
                                     << F([](const Record& r) { return QVariant(r.displayName); })
                                     << QVariant(QString("Model X"));
        QTest::newRow("flags: a non-boolean reads false")
            << QByteArray("\"support_battery\":true,\"hid_tws\":\"yes\",\"dock_led\":1,\"sync_scene_mode\":true,"
                          "\"support_repair_dongle\":true,\"support_double_firmware_upgrade_by_jl_backup\":true")
            << F([](const Record& r) {
                   return QVariant(QVariantList{r.support_battery, r.hid_tws, r.dock_led, r.sync_scene_mode,
                                                r.support_repair_dongle, r.support_double_firmware_upgrade_by_jl_backup,
                                                r.support_dongle_firmware_upgrade_by_jl_disk});
               })
            << QVariant(QVariantList{true, false, false, true, true, true, false});
        QTest::newRow("provider thx keeps the THX ids and no GUID")
            << QByteArray(
                   "\"api\":{\"provider\":\"thx\",\"product_id_thx\":\"p1\",\"endpoint_id_render_thx\":\"r1\","
                   "\"endpoint_id_capture_thx\":\"c1\",\"guid_c_media\":\"{12345678-1234-1234-1234-123456789abc}\"}")
            << F([](const Record& r) {
                   return QVariant(QVariantList{r.provider, r.product_id_thx, r.endpoint_id_render_thx,
                                                r.endpoint_id_capture_thx, r.guid_c_media.isNull()});
               })
            << QVariant(QVariantList{"thx", "p1", "r1", "c1", true});
        QTest::newRow("provider c_media keeps the GUID and no THX ids")
            << QByteArray("\"api\":{\"provider\":\"c_media\",\"product_id_thx\":\"p1\","
                          "\"guid_c_media\":\"{12345678-1234-1234-1234-123456789abc}\"}")
            << F([](const Record& r) {
                   return QVariant(QVariantList{r.product_id_thx, r.guid_c_media.toString(QUuid::WithoutBraces)});
               })
            << QVariant(QVariantList{"", "12345678-1234-1234-1234-123456789abc"});
        QTest::newRow("provider cm_xear reads a GUID without braces")
            << QByteArray(
                   "\"api\":{\"provider\":\"cm_xear\",\"guid_c_media\":\"12345678-1234-1234-1234-123456789abc\"}")
            << F([](const Record& r) { return QVariant(r.guid_c_media.toString(QUuid::WithoutBraces)); })
            << QVariant("12345678-1234-1234-1234-123456789abc");
        QTest::newRow("a GUID that is no UUID reads null")
            << QByteArray("\"api\":{\"provider\":\"c_media\",\"guid_c_media\":\"not-a-guid\"}")
            << F([](const Record& r) { return QVariant(r.guid_c_media.isNull()); }) << QVariant(true);
        QTest::newRow("another provider, even in other letter case, keeps neither") << QByteArray(
            "\"api\":{\"provider\":\"C_media\",\"product_id_thx\":\"p1\","
            "\"guid_c_media\":\"12345678-1234-1234-1234-123456789abc\"}") << F([](const Record& r) {
            return QVariant(QVariantList{r.provider, r.product_id_thx, r.guid_c_media.isNull()});
        }) << QVariant(QVariantList{"C_media", "", true});
        QTest::newRow("resource_version absent is 1")
            << QByteArray() << F([](const Record& r) { return QVariant(r.resource_version); }) << QVariant(1);
        QTest::newRow("resource_version")
            << QByteArray("\"resource_version\":3") << F([](const Record& r) { return QVariant(r.resource_version); })
            << QVariant(3);
        QTest::newRow("resource_version of the wrong type is 0")
            << QByteArray("\"resource_version\":\"3\"")
            << F([](const Record& r) { return QVariant(r.resource_version); }) << QVariant(0);
        QTest::newRow("default colours, a non-hex text is 0") << QByteArray(
            "\"light\":{\"default_colors\":[\"00FF00\",\"zz\",\"ff0000\"],"
            "\"default_color_names\":[\"green\",3]}") << F([](const Record& r) {
            return QVariant(QVariantList{ToList(r.light.default_colors), ToList(r.light.default_color_names)});
        }) << QVariant(QVariantList{QVariantList{0x00FF00, 0, 0xFF0000}, QVariantList{"green", ""}});
        QTest::newRow("modes: non-objects skipped, flags read")
            << QByteArray(
                   "\"light\":{\"modes\":[\"Neon\",{\"mode\":\"Racing horse\",\"speed\":true,\"any_color\":true},"
                   "{\"mode\":\"Hacker\",\"brightness\":true,\"pick_color\":true}]}")
            << F([](const Record& r) { return QVariant(Modes(r.light)); })
            << QVariant(
                   QVariantList{QVariantList{7, true, false, false, true}, QVariantList{25, false, true, true, false}});
        QTest::newRow("dock modes use the same keys")
            << QByteArray("\"dock_light\":{\"modes\":[{\"mode\":\"Heart Beat\"}]}") << F([](const Record& r) {
                   return QVariant(QVariantList{Modes(r.dock_light), Modes(r.light)});
               })
            << QVariant(QVariantList{One(QVariantList{5, false, false, false, false}), QVariantList()});
        QTest::newRow("capabilities, a non-boolean reads false")
            << QByteArray("\"capabilities\":{\"eq\":true,\"chat_volume\":false,\"odd\":1}") << F([](const Record& r) {
                   QVariantMap m;
                   for (auto it = r.capabilities.begin(); it != r.capabilities.end(); ++it)
                       m.insert(it.key(), it.value());
                   return QVariant(m);
               })
            << QVariant(QVariantMap{{"eq", true}, {"chat_volume", false}, {"odd", false}});
    }

    void conversion()
    {
        QFETCH(QByteArray, extra);
        QFETCH(std::function<QVariant(const Record&)>, field);
        QFETCH(QVariant, expected);

        regtest::DescriptorFolder folder;
        QVERIFY(folder.Add("001_model.json", Headset("model", extra)));
        regtest::LogCapture::Clear();
        const auto mgr = Load(folder);
        QCOMPARE(mgr->GetDeviceCount(), 1);
        QCOMPARE(regtest::LogCapture::Errors(), QStringList());
        QCOMPARE(field(*mgr->GetDevice(0)), expected);
    }

    void rejectionsKeepLaterIndices()
    {
        regtest::DescriptorFolder folder;
        QVERIFY(folder.Add("001_ok.json", Headset("first")));
        QVERIFY(folder.Add("002_lowercase.json", "{\"id\":\"lower\",\"category\":\"headset\"}"));
        QVERIFY(folder.Add("003_malformed.json", "{\"id\":\"broken\", "));
        QVERIFY(folder.Add("004_path.json", Headset("../../escape")));
        QVERIFY(folder.Add("005_empty_id.json", "{\"category\":\"Speaker\"}"));
        QVERIFY(folder.Add("006_blank.json", Headset("two words")));
        QVERIFY(
            folder.Add("007_mode.json",
                       Headset("badmode", "\"displayName\":\"Bad Mode\",\"light\":{\"modes\":["
                                          "{\"mode\":\"Constant\"},{\"mode\":\"Racing Horse\"},{\"mode\":\"Halo\"}]},"
                                          "\"capabilities\":{\"eq\":true}")));
        QVERIFY(folder.Add("008_last.json", "{\"id\":\"Last-Model_2\",\"category\":\"Test\"}"));

        regtest::LogCapture::Clear();
        const auto mgr = Load(folder);
        QCOMPARE(mgr->GetDeviceCount(), 8);
        QCOMPARE(
            regtest::LogCapture::Errors(),
            QStringList({
                "Error loading device file: 002_lowercase.json, Invalid device category in file: 002_lowercase.json",
                "Error loading device file: 003_malformed.json, Invalid device category in file: 003_malformed.json",
                "Error loading device file: 004_path.json, Invalid device id in file: 004_path.json",
                "Error loading device file: 005_empty_id.json, Invalid device id in file: 005_empty_id.json",
                "Error loading device file: 006_blank.json, Invalid device id in file: 006_blank.json",
                "Error loading device file: 007_mode.json, Invalid light mode in file: 007_mode.json",
            }));

        QCOMPARE(mgr->GetDeviceId(0), QString("first"));
        QCOMPARE(mgr->GetDeviceId(7), QString("Last-Model_2"));
        QCOMPARE(mgr->GetDevice(7)->category, int(kCategoryTest));

        // A file rejected before its connecter existed leaves a placeholder that never connects
        // and names no folder of its own.
        for (int i = 1; i <= 5; ++i) {
            const auto rec = mgr->GetDevice(i);
            QVERIFY(rec);
            QVERIFY(rec->connecter);
            QCOMPARE(mgr->GetDeviceId(i), QString("device_unknown"));
            QCOMPARE(mgr->GetDisplayName(i), QString("Unknown Device"));
            QCOMPARE(mgr->GetThumbnailPath(i), QString());
            QVERIFY(!mgr->IsDeviceOnline(i));
            QCOMPARE(mgr->GetHidDevID(i, "hid_for_device"), -1);
            QVERIFY(mgr->ApplyConfig(QJsonObject{{"EQ_enable", true}}, i));
        }

        // A bad light mode keeps the record, its connecter and what was read before the mode.
        const auto bad = mgr->GetDevice(6);
        QCOMPARE(bad->id, QString("badmode"));
        QCOMPARE(bad->displayName, QString("Bad Mode"));
        QVERIFY(bad->connecter);
        QCOMPARE(Modes(bad->light), One(QVariantList{0, false, false, false, false}));
        QVERIFY(!mgr->GetCapability(6, "eq"));
    }

    void unreadableFile()
    {
        if (geteuid() == 0)
            QSKIP("root reads every file");
        regtest::DescriptorFolder folder;
        QVERIFY(folder.Add("001_locked.json", Headset("locked")));
        QVERIFY(folder.Add("002_next.json", Headset("next")));
        QVERIFY(QFile::setPermissions(folder.Path() + "001_locked.json", QFileDevice::WriteOwner));
        regtest::LogCapture::Clear();
        const auto mgr = Load(folder);
        QCOMPARE(regtest::LogCapture::Errors(),
                 QStringList{
                     "Error loading device file: 001_locked.json, Failed to open device file: 001_locked.json"});
        QCOMPARE(mgr->GetDeviceId(0), QString("device_unknown"));
        QCOMPARE(mgr->GetDeviceId(1), QString("next"));
    }

    // A second descriptor with a model key already loaded would share the first one's folders and
    // profile table: it is refused and keeps its position.
    void sameIdTwice()
    {
        regtest::DescriptorFolder folder;
        QVERIFY(folder.Add("001_a.json", Headset("twin", "\"displayName\":\"A\"")));
        QVERIFY(folder.Add("002_b.json", Headset("twin", "\"displayName\":\"B\"")));
        QVERIFY(folder.Add("003_c.json", Headset("single", "\"displayName\":\"C\"")));
        regtest::LogCapture::Clear();
        const auto mgr = Load(folder);
        QCOMPARE(mgr->GetDeviceCount(), 3);
        QCOMPARE(regtest::LogCapture::Errors(),
                 QStringList{"Error loading device file: 002_b.json, Duplicate device id in file: 002_b.json"});
        QCOMPARE(mgr->GetDisplayName(0), QString("A"));
        QCOMPARE(mgr->GetDeviceId(1), QString("device_unknown"));
        QCOMPARE(mgr->GetDisplayName(2), QString("C"));
        QVERIFY(mgr->GetDevice(0)->connecter != mgr->GetDevice(1)->connecter);
    }

    // Keys whose value has a type the loader cannot use refuse the file, as malformed files are.
    void wrongTypesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("reason"); // the rejection text
        QTest::newRow("connect_infos a string")
            << QByteArray("\"connect_infos\":\"0x1234\"") << "Invalid connect_infos in file: 001_bad.json";
        QTest::newRow("connect_infos element a number")
            << QByteArray("\"connect_infos\":[{\"vid\":\"0x1\"},7]") << "Invalid connect_infos in file: 001_bad.json";
        QTest::newRow("hid_infos a number")
            << QByteArray("\"connect_infos\":[{\"vid\":\"0x1\",\"pid\":\"0x2\",\"hid_infos\":5}]")
            << "Invalid hid_infos in file: 001_bad.json";
        QTest::newRow("hid_infos element a string")
            << QByteArray("\"connect_infos\":[{\"vid\":\"0x1\",\"hid_infos\":[{},\"x\"]}]")
            << "Invalid hid_infos in file: 001_bad.json";
        QTest::newRow("api an array") << QByteArray("\"api\":[\"thx\"]") << "Invalid api in file: 001_bad.json";
        QTest::newRow("api a string") << QByteArray("\"api\":\"thx\"") << "Invalid api in file: 001_bad.json";
        QTest::newRow("displayName a number")
            << QByteArray("\"displayName\":3") << "Invalid displayName in file: 001_bad.json";
        QTest::newRow("displayName of 257 characters") << "\"displayName\":\"" + QByteArray(257, 'n') + "\""
                                                       << "Invalid displayName in file: 001_bad.json";
        QTest::newRow("displayName of 30 MB") << "\"displayName\":\"" + QByteArray(30 << 20, 'n') + "\""
                                              << "Device file too large: 001_bad.json";
    }
    void wrongTypesAreRefused()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, reason);
        regtest::DescriptorFolder folder;
        QVERIFY(folder.Add("001_bad.json", Headset("bad", extra)));
        QVERIFY(folder.Add("002_next.json",
                           Headset("next", "\"displayName\":\"" + QByteArray(256, 'n')
                                               + "\","
                                                 "\"api\":{\"provider\":\"thx\"},"
                                                 "\"connect_infos\":[{\"vid\":\"0x1\",\"hid_infos\":[]}]")));
        regtest::LogCapture::Clear();
        const auto mgr = Load(folder);
        QCOMPARE(mgr->GetDeviceCount(), 2);
        QCOMPARE(regtest::LogCapture::Errors(), QStringList{"Error loading device file: 001_bad.json, " + reason});
        QCOMPARE(mgr->GetDeviceId(0), QString("device_unknown"));
        QVERIFY(mgr->GetDevice(0)->connecter);
        QCOMPARE(mgr->GetDeviceId(1), QString("next"));
        QCOMPARE(mgr->GetDevice(1)->provider, QString("thx"));
    }

    void indexRules()
    {
        regtest::DescriptorFolder folder;
        QVERIFY(folder.Add("001_a.json", Headset("alpha", "\"displayName\":\"Alpha\",\"thumbnail\":\"t.png\","
                                                          "\"capabilities\":{\"eq\":true,\"main_volume\":false},"
                                                          "\"dock_light\":{\"modes\":[{\"mode\":\"Constant\"}]}")));
        QVERIFY(folder.Add("002_b.json", Headset("beta", "\"light\":{\"modes\":[{\"mode\":\"Breathe\"}]}")));
        const auto mgr = Load(folder);
        const int count = mgr->GetDeviceCount();
        QCOMPARE(count, 2);

        QCOMPARE(mgr->GetDisplayName(-1), QString("Any Device"));
        QCOMPARE(mgr->GetDisplayName(count), QString("Unknown Device"));
        QCOMPARE(mgr->GetDisplayName(-2), QString("Unknown Device"));
        QCOMPARE(mgr->GetDisplayName(0), QString("Alpha"));
        QCOMPARE(mgr->GetDeviceId(-1), QString("device_any"));
        QCOMPARE(mgr->GetDeviceId(-2), QString("device_unknown"));
        QCOMPARE(mgr->GetDeviceId(count), QString("device_unknown"));
        QCOMPARE(mgr->GetThumbnailPath(-1), QString());
        QCOMPARE(mgr->GetThumbnailPath(count), QString());
        QCOMPARE(mgr->GetThumbnailPath(0), DeviceMgr::PackageFolder("alpha") + "thumbnail/t.png");

        QVERIFY(mgr->GetCapability(0, "eq"));
        QVERIFY(!mgr->GetCapability(0, "main_volume"));
        QVERIFY(!mgr->GetCapability(0, "chat_volume"));
        QVERIFY(!mgr->GetCapability(-1, "eq"));
        QVERIFY(!mgr->GetCapability(count, "eq"));

        // Dock modes alone do not make a device light-capable.
        QVERIFY(!mgr->IsLightSupported(0));
        QVERIFY(mgr->IsLightSupported(1));

        // Indices outside the list reach a placeholder, never past the end.
        for (int bad : {-1, -7, count, 1000}) {
            QVERIFY(mgr->GetDevice(bad));
            QVERIFY(mgr->GetDevice(bad)->connecter);
            QVERIFY(!mgr->IsLightSupported(bad));
            QVERIFY(!mgr->IsDeviceOnline(bad));
            QVERIFY(!mgr->IsDeviceConnected(bad));
            QCOMPARE(mgr->GetConnectFailReason(bad), 0);
            QCOMPARE(mgr->GetHidDevID(bad, QString()), -1);
            QVERIFY(mgr->ApplyConfig(QJsonObject(), bad));
            QCOMPARE(mgr->GetDriverState(bad), 3);
        }
    }

    void categoryTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("name");
        QTest::newRow("HeadSet") << "HeadSet" << 0 << "HeadSet";
        QTest::newRow("Speaker") << "Speaker" << 1 << "Speaker";
        QTest::newRow("Mouse") << "Mouse" << 2 << "Mouse";
        QTest::newRow("Keyboard") << "Keyboard" << 3 << "Keyboard";
        QTest::newRow("Test") << "Test" << 4 << "Test";
        QTest::newRow("lower case") << "headset" << 5 << "Unknown";
        QTest::newRow("blank around") << " Mouse" << 5 << "Unknown";
        QTest::newRow("empty") << "" << 5 << "Unknown";
    }

    void categoryTable()
    {
        QFETCH(QString, text);
        QFETCH(int, category);
        QFETCH(QString, name);
        QCOMPARE(DeviceMgr::GetCategoryFromName(text), category);
        QCOMPARE(DeviceMgr::GetCategoryName(category), name);
        QCOMPARE(DeviceMgr::GetCategoryName(-1), QString("Unknown"));
        QCOMPARE(DeviceMgr::GetCategoryName(6), QString("Unknown"));
    }

    void lightModeTable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dockName");
        const char* const keys[] = {"Constant",      "Breathe",        "Repeat Color", "Blink Slow",   "Blink Fast",
                                    "Heart Beat",    "Rainbow",        "Racing horse", "Gradient",     "Halo",
                                    "Flowing Light", "Rolling Clouds", "Lava",         "Starry Sky",   "Radio Waves",
                                    "Light Trails",  "Star Ring",      "Ocean Waves",  "Rhythmic",     "Illusion Halo",
                                    "Sunset Glow",   "Shooting Star",  "Campfire",     "Color Blocks", "Neon",
                                    "Hacker"};
        const QList<int> dockModes = {0, 1, 2, 3, 5, 6, 7};
        for (int mode = 0; mode < 26; ++mode) {
            const QString key = keys[mode];
            const QString name = mode == 7 ? QString("Racing Horse") : key;
            QTest::newRow(keys[mode]) << key << mode << name << (dockModes.contains(mode) ? name : QString());
        }
        QTest::newRow("display spelling of 7 is no key") << "Racing Horse" << -1 << QString() << QString();
        QTest::newRow("lower case") << "constant" << -1 << QString() << QString();
        QTest::newRow("empty") << "" << -1 << QString() << QString();
    }

    void lightModeTable()
    {
        QFETCH(QString, key);
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(QString, dockName);
        QCOMPARE(DeviceMgr::GetLightModeFromName(key), mode);
        QCOMPARE(DeviceMgr::GetLightModeName(mode), name);
        QCOMPARE(DeviceMgr::GetDockLightModeName(mode), dockName);
        QCOMPARE(DeviceMgr::GetLightModeName(26), QString());
        QCOMPARE(DeviceMgr::GetDockLightModeName(26), QString());
    }

    void connecterClassTable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("expected");
        const int zw = int(ConnecterClass::Zentho_Wexmor), rv = int(ConnecterClass::Ravosk),
                  mouse = int(ConnecterClass::Nebrill_Upgrades), wired = int(ConnecterClass::RavoskWired),
                  base = int(ConnecterClass::Base);
        QTest::newRow("zentho headset") << "zentho" << 0 << zw;
        QTest::newRow("wexmor as a mouse stays Zentho/Wexmor") << "wexmor" << 2 << zw;
        QTest::newRow("ravosk") << "ravosk" << 0 << rv;
        QTest::newRow("test speaker") << "test" << 1 << rv;
        QTest::newRow("ravosk as a mouse stays Ravosk") << "ravosk" << 2 << rv;
        QTest::newRow("ulbrandwireless") << "ulbrandwireless" << 0 << rv;
        QTest::newRow("strelvo behind its receiver") << "strelvo" << 0 << rv;
        QTest::newRow("corvithwired mouse") << "corvithwired" << 2 << mouse;
        QTest::newRow("any mouse") << "nebrill_upgrades" << 2 << mouse;
        QTest::newRow("corvithwired headset") << "corvithwired" << 0 << wired;
        QTest::newRow("miravo") << "miravo" << 1 << wired;
        QTest::newRow("other case") << "Ravosk" << 0 << base;
        QTest::newRow("unknown headset") << "kadrine" << 0 << base;
    }

    void connecterClassTable()
    {
        QFETCH(QString, key);
        QFETCH(int, category);
        QFETCH(int, expected);
        QCOMPARE(int(ConnecterClassFor(key, category)), expected);
    }
};

QTEST_MAIN(TestDescriptorLoading)
#include "tst_descriptor_loading.moc"
