#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QString Call(int source, const QVariant& v) { return QString("%1:%2").arg(source).arg(v.toString()); }

// The device side of a parameter: a stored value, a rule for how a write lands, recorded calls.
struct FakeSide {
    QVariant value;
    std::function<QVariant(const QVariant&)> accept = [](const QVariant& v) { return v; };
    QStringList sets;  // "source:value"
    QStringList reads; // requester
    QStringList* order = nullptr;
    QString name;

    ParamEndpoint* Make(QObject* parent, EndpointType type)
    {
        return new ParamEndpoint(
            parent, type,
            [this](EndpointType source, const QVariant& v) {
                sets << Call(source, v);
                if (order)
                    *order << name;
                value = accept(v);
            },
            [this](EndpointType requester) {
                reads << QString::number(requester);
                return value;
            });
    }
    void Reset()
    {
        sets.clear();
        reads.clear();
    }
};

enum FlagSet { kPlain, kRelay, kEcho, kReadOnly, kReadOnlyEcho, kNoLoad };
enum Answer { kEqual, kDiffers, kClamps, kHolds, kNull };

SynParam* MakeParam(const QString& key, int type, ParamEndpoint* device, FlagSet flags)
{
    return new SynParam(nullptr, key, type, device, flags == kReadOnly || flags == kReadOnlyEcho,
                        flags == kEcho || flags == kReadOnlyEcho, flags == kRelay, flags == kNoLoad);
}

} // namespace

Q_DECLARE_METATYPE(FlagSet)
Q_DECLARE_METATYPE(Answer)

