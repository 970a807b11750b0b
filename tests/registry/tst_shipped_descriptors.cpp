// The descriptors shipped in the program folder: every file is accepted and consistent with
// what the connecters and the lighting code expect of it.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "device/HeadsetModels.h"
#include "registry/ConnecterFactory.h"
#include "registry/DeviceMgr.h"
#include "support/TestEnv.h"

#include "RegistryTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

class TestShippedDescriptors : public QObject {
    Q_OBJECT

    QString m_folder;
    std::unique_ptr<DeviceMgr> m_mgr;
    QList<QJsonObject> m_json; // by device index

    static QStringList HidNames(const QJsonObject& connectInfo)
    {
        QStringList names;
        for (const QJsonValue& h : connectInfo.value("hid_infos").toArray())
            names << h.toObject().value("hid_name").toString();
        return names;
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<regtest::NoDevicesBackend>()));
        regtest::LogCapture::Install();
        m_folder = testenv::ProgramDir() + "/data/devices/";
        m_mgr = std::make_unique<DeviceMgr>(m_folder);
        m_mgr->WaitForVerifications(); // packages are verified on a worker
        const QStringList files = QDir(m_folder).entryList({"[0-9][0-9][0-9]_*.json"}, QDir::Files, QDir::Name);
        QCOMPARE(m_mgr->GetDeviceCount(), files.size());
        for (const QString& f : files) {
            QFile file(m_folder + f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(f + ": " + error.errorString()));
            m_json << doc.object();
        }
    }

    void everyFileIsAccepted()
    {
        QCOMPARE(regtest::LogCapture::Errors(), QStringList());
        for (int i = 0; i < m_mgr->GetDeviceCount(); ++i) {
            QCOMPARE(m_mgr->GetDeviceId(i), m_json[i].value("id").toString());
            QVERIFY(!m_mgr->GetDisplayName(i).isEmpty());
            QVERIFY(m_mgr->GetDevice(i)->connecter);
        }
    }

    void everyNamedModelIsShipped()
    {
        const QStringList expected = {"ravosk",          "ravosk_oversea", "ravoskdock",   "nolvari", "nolvaridock",
                                      "obelyx",          "brenlowthx",     "sorvikthx",    "strelvo", "kestrane",
                                      "moravin",         "vintrel",        "zentho",       "wexmor",  "kadrine",
                                      "corvith",         "corvithdock",    "corvithwired", "maruvel", "faxilo",
                                      "nebrill_upgrades"};
        QStringList ids;
        for (int i = 0; i < m_mgr->GetDeviceCount(); ++i)
            ids << m_mgr->GetDeviceId(i);
        for (const QString& id : expected)
            QVERIFY2(ids.count(id) == 1, qPrintable(id));
    }

    void connectInfos()
    {
        QSet<QPair<int, int>> pairs;
        for (int i = 0; i < m_json.size(); ++i) {
            const QString id = m_json[i].value("id").toString();
            const QJsonArray infos = m_json[i].value("connect_infos").toArray();
            QVERIFY2(!infos.isEmpty(), qPrintable(id));
            const auto cls = ConnecterClassFor(id, m_mgr->GetDevice(i)->category);
            bool anyLed = false, anyDockLed = false;
            for (const QJsonValue& v : infos) {
                const QJsonObject info = v.toObject();
                bool ok = false;
                QCOMPARE(info.value("vid").toString().toInt(&ok, 16), ARVELO_VENDOR_ID);
                const int pid = info.value("pid").toString().toInt(&ok, 16);
                QVERIFY2(ok && pid > 0, qPrintable(id));
                QVERIFY2(!pairs.contains({ARVELO_VENDOR_ID, pid}), qPrintable(id + " reuses a product id"));
                pairs.insert({ARVELO_VENDOR_ID, pid});
                const QStringList names = HidNames(info);
                anyLed |= names.contains("hid_for_led");
                anyDockLed |= names.contains("hid_for_dockled");
                // The headset protocol talks on "hid_for_device"; mice go through the mouse library.
                if (cls == ConnecterClass::Ravosk)
                    QVERIFY2(names.contains("hid_for_device"), qPrintable(id));
                if (cls == ConnecterClass::Nebrill_Upgrades)
                    QVERIFY2(names.isEmpty(), qPrintable(id));
                if (cls != ConnecterClass::Ravosk)
                    QVERIFY2(!info.value("need_check_connected").toBool(), qPrintable(id + ": nothing would confirm"));
            }
            if (cls == ConnecterClass::Ravosk && m_mgr->IsLightSupported(i))
                QVERIFY2(anyLed, qPrintable(id));
            if (m_mgr->GetDevice(i)->dock_led)
                QVERIFY2(anyDockLed && !m_mgr->GetDevice(i)->dock_light.modes.empty(), qPrintable(id));
        }
    }

    void providersAndCapabilities()
    {
        const QSet<QString> known = {"main_volume",
                                     "chat_volume",
                                     "left_volume",
                                     "right_volume",
                                     "monitor_volume",
                                     "monitor_volume_left",
                                     "monitor_volume_right",
                                     "microphone_volume",
                                     "microphone_volume_mute_wire_control",
                                     "microphone_gain",
                                     "microphone_echo",
                                     "microphone_led",
                                     "Mic_ANC",
                                     "eq",
                                     "eq_mic",
                                     "Local_eq",
                                     "surround_7_1",
                                     "surround_7_1_max",
                                     "surround_7_1_wire_control",
                                     "rate_render",
                                     "rate_capture",
                                     "bit_render",
                                     "bit_capture",
                                     "noise_reduce_main_render",
                                     "noise_reduce_chat_render",
                                     "noise_reduce_capture_interface1",
                                     "noise_reduce_capture_interface2",
                                     "environment_sound_effects",
                                     "magic_voice",
                                     "smart_volume",
                                     "voice_clarity",
                                     "dynamic_bass",
                                     "audio_brilliant",
                                     "strelvo",
                                     "ac_device_info",
                                     "thx_spatial_audio",
                                     "thx_volume_leveling",
                                     "thx_vocal_clarity",
                                     "thx_upmix",
                                     "thx_bass_boost"};
        for (int i = 0; i < m_mgr->GetDeviceCount(); ++i) {
            const auto rec = m_mgr->GetDevice(i);
            for (auto it = rec->capabilities.begin(); it != rec->capabilities.end(); ++it)
                QVERIFY2(known.contains(it.key()), qPrintable(rec->id + ": " + it.key()));
            if (rec->provider == "thx")
                QVERIFY2(!rec->product_id_thx.isEmpty(), qPrintable(rec->id));
            if (rec->provider == "c_media" || rec->provider == "cm_xear")
                QVERIFY2(!rec->guid_c_media.isNull(), qPrintable(rec->id));
            if (rec->category == kCategoryMouse) {
                QVERIFY2(rec->dpi > 0, qPrintable(rec->id));
                QVERIFY2(rec->provider.isEmpty(), qPrintable(rec->id));
            }
        }
    }

    // The record carries its model's row; a record standing for no model carries none.
    void everyRecordCarriesItsTraits()
    {
        for (int i = 0; i < m_mgr->GetDeviceCount(); ++i) {
            const auto rec = m_mgr->GetDevice(i);
            QVERIFY2(rec->traits == ModelTraitsFor(rec->id), qPrintable(rec->id));
        }
        QVERIFY(m_mgr->GetDevice(-1)->traits == ModelTraits{});
        QVERIFY(m_mgr->GetDevice(m_mgr->GetDeviceCount())->traits == ModelTraits{});
    }

    void cleanupTestCase() { m_mgr.reset(); }
};

QTEST_MAIN(TestShippedDescriptors)
#include "tst_shipped_descriptors.moc"
