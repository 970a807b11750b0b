// The model table against the key lists the code used to test before it asked the traits: each
// list is written here once, and every model's traits must give exactly what its lists gave.
#include "DeviceConnecter/HeadsetModels.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

namespace {
using headset::Family;

QSet<QString> Keys(std::initializer_list<const char*> keys)
{
    QSet<QString> set;
    for (const char* k : keys)
        set.insert(QString::fromLatin1(k));
    return set;
}

// The protocol rows as the table held them, and the endpoint table of the lighting synchroniser.
struct OldRow {
    Family family;
    unsigned rules;
};
const QMap<QString, OldRow>& OldProtocolRows()
{
    using namespace headset;
    constexpr unsigned g = kGreetsLedInterface, u = kSecondUpgradeReport;
    static const QMap<QString, OldRow> rows{
        {"ravosk", {Family::Ravosk, g | u}},
        {"ravosk_oversea", {Family::Ravosk, g | u}},
        {"ravoskdock", {Family::Ravosk, g | u | kDockExtendedParams}},
        {"nolvaridock", {Family::Ravosk, g | u | kDockExtendedParams | kLongDockExtendedParams}},
        {"ravoskv2", {Family::Ravosk, g | u}},
        {"sorvikthx", {Family::Ravosk, 0}},
        {"brenlowthx", {Family::Ravosk, 0}},
        {"obelyx", {Family::Ravosk, g}},
        {"corvith", {Family::Ravosk, g}},
        {"corvithdock", {Family::Ravosk, 0}},
        {"pelvanedock", {Family::Ravosk, kTwoByteVersion}},
        {"kestrane", {Family::Ravosk, g}},
        {"moravin", {Family::Ravosk, 0}},
        {"nolvari", {Family::Ravosk, g | kEqWithoutPause}},
        {"taluvex", {Family::Ravosk, 0}},
        {"drumvekdock", {Family::Ravosk, g | kTwoByteVersion}},
        {"drumvek", {Family::Ravosk, 0}},
        {"test", {Family::Ravosk, 0}},
        {"vintrel", {Family::Ravosk, g}},
        {"ulbrandwireless", {Family::Ravosk, g}},
        {"strelvo", {Family::Ravosk, 0}},
        {"zentho", {Family::ZenthoWexmor, 0}},
        {"wexmor", {Family::ZenthoWexmor, 0}},
        {"miravo", {Family::RavoskWired, 0}},
        {"corvithwired", {Family::RavoskWired, 0}},
    };
    return rows;
}

LedEndpointClass OldEndpoint(const QString& key)
{
    if (key == "kadrine")
        return LedEndpointClass::Kadrine;
    if (key == "zentho")
        return LedEndpointClass::Zentho;
    if (key == "wexmor")
        return LedEndpointClass::Wexmor;
    if (Keys({"ravosk", "nolvari", "drumvek", "test", "ravoskv2", "ravosk_oversea", "sorvikthx", "corvith",
              "corvithdock", "pelvanedock", "drumvekdock", "miravo", "corvithwired"})
            .contains(key))
        return LedEndpointClass::Ravosk;
    if (key == "ravoskdock" || key == "nolvaridock")
        return LedEndpointClass::RavoskDock;
    if (key == "vintrel")
        return LedEndpointClass::Vintrel;
    return LedEndpointClass::None;
}

EqNote OldNote(const QString& key, const QSet<QString>& onboard, const QSet<QString>& game)
{
    return onboard.contains(key) ? EqNote::Onboard : game.contains(key) ? EqNote::GameChannel : EqNote::None;
}

// What the key lists of the pages, the output switcher and the LED endpoint said of a key.
ModelTraits Expected(const QString& key)
{
    ModelTraits t;
    if (OldProtocolRows().contains(key)) {
        t.family = OldProtocolRows()[key].family;
        t.rules = OldProtocolRows()[key].rules;
    }
    t.led = OldEndpoint(key);
    t.stateByParamQuery = Keys({"ravosk", "ravosk_oversea", "ravoskdock", "nolvaridock"}).contains(key);
    t.systemAudioFollowsDock = key == "ravoskdock";
    t.headsetRacingHorseMode = key == "pelvanedock";
    t.withoutMicrophonePages = key == "obelyx";
    t.withoutDeviceInfoPage = Keys({"nolvari", "drumvek"}).contains(key);
    t.gameTitleScenes = key == "nolvaridock";
    t.movieScene = key == "vintrel";
    t.withoutBluetooth = Keys({"drumvekdock", "nolvaridock"}).contains(key);
    t.hidesConnectionMode = Keys({"kestrane", "moravin"}).contains(key);
    t.fpsBalancedSceneNames = key == "brenlowthx";
    t.spatialDescription = key == "brenlowthx";
    t.eqNote = OldNote(key, Keys({"ravosk", "ravosk_oversea", "ravoskdock", "nolvaridock", "sorvikthx", "brenlowthx"}),
                       Keys({"zentho", "wexmor", "miravo"}));
    t.localEqNote = OldNote(key, Keys({"ravosk", "ravosk_oversea", "ravoskdock", "nolvaridock", "sorvikthx", "obelyx"}),
                            Keys({"zentho", "wexmor"}));
    t.shiftedRightButtonPicture = Keys({"nebrill_upgrades", "faxilo"}).contains(key);
    t.withoutFastReportRates = Keys({"nebrill_upgrades", "maruvel", "faxilo"}).contains(key);
    t.withoutLiftOffSetting = key == "maruvel";
    return t;
}

// One line per traits value, so that a failing comparison names the field that differs.
QString Describe(const ModelTraits& t)
{
    QStringList out{QStringLiteral("family %1 rules %2 led %3 eqNote %4 localEqNote %5")
                        .arg(int(t.family))
                        .arg(t.rules)
                        .arg(int(t.led))
                        .arg(int(t.eqNote))
                        .arg(int(t.localEqNote))};
    const std::pair<const char*, bool> flags[] = {
        {"stateByParamQuery", t.stateByParamQuery},
        {"systemAudioFollowsDock", t.systemAudioFollowsDock},
        {"headsetRacingHorseMode", t.headsetRacingHorseMode},
        {"withoutMicrophonePages", t.withoutMicrophonePages},
        {"withoutDeviceInfoPage", t.withoutDeviceInfoPage},
        {"gameTitleScenes", t.gameTitleScenes},
        {"movieScene", t.movieScene},
        {"withoutBluetooth", t.withoutBluetooth},
        {"hidesConnectionMode", t.hidesConnectionMode},
        {"fpsBalancedSceneNames", t.fpsBalancedSceneNames},
        {"spatialDescription", t.spatialDescription},
        {"shiftedRightButtonPicture", t.shiftedRightButtonPicture},
        {"withoutFastReportRates", t.withoutFastReportRates},
        {"withoutLiftOffSetting", t.withoutLiftOffSetting},
    };
    for (const auto& [name, on] : flags) {
        if (on)
            out << QString::fromLatin1(name);
    }
    return out.join(QLatin1Char(' '));
}
} // namespace

class TestModelTraits : public QObject {
    Q_OBJECT
private slots:
    void traitsAsTheKeyListsGave_data()
    {
        QTest::addColumn<QString>("key");
        QSet<QString> keys = Keys({"kadrine", "nebrill_upgrades", "faxilo", "maruvel"});
        for (auto it = OldProtocolRows().cbegin(); it != OldProtocolRows().cend(); ++it)
            keys.insert(it.key());
        QStringList sorted(keys.cbegin(), keys.cend());
        sorted.sort();
        for (const QString& key : sorted)
            QTest::newRow(qPrintable(key)) << key;
        // Keys are compared exactly: another spelling is an unknown model with every default.
        QTest::newRow("case differs") << "Ravosk";
        QTest::newRow("placeholder") << "device_unknown";
        QTest::newRow("empty") << "";
    }
    void traitsAsTheKeyListsGave()
    {
        QFETCH(QString, key);
        QCOMPARE(Describe(ModelTraitsFor(key)), Describe(Expected(key)));
        QVERIFY(ModelTraitsFor(key) == Expected(key));
    }
};

QTEST_GUILESS_MAIN(TestModelTraits)
#include "tst_model_traits.moc"