class TestParamSynCenter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LogCapture::Install(); }

    // One change of an int parameter (new value 7; device holding 5 unless it already has 7;
    // a clamping device stores 6), for each source, flag set and device answer.
    void synchronisationRule_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<FlagSet>("flags");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("deviceWrites");
        QTest::addColumn<QString>("deviceReads");
        QTest::addColumn<int>("cache");
        QTest::addColumn<QString>("uiCalls");

        auto row = [](const char* name, int src, FlagSet f, Answer a, const char* writes, const char* reads, int cache,
                      const char* ui) {
            QTest::newRow(name) << src << f << a << QString(writes) << QString(reads) << cache << QString(ui);
        };
        // device side changed: read with -1, pushed to the page whatever the flags
        row("device/plain", 0, kPlain, kHolds, "", "-1", 7, "0:7");
        row("device/relay", 0, kRelay, kHolds, "", "-1", 7, "0:7");
        row("device/echo", 0, kEcho, kHolds, "", "-1", 7, "0:7");
        row("device/readonly", 0, kReadOnly, kHolds, "", "-1", 7, "0:7");
        row("device/readonly+echo", 0, kReadOnlyEcho, kHolds, "", "-1", 7, "0:7");
        row("device/null value", 0, kPlain, kNull, "", "-1", 5, "");
        // user interface changed
        row("ui/relay/equal", 1, kRelay, kEqual, "1:7", "", 7, "");
        row("ui/relay/differs", 1, kRelay, kDiffers, "1:7", "", 7, "");
        row("ui/relay/clamps", 1, kRelay, kClamps, "1:7", "", 7, "");
        row("ui/plain/equal", 1, kPlain, kEqual, "", "1", 7, "");
        row("ui/plain/differs", 1, kPlain, kDiffers, "1:7", "1", 7, "");
        row("ui/plain/clamps", 1, kPlain, kClamps, "1:7", "1", 7, "");
        row("ui/echo/equal", 1, kEcho, kEqual, "", "1", 7, "1:7");
        row("ui/echo/differs", 1, kEcho, kDiffers, "1:7", "1,1", 7, "1:7");
        row("ui/echo/clamps", 1, kEcho, kClamps, "1:7", "1,1", 6, "1:6");
        row("ui/readonly/equal", 1, kReadOnly, kEqual, "", "1", 7, "");
        row("ui/readonly/differs", 1, kReadOnly, kDiffers, "", "1,1", 5, "");
        row("ui/readonly+echo/equal", 1, kReadOnlyEcho, kEqual, "", "1", 7, "1:7");
        row("ui/readonly+echo/differs", 1, kReadOnlyEcho, kDiffers, "", "1,1", 5, "1:5");
        row("ui/noload/differs", 1, kNoLoad, kDiffers, "1:7", "1", 7, "");
        // profile loaded
        row("config/relay/differs", 2, kRelay, kDiffers, "", "", 7, "");
        row("config/plain/equal", 2, kPlain, kEqual, "", "2", 7, "2:7");
        row("config/plain/differs", 2, kPlain, kDiffers, "2:7", "2", 7, "2:7");
        row("config/plain/clamps", 2, kPlain, kClamps, "2:7", "2", 7, "2:7");
        row("config/echo/equal", 2, kEcho, kEqual, "", "2", 7, "2:7");
        row("config/echo/clamps", 2, kEcho, kClamps, "2:7", "2,2", 6, "2:6");
        row("config/readonly/equal", 2, kReadOnly, kEqual, "", "2", 7, "2:7");
        row("config/readonly/differs", 2, kReadOnly, kDiffers, "", "2,2", 5, "2:5");
        row("config/readonly+echo/clamps", 2, kReadOnlyEcho, kClamps, "", "2,2", 5, "2:5");
        row("config/noload/differs", 2, kNoLoad, kDiffers, "", "", 5, "");
    }
    void synchronisationRule()
    {
        QFETCH(int, source);
        QFETCH(FlagSet, flags);
        QFETCH(Answer, answer);
        QFETCH(QString, deviceWrites);
        QFETCH(QString, deviceReads);
        QFETCH(int, cache);
        QFETCH(QString, uiCalls);

        QObject owner;
        FakeSide device;
        FakeSide ui;
        device.value = answer == kEqual ? 7 : 5;
        if (answer == kClamps)
            device.accept = [](const QVariant& v) { return QVariant(std::min(v.toInt(), 6)); };
        ParamSynCenter hub(&owner, 4);
        hub.RegisterParam(3, MakeParam("Volume", QMetaType::Int, device.Make(&owner, kEndpointDevice), flags));
        hub.BindEndpoint(3, ui.Make(&owner, kEndpointUi));
        device.Reset();
        ui.Reset();

        if (source == 0) {
            device.value = answer == kNull ? QVariant() : QVariant(7);
            hub.NotifyDeviceChanged(3);
        } else if (source == 1) {
            hub.SetValue(3, 7);
        } else {
            hub.LoadConfig(QJsonObject{{"Volume", 7}});
        }

        QCOMPARE(device.sets.join(','), deviceWrites);
        QCOMPARE(device.reads.join(','), deviceReads);
        QCOMPARE(hub.Param(3)->Value(), QVariant(cache));
        QCOMPARE(ui.sets.join(','), uiCalls);
        QVERIFY(ui.reads.isEmpty());
    }

    void valueOfOtherTypeIsDropped_data()
    {
        QTest::addColumn<int>("paramType");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int to float") << int(QMetaType::Float) << QVariant(3);
        QTest::newRow("double to float") << int(QMetaType::Float) << QVariant(3.0);
        QTest::newRow("string to int") << int(QMetaType::Int) << QVariant(QString("3"));
        QTest::newRow("int to uint") << int(QMetaType::UInt) << QVariant(3);
        QTest::newRow("null") << int(QMetaType::Int) << QVariant();
    }
    void valueOfOtherTypeIsDropped()
    {
        QFETCH(int, paramType);
        QFETCH(QVariant, value);
        QObject owner;
        FakeSide device;
        FakeSide ui;
        ParamSynCenter hub(&owner, 1);
        hub.RegisterParam(0, MakeParam("P", paramType, device.Make(&owner, kEndpointDevice), kEcho));
        hub.BindEndpoint(0, ui.Make(&owner, kEndpointUi)); // device value null: nothing cached

        hub.SetValue(0, value);
        QVERIFY(device.sets.isEmpty());
        QCOMPARE(device.reads, QStringList{"1"}); // only the bind's read
        QVERIFY(ui.sets.isEmpty());
        QVERIFY(hub.Param(0)->Value().isNull());
    }

    void nullValueFromUiIsReadFromItsGetter()
    {
        QObject owner;
        FakeSide device;
        FakeSide ui;
        device.value = 1;
        ParamSynCenter hub(&owner, 1);
        hub.RegisterParam(0, MakeParam("P", QMetaType::Int, device.Make(&owner, kEndpointDevice), kPlain));
        hub.BindEndpoint(0, ui.Make(&owner, kEndpointUi));
        ui.Reset();
        ui.value = 9;
        hub.SetValue(0, QVariant());
        QCOMPARE(ui.reads, QStringList{"-1"});
        QCOMPARE(device.sets, QStringList{"1:9"});
        QCOMPARE(hub.Param(0)->Value(), QVariant(9));
    }

    void bindingUiEndpointPushesCurrentValue()
    {
        QObject owner;
        FakeSide device;
        device.value = 4;
        ParamSynCenter hub(&owner, 3);
        hub.RegisterParam(0, MakeParam("WithDevice", QMetaType::Int, device.Make(&owner, kEndpointDevice), kPlain));
        hub.RegisterParam(1, MakeParam("NoDevice", QMetaType::Int, nullptr, kPlain));

        FakeSide ui;
        hub.BindEndpoint(0, ui.Make(&owner, kEndpointUi));
        QCOMPARE(device.reads, QStringList{"1"});
        QCOMPARE(ui.sets, QStringList{"0:4"});

        // With the cache filled, a second page is served from it.
        FakeSide ui2;
        device.value = 5;
        hub.BindEndpoint(0, ui2.Make(&owner, kEndpointUi));
        QCOMPARE(device.reads, QStringList{"1"});
        QCOMPARE(ui2.sets, QStringList{"0:4"});

        FakeSide lonely;
        hub.BindEndpoint(1, lonely.Make(&owner, kEndpointUi));
        QVERIFY(lonely.sets.isEmpty());
        QVERIFY(lonely.reads.isEmpty());

        // A device answering null leaves the page alone.
        FakeSide quietDevice;
        hub.RegisterParam(2, MakeParam("Quiet", QMetaType::Int, quietDevice.Make(&owner, kEndpointDevice), kPlain));
        FakeSide ui3;
        hub.BindEndpoint(2, ui3.Make(&owner, kEndpointUi));
        QCOMPARE(quietDevice.reads, QStringList{"1"});
        QVERIFY(ui3.sets.isEmpty());

        // Device and configuration endpoints push nothing.
        FakeSide config;
        FakeSide device2;
        device.Reset();
        hub.BindEndpoint(0, config.Make(&owner, kEndpointConfig));
        hub.BindEndpoint(1, device2.Make(&owner, kEndpointDevice));
        QVERIFY(config.sets.isEmpty() && config.reads.isEmpty());
        QVERIFY(device2.sets.isEmpty() && device2.reads.isEmpty());
        QVERIFY(device.reads.isEmpty());
    }

    void destroyedEndpointsAreDetached()
    {
        QObject owner;
        FakeSide device;
        device.value = 1;
        ParamSynCenter hub(&owner, 1);
        hub.RegisterParam(0, MakeParam("P", QMetaType::Int, device.Make(&owner, kEndpointDevice), kEcho));

        FakeSide ui;
        auto* page = new QObject;
        hub.BindEndpoint(0, ui.Make(page, kEndpointUi));
        delete page;
        ui.Reset();
        device.value = 2;
        hub.NotifyDeviceChanged(0); // ASan catches a call into the destroyed endpoint
        QCOMPARE(hub.Param(0)->Value(), QVariant(2));
        QVERIFY(ui.sets.isEmpty());

        // A replaced endpoint that dies later leaves its successor attached.
        FakeSide first;
        FakeSide second;
        auto* firstPage = new QObject;
        hub.BindEndpoint(0, first.Make(firstPage, kEndpointUi));
        hub.BindEndpoint(0, second.Make(&owner, kEndpointUi));
        delete firstPage;
        second.Reset();
        device.value = 3;
        hub.NotifyDeviceChanged(0);
        QCOMPARE(second.sets, QStringList{"0:3"});
        QCOMPARE(first.sets, QStringList{"0:2"}); // its push at bind time only

        // An endpoint outliving its parameter.
        FakeSide late;
        auto* survivor = new QObject;
        {
            ParamSynCenter shortHub(nullptr, 1);
            shortHub.RegisterParam(0, MakeParam("Q", QMetaType::Int, nullptr, kPlain));
            shortHub.BindEndpoint(0, late.Make(survivor, kEndpointUi));
        }
        delete survivor;
    }

    void registeredParamsBelongToTheHub()
    {
        QPointer<SynParam> first;
        QPointer<SynParam> second;
        {
            ParamSynCenter hub(nullptr, 2);
            first = MakeParam("A", QMetaType::Int, nullptr, kPlain);
            second = MakeParam("B", QMetaType::Int, nullptr, kPlain);
            hub.RegisterParam(1, first);
            hub.RegisterParam(1, second);
            QCOMPARE(hub.Param(1), second.data());
            QVERIFY(first); // replaced, not deleted
            QCOMPARE(first->parent(), &hub);
            QVERIFY(!hub.Param(0));
        }
        QVERIFY(!first);
        QVERIFY(!second);
    }

    void readConfigValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("json"); // the value under the key, as JSON text
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bool") << int(QMetaType::Bool) << "true" << QVariant(true);
        QTest::newRow("bool from number") << int(QMetaType::Bool) << "1" << QVariant();
        QTest::newRow("int") << int(QMetaType::Int) << "-12" << QVariant(-12);
        QTest::newRow("int from fraction") << int(QMetaType::Int) << "5.5" << QVariant(0);
        QTest::newRow("int out of range") << int(QMetaType::Int) << "3000000000" << QVariant(0);
        QTest::newRow("int from string") << int(QMetaType::Int) << "\"5\"" << QVariant();
        QTest::newRow("int from bool") << int(QMetaType::Int) << "true" << QVariant();
        QTest::newRow("uint") << int(QMetaType::UInt) << "7" << QVariant(7u);
        QTest::newRow("uint from double 7.0") << int(QMetaType::UInt) << "7.0" << QVariant(7u);
        QTest::newRow("uint negative cut") << int(QMetaType::UInt) << "-1" << QVariant(4294967295u);
        QTest::newRow("uint beyond 32 bits cut") << int(QMetaType::UInt) << "5000000000" << QVariant(705032704u);
        QTest::newRow("uint from fraction") << int(QMetaType::UInt) << "1.5" << QVariant(0u);
        QTest::newRow("float") << int(QMetaType::Float) << "0.5" << QVariant(0.5f);
        QTest::newRow("float from integer") << int(QMetaType::Float) << "3" << QVariant(3.0f);
        QTest::newRow("float from string") << int(QMetaType::Float) << "\"0.5\"" << QVariant();
        QTest::newRow("string") << int(QMetaType::QString) << "\"abc\"" << QVariant(QString("abc"));
        QTest::newRow("string from number") << int(QMetaType::QString) << "1" << QVariant();
        QTest::newRow("u64 never read") << int(QMetaType::ULongLong) << "5" << QVariant();
        QTest::newRow("bytes never read") << int(QMetaType::QByteArray) << "\"AQI=\"" << QVariant();
        QTest::newRow("null") << int(QMetaType::Int) << "null" << QVariant();
        QTest::newRow("array") << int(QMetaType::Int) << "[1]" << QVariant();
    }
    void readConfigValue()
    {
        QFETCH(int, type);
        QFETCH(QString, json);
        QFETCH(QVariant, expected);
        const QJsonObject config = QJsonDocument::fromJson(QString("{\"K\": %1}").arg(json).toUtf8()).object();
        QVERIFY(config.contains("K"));

        QObject owner;
        FakeSide ui;
        ParamSynCenter hub(&owner, 1);
        hub.RegisterParam(0, MakeParam("K", type, nullptr, kPlain));
        hub.BindEndpoint(0, ui.Make(&owner, kEndpointUi));

        const QVariant read = hub.Param(0)->ReadConfigValue(config);
        QCOMPARE(read.metaType(), expected.metaType());
        QCOMPARE(read, expected);

        hub.LoadConfig(config);
        QCOMPARE(hub.Param(0)->Value(), expected);
        QCOMPARE(hub.GetValue(0, kEndpointConfig), expected); // from the stored object
        QCOMPARE(ui.sets.size(), expected.isNull() ? 0 : 1);
    }

    void saveConfig_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QJsonValue>("json"); // Undefined when never written
        QTest::newRow("bool") << int(QMetaType::Bool) << QVariant(true) << QJsonValue(true);
        QTest::newRow("int") << int(QMetaType::Int) << QVariant(-3) << QJsonValue(-3);
        QTest::newRow("uint") << int(QMetaType::UInt) << QVariant(7u) << QJsonValue(7.0);
        QTest::newRow("uint above int range")
            << int(QMetaType::UInt) << QVariant(4294967295u) << QJsonValue(4294967295.0);
        QTest::newRow("float widened") << int(QMetaType::Float) << QVariant(0.1f)
                                       << QJsonValue(static_cast<double>(0.1f));
        QTest::newRow("string") << int(QMetaType::QString) << QVariant(QString("x y")) << QJsonValue("x y");
        QTest::newRow("u64 never written")
            << int(QMetaType::ULongLong) << QVariant(5ull) << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("bytes never written")
            << int(QMetaType::QByteArray) << QVariant(QByteArray("\x01\x02", 2)) << QJsonValue(QJsonValue::Undefined);
    }
    void saveConfig()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QJsonValue, json);

        QObject owner;
        FakeSide device;
        device.value = value;
        ParamSynCenter hub(&owner, 1);
        hub.RegisterParam(0, MakeParam("K", type, device.Make(&owner, kEndpointDevice), kPlain));
        hub.NotifyDeviceChanged(0);
        QCOMPARE(hub.Param(0)->Value(), value);

        QJsonObject saved;
        hub.SaveConfig(saved);
        QCOMPARE(saved.value("K"), json);
        if (json.isUndefined()) {
            QVERIFY(saved.isEmpty());
            return;
        }

        // Through JSON text and back into a fresh hub: the same typed value.
        const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(saved).toJson()).object();
        ParamSynCenter other(&owner, 1);
        other.RegisterParam(0, MakeParam("K", type, nullptr, kPlain));
        other.LoadConfig(reread);
        QCOMPARE(other.Param(0)->Value().metaType(), value.metaType());
        QCOMPARE(other.Param(0)->Value(), value);
    }

    void saveConfigLeavesKeysOfEmptyCaches()
    {
        QObject owner;
        FakeSide device;
        ParamSynCenter hub(&owner, 2);
        hub.RegisterParam(0, MakeParam("Empty", QMetaType::Int, device.Make(&owner, kEndpointDevice), kPlain));
        hub.RegisterParam(1, MakeParam("Set", QMetaType::Int, nullptr, kPlain));
        hub.Param(1)->SetValue(kEndpointDevice, 4);

        QJsonObject config{{"Empty", "keep me"}, {"Set", 1}, {"Other", true}};
        hub.SaveConfig(config);
        QCOMPARE(config, (QJsonObject{{"Empty", "keep me"}, {"Set", 4}, {"Other", true}}));

        hub.ClearValues();
        QJsonObject afterClear;
        hub.SaveConfig(afterClear);
        QVERIFY(afterClear.isEmpty());

        // Endpoints survive the clear: a new page makes the hub read the device afresh.
        device.value = 8;
        FakeSide ui;
        hub.BindEndpoint(0, ui.Make(&owner, kEndpointUi));
        QCOMPARE(device.reads, QStringList{"1"});
        QCOMPARE(ui.sets, QStringList{"0:8"});
    }

    void loadConfigAppliesInIdOrderAndKeepsObject()
    {
        QObject owner;
        QStringList order;
        FakeSide d[3];
        ParamSynCenter hub(&owner, 3);
        const char* keys[3] = {"A", "B", "C"};
        for (int id = 2; id >= 0; --id) { // registration order must not matter
            d[id].order = &order;
            d[id].name = keys[id];
            hub.RegisterParam(id, MakeParam(keys[id], QMetaType::Int, d[id].Make(&owner, kEndpointDevice), kPlain));
        }
        const QJsonObject config{{"C", 3}, {"A", 1}, {"B", 2}, {"Unused", 9}};
        hub.LoadConfig(config);
        QCOMPARE(order, (QStringList{"A", "B", "C"}));
        QCOMPARE(hub.StoredConfig(), config);

        // A missing key leaves the parameter as it was.
        hub.LoadConfig(QJsonObject{{"B", 5}});
        QCOMPARE(hub.Param(0)->Value(), QVariant(1));
        QCOMPARE(hub.Param(1)->Value(), QVariant(5));
        QCOMPARE(hub.GetValue(0, kEndpointConfig), QVariant()); // the new object has no "A"
    }

    void getValueReadsThroughEndpoints()
    {
        QObject owner;
        FakeSide device;
        FakeSide config;
        device.value = 3;
        ParamSynCenter hub(&owner, 1);
        hub.RegisterParam(0, MakeParam("K", QMetaType::Int, device.Make(&owner, kEndpointDevice), kPlain));
        hub.LoadConfig(QJsonObject{{"K", 7}});
        device.Reset();

        QCOMPARE(hub.GetValue(0, kEndpointDevice), QVariant(7)); // the load wrote 7 to the device
        QCOMPARE(device.reads, QStringList{"0"});
        QCOMPARE(hub.GetValue(0, kEndpointUi), QVariant());
        QCOMPARE(hub.GetValue(0, kEndpointConfig), QVariant(7));
        QCOMPARE(hub.GetValue(0, kEndpointSelf), QVariant());

        hub.BindEndpoint(0, config.Make(&owner, kEndpointConfig));
        QCOMPARE(hub.GetValue(0, kEndpointConfig), QVariant(7)); // the endpoint answers null: stored object
        config.value = 11;
        QCOMPARE(hub.GetValue(0, kEndpointConfig), QVariant(11));
        QCOMPARE(config.reads, (QStringList{"2", "2"}));
        QVERIFY(config.sets.isEmpty());
    }

    void idsOutsideTheTableAreIgnored_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 2;
        QTest::newRow("large") << 1000;
    }
    void idsOutsideTheTableAreIgnored()
    {
        QFETCH(int, id);
        QObject owner;
        FakeSide ui;
        ParamSynCenter hub(&owner, 2);
        auto* orphan = MakeParam("Orphan", QMetaType::Int, nullptr, kPlain);
        orphan->setParent(&owner);

        const struct {
            const char* op;
            std::function<void()> run;
        } ops[] = {
            {"RegisterParam", [&] { hub.RegisterParam(id, orphan); }},
            {"BindEndpoint", [&] { hub.BindEndpoint(id, ui.Make(&owner, kEndpointUi)); }},
            {"SetValue", [&] { hub.SetValue(id, 1); }},
            {"NotifyDeviceChanged", [&] { hub.NotifyDeviceChanged(id); }},
            {"GetValue", [&] { QVERIFY(hub.GetValue(id, kEndpointConfig).isNull()); }},
        };
        for (const auto& op : ops) {
            LogCapture::Clear();
            op.run();
            QVERIFY2(LogCapture::Contains(
                         QString("ParamSynCenter::%1: parameter id %2 outside 0..1, ignored").arg(op.op).arg(id)),
                     qPrintable(LogCapture::Lines().join('\n')));
        }
        QCOMPARE(orphan->parent(), &owner);
        QVERIFY(!hub.Param(id));
        QVERIFY(ui.sets.isEmpty());
    }

    // A computed id stays inside its run: one past either end is no slot, never the neighbour's.
    void runIndexOutsideIsNoSlot_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("last");
        const auto row = [](const char* name, ParamRun run, ParamId::Id last) {
            QTest::newRow(name) << int(run.first) << run.size << int(last);
        };
        row("EQ", ParamId::EqBand, ParamId::Eq10);
        row("microphone EQ", ParamId::EqMicBand, ParamId::EqMic10);
        row("multi-band Q", ParamId::MultiEqBandQ, ParamId::MultiEqBand10Q);
        row("capture rates", ParamId::CaptureFormat.rateSupport, ParamId::Rate192EnableCapture);
    }
    void runIndexOutsideIsNoSlot()
    {
        QFETCH(int, first);
        QFETCH(int, size);
        QFETCH(int, last);
        const ParamRun run{ParamId::Id(first), size};
        QCOMPARE(int(run[0]), first);
        QCOMPARE(int(run[size - 1]), last);
        QCOMPARE(run[-1], ParamId::None);
        QCOMPARE(run[size], ParamId::None);
        QVERIFY(ParamKey(ParamId::None).empty());
        QCOMPARE(ParamKeyText(kAudioParamSlots), QString());
    }

    void endpointOfUnknownTypeIsIgnored()
    {
        QObject owner;
        FakeSide odd;
        ParamSynCenter hub(&owner, 1);
        hub.RegisterParam(0, MakeParam("K", QMetaType::Int, nullptr, kPlain));
        LogCapture::Clear();
        hub.BindEndpoint(0, odd.Make(&owner, static_cast<EndpointType>(3)));
        QVERIFY(LogCapture::Contains("SynParam K: endpoint of type 3 ignored"));
        hub.Param(0)->SetValue(static_cast<EndpointType>(3), 4); // cached, reaches no endpoint
        QCOMPARE(hub.Param(0)->Value(), QVariant(4));
        QVERIFY(odd.sets.isEmpty() && odd.reads.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestParamSynCenter)
#include "tst_param_syn_center.moc"
