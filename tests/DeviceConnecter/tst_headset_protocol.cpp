// Byte tables of the headset parameter protocol: requests, writes, both reply dialects,
// version packing and the equaliser encoding.
#include "DeviceConnecter/AcHidProtocol.h"
#include "device/HeadsetModels.h"

#include <QMap>
#include <QStringList>
#include <QTest>

#include <limits>

using namespace achid;

namespace {

QByteArray Hex(const std::vector<uchar>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size())).toHex(' ').toUpper();
}

// "D0 35 DE 01 00" style text, with "VV" standing for the two vendor-id bytes.
std::vector<uchar> Bytes(QString text)
{
    text.replace("VV", "35 DE");
    const QByteArray raw = QByteArray::fromHex(text.toLatin1());
    return std::vector<uchar>(raw.begin(), raw.end());
}

QByteArray Norm(QString text)
{
    const std::vector<uchar> b = Bytes(std::move(text));
    return Hex(b);
}

// Named fields of a record and link, for comparing only the ones a row names.
QMap<QString, QString> Fields(const DeviceHidInfo& r, const Link& l)
{
    QMap<QString, QString> m;
    m["battery"] = QString::number(r.batteryLevel);
    m["charging"] = QString::number(r.chargingState);
    m["bud1"] = QString::number(r.earbudLevel1);
    m["bud2"] = QString::number(r.earbudLevel2);
    m["budCharging1"] = QString::number(r.earbudCharging1);
    m["budCharging2"] = QString::number(r.earbudCharging2);
    m["case"] = QString::number(r.caseFlag);
    m["devVer"] = QString::number(r.deviceFirmwareVersion, 16);
    m["dongleVer"] = QString::number(r.dongleFirmwareVersion, 16);
    m["mac"] = QString::number(r.macAddress, 16);
    m["reset"] = QString::number(r.resetResult);
    m["shutdown"] = QString::number(r.shutdownTime);
    m["name"] = r.bluetoothName;
    m["scene"] = QString::number(r.sceneMode);
    m["noticeResult"] = QString::number(r.noticeVolumeResult);
    m["noticeLevel"] = QString::number(r.noticeVolumeLevel);
    m["repair"] = QString::number(r.repairState);
    m["upgrade"] = QString::number(r.upgradeState);
    m["wearing"] = QString::number(r.wearingMode);
    m["nr"] = QString::number(r.noiseReductionResult);
    m["connectType"] = QString::number(r.connectType);
    m["callNr"] = QString::number(r.callNoiseReduction);
    m["keys"] = QString::fromLatin1(r.keyFunctions.toHex());
    m["limit"] = QString::number(r.bHidFeatureLimit);
    m["wireless"] = QString::number(l.wireless);
    m["state"] = QString::number(l.state);
    m["reason"] = QString::number(l.failReason);
    return m;
}

QString Outcome(const ParseResult& r)
{
    static const char* const kinds[] = {"ignored", "short", "param", "led", "dockled"};
    QStringList parts{QString::fromLatin1(kinds[r.kind])};
    if (!r.updates.empty()) {
        QStringList u;
        for (ACHidDevParamTypes t : r.updates)
            u << QString::number(t);
        parts << "q=" + u.join(',');
    }
    if (r.askStatus)
        parts << "askStatus";
    if (r.askBattery)
        parts << "askBattery";
    if (r.statusReport)
        parts << "driverState";
    if (r.sceneModeChanged)
        parts << QString("sceneSig=%1").arg(*r.sceneModeChanged);
    if (r.saveTuningModeFinished)
        parts << QString("save=%1").arg(int(*r.saveTuningModeFinished));
    if (r.callNoiseReduceFinished)
        parts << QString("callNrSig=%1").arg(int(*r.callNoiseReduceFinished));
    return parts.join(' ');
}

// Record already holding values, so that "keeps" and "overwrites" both show.
DeviceHidInfo Prefilled()
{
    DeviceHidInfo r;
    r.batteryLevel = 77;
    r.chargingState = 1;
    r.deviceFirmwareVersion = 0x090909;
    r.dongleFirmwareVersion = 0x080808;
    r.sceneMode = 3;
    r.shutdownTime = 30;
    r.callNoiseReduction = 0;
    r.keyFunctions = QByteArray::fromHex("0102");
    return r;
}

struct Setup {
    bool wireless = true;
    bool tws = false;
    bool twoByte = false;
    bool syncNotice = false;
    bool repairing = false;
    bool caseFlag = false;
    QString deviceId = "ravosk";
};

Setup ParseSetup(const QString& text)
{
    Setup s;
    for (const QString& item : text.split(' ', Qt::SkipEmptyParts)) {
        if (item == "wired")
            s.wireless = false;
        else if (item == "tws")
            s.tws = true;
        else if (item == "two")
            s.twoByte = true;
        else if (item == "sync")
            s.syncNotice = true;
        else if (item == "repairing")
            s.repairing = true;
        else if (item == "case")
            s.caseFlag = true;
        else if (item.startsWith("id="))
            s.deviceId = item.mid(3);
    }
    return s;
}

} // namespace

class TestHeadsetProtocol : public QObject {
    Q_OBJECT
private slots:
    // The model table decides each rule in one place; the protocol asks it.
    void modelRules_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("greets");
        QTest::addColumn<bool>("secondUpgrade");
        QTest::addColumn<bool>("twoByteVersion");
        QTest::newRow("ravosk") << "ravosk" << int(headset::Family::Ravosk) << true << true << false;
        QTest::newRow("drumvekdock") << "drumvekdock" << int(headset::Family::Ravosk) << true << false << true;
        QTest::newRow("sorvikthx") << "sorvikthx" << int(headset::Family::Ravosk) << false << false << false;
        QTest::newRow("wexmor") << "wexmor" << int(headset::Family::ZenthoWexmor) << false << false << false;
        QTest::newRow("miravo") << "miravo" << int(headset::Family::RavoskWired) << false << false << false;
        QTest::newRow("unknown, case matters") << "Ravosk" << int(headset::Family::None) << false << false << false;
    }
    void modelRules()
    {
        QFETCH(QString, model);
        QFETCH(int, family);
        QFETCH(bool, greets);
        QFETCH(bool, secondUpgrade);
        QFETCH(bool, twoByteVersion);
        QCOMPARE(int(ModelTraitsFor(model).family), family);
        QCOMPARE(headset::Has(model, headset::kGreetsLedInterface), greets);
        QCOMPARE(headset::Has(model, headset::kTwoByteVersion), twoByteVersion);
        QCOMPARE(achid::NeedsSecondUpgradeReport(model), secondUpgrade);
    }

    void requests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("commands");
        QTest::newRow("status any state") << int(ConnectStates) << false << "00";
        QTest::newRow("device version") << int(DeviceFirmwareVersion) << false << "00";
        QTest::newRow("dongle version") << int(DongleFirmwareVersion) << true << "00";
        QTest::newRow("mac any state") << int(MacAddress) << false << "02";
        QTest::newRow("battery connected") << int(BatteryLevel) << true << "01";
        QTest::newRow("battery connecting") << int(BatteryLevel) << false << "";
        QTest::newRow("charging connected") << int(ChargingState) << true << "01";
        QTest::newRow("scene connected") << int(SceneMode) << true << "06";
        QTest::newRow("scene not connected") << int(SceneMode) << false << "";
        QTest::newRow("notice connected") << int(NoticeVolume) << true << "07";
        QTest::newRow("extended connected") << int(ExtendedParams) << true << "ef";
        QTest::newRow("extended not connected") << int(ExtendedParams) << false << "";
        QTest::newRow("all connected") << int(AllParams) << true << "00020607";
        QTest::newRow("all not connected") << int(AllParams) << false << "0002";
        QTest::newRow("bluetooth name") << int(BluetoothName) << true << "";
        QTest::newRow("key function") << int(KeyFunction) << true << "";
        QTest::newRow("upgrade") << int(UpgradeMode) << true << "";
    }
    void requests()
    {
        QFETCH(int, type);
        QFETCH(bool, connected);
        QFETCH(QString, commands);
        const std::vector<uchar> got = GetParamCommands(static_cast<ACHidDevParamTypes>(type), connected);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(got.data()), qsizetype(got.size())).toHex(),
                 commands.toLatin1());
        // Every request is the bare command: five bytes written.
        for (uchar c : got)
            QCOMPARE(Hex(BuildReport(ParamReportId(false), c)),
                     Norm(QString("E0 VV 01 %1").arg(int(c), 2, 16, QChar('0'))));
    }

    void writes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("wireless");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("upgrade ravosk, two reports") << int(UpgradeMode) << true << QVariant(7) << "ravosk" << true
                                                     << QStringList{"D0 VV 01 03", "D0 AA 55 01 03"};
        QTest::newRow("upgrade ravoskv2 wired") << int(UpgradeMode) << false << QVariant() << "ravoskv2" << true
                                                << QStringList{"E0 VV 01 03", "E0 AA 55 01 03"};
        QTest::newRow("upgrade obelyx, one report")
            << int(UpgradeMode) << true << QVariant(1) << "obelyx" << true << QStringList{"D0 VV 01 03"};
        QTest::newRow("reset") << int(ResetDevice) << true << QVariant(1) << "obelyx" << true
                               << QStringList{"D0 VV 02 08 01"};
        QTest::newRow("shutdown truncated to a byte")
            << int(ShutdownTime) << false << QVariant(0x1234) << "obelyx" << true << QStringList{"E0 VV 02 04 34"};
        QTest::newRow("scene") << int(SceneMode) << true << QVariant(2) << "x" << true << QStringList{"D0 VV 02 06 02"};
        QTest::newRow("notice") << int(NoticeVolume) << true << QVariant(9) << "x" << true
                                << QStringList{"D0 VV 02 07 09"};
        QTest::newRow("repair") << int(DongleRepair) << true << QVariant() << "x" << true << QStringList{"D0 VV 01 0A"};
        QTest::newRow("connect type") << int(ConnectType) << true << QVariant(1) << "x" << true
                                      << QStringList{"D0 VV 02 0B 01"};
        QTest::newRow("call noise") << int(CallNoiseReduction) << false << QVariant(1) << "x" << true
                                    << QStringList{"E0 VV 02 0E 01"};
        QTest::newRow("keys five bytes: two reports, fifth dropped")
            << int(KeyFunction) << true << QVariant(QByteArray::fromHex("0102030405")) << "x" << true
            << QStringList{"D0 VV 03 09 01 02", "D0 VV 03 09 03 04"};
        QTest::newRow("keys empty: nothing, true")
            << int(KeyFunction) << true << QVariant(QByteArray()) << "x" << true << QStringList{};
        QTest::newRow("bluetooth name: nothing, false")
            << int(BluetoothName) << true << QVariant(QString("abc")) << "x" << false << QStringList{};
        QTest::newRow("reserved28: nothing, false")
            << int(Reserved28) << true << QVariant(1) << "x" << false << QStringList{};
        QTest::newRow("battery: nothing, false")
            << int(BatteryLevel) << true << QVariant(1) << "x" << false << QStringList{};
    }
    void writes()
    {
        QFETCH(int, type);
        QFETCH(bool, wireless);
        QFETCH(QVariant, value);
        QFETCH(QString, deviceId);
        QFETCH(bool, sends);
        QFETCH(QStringList, reports);
        std::vector<std::vector<uchar>> got;
        QCOMPARE(BuildWriteReports(static_cast<ACHidDevParamTypes>(type), wireless, value, deviceId, got), sends);
        QStringList gotHex;
        for (const auto& r : got)
            gotHex << QString::fromLatin1(Hex(r));
        QStringList want;
        for (const QString& r : reports)
            want << QString::fromLatin1(Norm(r));
        QCOMPARE(gotHex, want);
    }

    // Each row: dialect/setup, report bytes, expected fields (only those named), expected outcome.
    void replies_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("outcome");

        // Ordinary status report.
        QTest::newRow("status len 2 connected keeps battery and versions")
            << ""
            << "D0 VV 02 00 01"
            << "state=2 reason=0 limit=0 battery=77 devVer=90909 dongleVer=80808"
            << "param q=0 driverState";
        QTest::newRow("status wireless not connected") << ""
                                                       << "D0 VV 02 00 00"
                                                       << "state=3 reason=6 limit=1"
                                                       << "param q=0 driverState";
        QTest::newRow("status wired counts as connected whatever b5") << "wired"
                                                                      << "E0 VV 02 00 00"
                                                                      << "state=2 reason=0 limit=0"
                                                                      << "param q=0 driverState";
        QTest::newRow("status battery above 100 and charging 4") << ""
                                                                 << "D0 VV 04 00 01 96 04"
                                                                 << "battery=49 charging=1"
                                                                 << "param q=0,1,2 driverState";
        QTest::newRow("status three-byte versions") << ""
                                                    << "D0 VV 0A 00 01 50 00 01 02 03 04 05 06"
                                                    << "battery=80 charging=0 devVer=10203 dongleVer=40506"
                                                    << "param q=0,1,2,3,4 driverState";
        QTest::newRow("status two-byte versions") << "two id=pelvanedock"
                                                  << "D0 VV 0A 00 01 50 00 01 17 02 2D"
                                                  << "devVer=10203 dongleVer=20405"
                                                  << "param q=0,1,2,3,4 driverState";
        QTest::newRow("status len 7 device version only") << ""
                                                          << "D0 VV 07 00 01 10 01 01 02 03"
                                                          << "devVer=10203 dongleVer=80808"
                                                          << "param q=0,1,2,3 driverState";
        QTest::newRow("status settles a pending pairing") << "repairing"
                                                          << "D0 VV 02 00 01"
                                                          << "repair=2 state=2"
                                                          << "param q=12,0 driverState";
        QTest::newRow("status not connected leaves pairing pending") << "repairing"
                                                                     << "D0 VV 02 00 00"
                                                                     << "repair=0 state=3"
                                                                     << "param q=0 driverState";
        QTest::newRow("bare status notice asks again") << ""
                                                       << "D0 VV 01 00"
                                                       << "state=1"
                                                       << "param askStatus";
        QTest::newRow("status too short for its length is ignored") << ""
                                                                    << "D0 VV 0A 00 01 50 00 01 02 03 04"
                                                                    << "state=1 battery=77 devVer=90909"
                                                                    << "short";
        QTest::newRow("wrong report id for a wireless link") << ""
                                                             << "E0 VV 02 00 01"
                                                             << "state=1"
                                                             << "ignored";
        QTest::newRow("wrong vendor id") << ""
                                         << "D0 12 34 02 00 01"
                                         << "state=1"
                                         << "ignored";
        QTest::newRow("four bytes ignored") << ""
                                            << "D0 VV 02"
                                            << "state=1"
                                            << "ignored";
        QTest::newRow("led report") << ""
                                    << "ED VV 05 01 02"
                                    << "state=1"
                                    << "led";
        QTest::newRow("dock led report") << ""
                                         << "EE VV 05 01 02"
                                         << "state=1"
                                         << "dockled";

        // Ordinary single-value replies.
        QTest::newRow("battery 150 mod 101, charging 4 mod 3") << ""
                                                               << "D0 VV 03 01 96 04"
                                                               << "battery=49 charging=1"
                                                               << "param q=1,2";
        QTest::newRow("battery with wrong length") << ""
                                                   << "D0 VV 02 01 10"
                                                   << "battery=77"
                                                   << "param";
        QTest::newRow("battery short report") << ""
                                              << "D0 VV 03 01 10"
                                              << "battery=77"
                                              << "short";
        QTest::newRow("mac address") << ""
                                     << "D0 VV 07 02 A1 B2 C3 D4 E5 F6"
                                     << "mac=a1b2c3d4e5f6"
                                     << "param q=5";
        QTest::newRow("upgrade accepted") << ""
                                          << "D0 VV 02 03 00"
                                          << "upgrade=2"
                                          << "param q=6";
        QTest::newRow("upgrade rejected") << ""
                                          << "D0 VV 02 03 05"
                                          << "upgrade=1"
                                          << "param q=6";
        QTest::newRow("shutdown accepted keeps") << ""
                                                 << "D0 VV 02 04 00"
                                                 << "shutdown=30"
                                                 << "param q=8";
        QTest::newRow("shutdown rejected") << ""
                                           << "D0 VV 02 04 01"
                                           << "shutdown=-1"
                                           << "param q=8";
        QTest::newRow("name ends at zero") << ""
                                           << "D0 VV 06 05 41 42 43 00 44"
                                           << "name=ABC"
                                           << "param q=9";
        QTest::newRow("name len 70 bounded by bytes present") << ""
                                                              << "D0 VV 46 05 41 42 43"
                                                              << "name=ABC"
                                                              << "param q=9";
        QTest::newRow("name len 1 ignored") << ""
                                            << "D0 VV 01 05 41"
                                            << "name="
                                            << "param";
        QTest::newRow("scene accepted signals kept value") << ""
                                                           << "D0 VV 02 06 00"
                                                           << "scene=3"
                                                           << "param q=10 sceneSig=3";
        QTest::newRow("scene rejected") << ""
                                        << "D0 VV 02 06 01"
                                        << "scene=-1"
                                        << "param q=10 sceneSig=-1";
        QTest::newRow("notice result accepted") << ""
                                                << "D0 VV 02 07 00"
                                                << "noticeResult=2"
                                                << "param q=11";
        QTest::newRow("notice result rejected") << ""
                                                << "D0 VV 02 07 03"
                                                << "noticeResult=1"
                                                << "param q=11";
        QTest::newRow("notice synced takes ui value") << "sync"
                                                      << "D0 VV 02 07 00"
                                                      << "noticeLevel=42 noticeResult=0"
                                                      << "param q=11";
        QTest::newRow("notice synced rejected keeps") << "sync"
                                                      << "D0 VV 02 07 01"
                                                      << "noticeLevel=0 noticeResult=0"
                                                      << "param q=11";
        QTest::newRow("reset result") << ""
                                      << "D0 VV 02 08 05"
                                      << "reset=5"
                                      << "param q=7";
        QTest::newRow("key function replaces pair") << ""
                                                    << "D0 VV 03 09 01 07"
                                                    << "keys=0107"
                                                    << "param q=16";
        QTest::newRow("key function appends pair") << ""
                                                   << "D0 VV 03 09 03 04"
                                                   << "keys=01020304"
                                                   << "param q=16";
        QTest::newRow("pairing reply ignored") << ""
                                               << "D0 VV 02 0A 00"
                                               << "repair=0"
                                               << "param";
        QTest::newRow("connect type") << ""
                                      << "D0 VV 02 0B 02"
                                      << "connectType=2"
                                      << "param q=13";
        QTest::newRow("save tuning accepted") << ""
                                              << "D0 VV 02 13 00"
                                              << ""
                                              << "param save=1";
        QTest::newRow("save tuning rejected") << ""
                                              << "D0 VV 02 13 01"
                                              << ""
                                              << "param save=0";
        QTest::newRow("call noise accepted takes ui value") << ""
                                                            << "D0 VV 02 0E 00"
                                                            << "callNr=1"
                                                            << "param q=14 callNrSig=1";
        QTest::newRow("call noise rejected keeps") << ""
                                                   << "D0 VV 02 0E 01"
                                                   << "callNr=0"
                                                   << "param q=14 callNrSig=0";
        QTest::newRow("unknown command") << ""
                                         << "D0 VV 02 55 00"
                                         << ""
                                         << "param";
        QTest::newRow("wearing not parsed in the ordinary dialect") << ""
                                                                    << "D0 VV 02 11 01"
                                                                    << "wearing=0"
                                                                    << "param";

        // Parameter report 0xEF.
        QTest::newRow("ef several values nolvaridock") << "id=nolvaridock"
                                                       << "D0 VV 04 EF 00 01 0C"
                                                       << "callNr=1 noticeLevel=12"
                                                       << "param q=14,11";
        QTest::newRow("ef several values ravoskdock ignores b7") << "id=ravoskdock"
                                                                 << "D0 VV 04 EF 00 01 0C"
                                                                 << "callNr=1 noticeLevel=0"
                                                                 << "param q=14";
        QTest::newRow("ef several values out of range") << "id=nolvaridock"
                                                        << "D0 VV 04 EF 00 FF 10"
                                                        << "callNr=0 noticeLevel=0"
                                                        << "param";
        QTest::newRow("ef several values other model") << ""
                                                       << "D0 VV 04 EF 00 01 0C"
                                                       << "callNr=0"
                                                       << "param";
        QTest::newRow("ef several values nolvaridock short") << "id=nolvaridock"
                                                             << "D0 VV 04 EF 00 01"
                                                             << "callNr=0"
                                                             << "short";
        QTest::newRow("ef call noise") << ""
                                       << "D0 VV 03 EF 0E 01"
                                       << "callNr=1"
                                       << "param q=14";
        QTest::newRow("ef call noise out of range") << ""
                                                    << "D0 VV 03 EF 0E 02"
                                                    << "callNr=0"
                                                    << "param";
        QTest::newRow("ef scene") << ""
                                  << "D0 VV 03 EF 06 04"
                                  << "scene=4"
                                  << "param q=10 sceneSig=4";
        QTest::newRow("ef notice") << ""
                                   << "D0 VV 03 EF 07 05"
                                   << "noticeLevel=5"
                                   << "param q=11";
        QTest::newRow("ef scene wrong length") << ""
                                               << "D0 VV 04 EF 06 04 00"
                                               << "scene=3"
                                               << "param";

        // True-wireless dialect.
        QTest::newRow("tws status left only")
            << "tws"
            << "D0 VV 0A 00 02 55 A3 D2 01 17 02 2D"
            << "state=2 reason=0 limit=0 bud2=-1 bud1=35 budCharging1=1 budCharging2=0 charging=1 battery=82 "
               "devVer=10203 dongleVer=20405 case=0 wireless=1"
            << "param q=0,32,33 driverState";
        QTest::newRow("tws status both, major mod 100")
            << "tws"
            << "D0 VV 0A 00 03 D5 23 50 65 0C 00 00"
            << "state=2 bud2=85 bud1=35 budCharging2=1 budCharging1=0 charging=0 battery=80 devVer=10102 dongleVer=0"
            << "param q=0,32,33 driverState";
        QTest::newRow("tws status case only") << "tws"
                                              << "D0 VV 0A 00 04 00 00 00 00 00 00 00"
                                              << "state=3 reason=6 limit=1 case=1"
                                              << "param q=0,32,33 driverState";
        QTest::newRow("tws status never clears the case flag") << "tws case"
                                                               << "D0 VV 0A 00 01 10 00 00 00 00 00 00"
                                                               << "case=1 state=2"
                                                               << "param q=0,32,33 driverState";
        QTest::newRow("tws status on wired link makes it wireless") << "tws wired"
                                                                    << "D0 VV 0A 00 01 10 00 00 00 00 00 00"
                                                                    << "wireless=1 state=2 bud2=16 bud1=-1"
                                                                    << "param q=0,32,33 driverState";
        QTest::newRow("tws report id E0 ignored on wired link") << "tws wired"
                                                                << "E0 VV 0A 00 01 10 00 00 00 00 00 00"
                                                                << "wireless=0 state=1"
                                                                << "ignored";
        QTest::newRow("tws status settles pairing") << "tws repairing"
                                                    << "D0 VV 0A 00 01 10 00 00 00 00 00 00"
                                                    << "repair=2"
                                                    << "param q=12,0,32,33 driverState";
        QTest::newRow("tws status short") << "tws"
                                          << "D0 VV 02 00 01 10 00"
                                          << "state=1 wireless=1"
                                          << "short";
        QTest::newRow("tws bare status asks") << "tws"
                                              << "D0 VV 01 00"
                                              << ""
                                              << "param askStatus";
        QTest::newRow("tws battery clears case flag") << "tws case"
                                                      << "D0 VV 04 01 03 0A 14 1E"
                                                      << "case=0 bud2=10 bud1=20 battery=30"
                                                      << "param q=32,33";
        QTest::newRow("tws battery sets case flag") << "tws"
                                                    << "D0 VV 04 01 08 0A 14 1E"
                                                    << "case=1 bud2=-1 bud1=-1 battery=30"
                                                    << "param q=32,33";
        QTest::newRow("tws battery short length asks") << "tws"
                                                       << "D0 VV 02 01 00"
                                                       << ""
                                                       << "param askBattery";
        QTest::newRow("tws mac any length") << "tws"
                                            << "D0 VV 01 02 01 02 03 04 05 06"
                                            << "mac=10203040506"
                                            << "param q=5";
        QTest::newRow("tws upgrade ignored") << "tws"
                                             << "D0 VV 02 03 00"
                                             << "upgrade=0"
                                             << "param";
        QTest::newRow("tws scene rejected") << "tws"
                                            << "D0 VV 02 06 01"
                                            << "scene=-1"
                                            << "param q=10 sceneSig=-1";
        QTest::newRow("tws notice result ignores sync flag") << "tws sync"
                                                             << "D0 VV 02 07 00"
                                                             << "noticeResult=2 noticeLevel=0"
                                                             << "param q=11";
        QTest::newRow("tws wearing mode 1") << "tws"
                                            << "D0 VV 02 11 01"
                                            << "wearing=2"
                                            << "param q=34";
        QTest::newRow("tws wearing other") << "tws"
                                           << "D0 VV 02 11 00"
                                           << "wearing=1"
                                           << "param q=34";
        QTest::newRow("tws noise reduction accepted any length") << "tws"
                                                                 << "D0 VV 05 0F 00"
                                                                 << "nr=2"
                                                                 << "param q=35";
        QTest::newRow("tws noise reduction rejected") << "tws"
                                                      << "D0 VV 02 0F 03"
                                                      << "nr=1"
                                                      << "param q=35";
        QTest::newRow("tws save tuning") << "tws"
                                         << "D0 VV 02 13 00"
                                         << ""
                                         << "param save=1";
        QTest::newRow("tws led report not forwarded") << "tws"
                                                      << "ED VV 05 01 02"
                                                      << ""
                                                      << "ignored";
        QTest::newRow("tws call noise ignored") << "tws"
                                                << "D0 VV 02 0E 00"
                                                << "callNr=0"
                                                << "param";
    }
    void replies()
    {
        QFETCH(QString, setup);
        QFETCH(QString, report);
        QFETCH(QString, fields);
        QFETCH(QString, outcome);

        const Setup s = ParseSetup(setup);
        DeviceHidInfo rec = Prefilled();
        rec.caseFlag = s.caseFlag;
        Link link{s.wireless, 1, 0};
        bool repairing = s.repairing;
        ParseContext ctx;
        ctx.deviceId = s.deviceId;
        ctx.twoByteVersion = s.twoByte;
        ctx.syncNoticeVolume = s.syncNotice;
        ctx.repairing = &repairing;
        ctx.uiValue = [](ACHidDevParamTypes t) { return t == NoticeVolume ? 42 : (t == CallNoiseReduction ? 1 : -5); };

        const ParseResult r = s.tws ? ParseTwsReport(Bytes(report), rec, link, ctx)
                                    : ParseOrdinaryReport(Bytes(report), rec, link, ctx);
        QCOMPARE(Outcome(r), outcome);
        const QMap<QString, QString> got = Fields(rec, link);
        for (const QString& item : fields.split(' ', Qt::SkipEmptyParts)) {
            const QString key = item.section('=', 0, 0);
            QVERIFY2(got.contains(key), qPrintable(key));
            QCOMPARE(key + "=" + got.value(key), item);
        }
        if (s.repairing && r.updates.size() > 0 && r.updates.front() == DongleRepair)
            QVERIFY(!repairing);
    }

    // A status report on a real 64-byte read: the padding never counts as a short report.
    void paddedStatusReport()
    {
        std::vector<uchar> d = Bytes("D0 VV 0A 00 01 64 01 01 02 03 04 05 06");
        d.resize(64, 0);
        DeviceHidInfo rec;
        Link link{true, 1, 0};
        const ParseResult r = ParseOrdinaryReport(d, rec, link, ParseContext{});
        QCOMPARE(r.kind, ParseResult::Param);
        QCOMPARE(rec.batteryLevel, 100);
        QCOMPARE(VersionText(rec.deviceFirmwareVersion), QString("v1.2.3"));
        QCOMPARE(VersionText(rec.dongleFirmwareVersion), QString("v4.5.6"));
    }

    void versionPacking_data()
    {
        QTest::addColumn<int>("packed");
        QTest::addColumn<int>("expected");
        QTest::newRow("three-byte 1.2.3") << PackVersion(1, 2, 3) << 0x010203;
        QTest::newRow("two-byte 1, 23") << PackTwoByteVersion(1, 23) << 0x010203;
        QTest::newRow("two-byte 2, 5") << PackTwoByteVersion(2, 5) << 0x020005;
        QTest::newRow("two-byte 3, 255") << PackTwoByteVersion(3, 255) << 0x031905;
        QTest::newRow("tws 101, 23") << PackTwsVersion(101, 23) << 0x010203;
    }
    void versionPacking()
    {
        QFETCH(int, packed);
        QFETCH(int, expected);
        QCOMPARE(packed, expected);
    }

    void eqGain_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::newRow("-3.5") << -3.5f << 0x83 << 0x05;
        QTest::newRow("0") << 0.0f << 0x80 << 0x00;
        QTest::newRow("-0") << -0.0f << 0x80 << 0x00;
        QTest::newRow("12.5") << 12.5f << 0x0C << 0x05;
        QTest::newRow("6") << 6.0f << 0x06 << 0x00;
        QTest::newRow("2.3 keeps its digit") << 2.3f << 0x02 << 0x03;
        QTest::newRow("-12") << -12.0f << 0x8C << 0x00;
        QTest::newRow("0.1") << 0.1f << 0x00 << 0x01;
        QTest::newRow("NaN is harmless") << std::numeric_limits<float>::quiet_NaN() << 0x80 << 0x00;
    }
    void eqGain()
    {
        QFETCH(float, gain);
        QFETCH(int, a);
        QFETCH(int, b);
        uchar ga = 0xFF, gb = 0xFF;
        EncodeEqGain(gain, ga, gb);
        QCOMPARE(int(ga), a);
        QCOMPARE(int(gb), b);
    }

    void eqQ_data()
    {
        QTest::addColumn<float>("q");
        QTest::addColumn<int>("byte");
        QTest::newRow("0.7") << 0.7f << 7;
        QTest::newRow("1.4") << 1.4f << 14;
        QTest::newRow("4.3") << 4.3f << 43;
        QTest::newRow("negative") << -1.0f << 0;
        QTest::newRow("huge") << 1.0e30f << int(1000000 & 0xFF);
    }
    void eqQ()
    {
        QFETCH(float, q);
        QFETCH(int, byte);
        QCOMPARE(int(EncodeEqQ(q)), byte);
    }

    void eqReports()
    {
        QCOMPARE(Hex(BuildEqBandReport(true, 5, -3.5f, 1001, 0.7f)), Norm("D0 VV 08 20 00 05 03 E9 83 05 07"));
        QCOMPARE(Hex(BuildEqGlobalGainReport(false, 12.5f)), Norm("E0 VV 03 21 0C 05"));
        QCOMPARE(Hex(BuildSaveTuningModeReport(true)), Norm("D0 VV 02 13 00"));
        QCOMPARE(BuildEqBandReport(true, 0, 0, 0, 0).size(), size_t(12));
        QCOMPARE(BuildEqGlobalGainReport(true, 0).size(), size_t(7));
        QCOMPARE(BuildSaveTuningModeReport(true).size(), size_t(6));
    }

    void eqFiveBands()
    {
        const short freqs[10] = {32, 87, 158, 301, 541, 1001, 1851, 3431, 6351, 11761};
        const float gains[10] = {-3.5f, 0, 12.5f, 6, -1, 1, 2, 3, 4, 5};
        const float qs[10] = {0.7f, 1.4f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 2.0f};
        const std::vector<uchar> first = BuildEqFiveBandReport(true, 1, gains, freqs, qs);
        const std::vector<uchar> second = BuildEqFiveBandReport(true, 2, gains, freqs, qs);
        QCOMPARE(first.size(), size_t(31));
        QCOMPARE(second.size(), size_t(31));
        QCOMPARE(Hex(first), Norm("D0 VV 1B 20 01"
                                  " 00 20 83 05 07"
                                  " 00 57 80 00 0E"
                                  " 00 9E 0C 05 07"
                                  " 01 2D 06 00 07"
                                  " 02 1D 81 00 07"));
        QCOMPARE(Hex(second), Norm("D0 VV 1B 20 02"
                                   " 03 E9 01 00 07"
                                   " 07 3B 02 00 07"
                                   " 0D 67 03 00 07"
                                   " 18 CF 04 00 07"
                                   " 2D F1 05 00 14"));
        // The frequencies sit at bytes 6, 11, 16, 21, 26.
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(int(first[6 + 5 * k]) << 8 | first[7 + 5 * k], int(freqs[k]));
            QCOMPARE(int(second[6 + 5 * k]) << 8 | second[7 + 5 * k], int(freqs[5 + k]));
        }
    }

    void recordReset()
    {
        DeviceHidInfo r = Prefilled();
        r.macAddress = 5;
        r.repairState = 2;
        r.resetResult = 1;
        r.noticeVolumeResult = 2;
        r.connectType = 3;
        r.bHidFeatureLimit = true;
        r.earbudLevel1 = 40;
        r.caseFlag = true;
        r.bluetoothName = "bud";
        r.noticeVolumeLevel = 7;
        r.upgradeState = 2;
        r.wearingMode = 2;
        r.noiseReductionResult = 1;
        r.callNoiseReduction = 1;
        r.Reset();
        QCOMPARE(r.batteryLevel, 0);
        QCOMPARE(r.chargingState, 0);
        QCOMPARE(r.deviceFirmwareVersion, 0);
        QCOMPARE(r.dongleFirmwareVersion, 0);
        QCOMPARE(r.macAddress, quint64(0));
        QCOMPARE(r.repairState, 0);
        QCOMPARE(r.resetResult, 0);
        QCOMPARE(r.noticeVolumeResult, 0);
        QCOMPARE(r.connectType, 0);
        QCOMPARE(r.shutdownTime, -1);
        QCOMPARE(r.sceneMode, -1);
        QVERIFY(r.keyFunctions.isEmpty());
        QVERIFY(!r.bHidFeatureLimit);
        // Kept.
        QCOMPARE(r.earbudLevel1, 40);
        QVERIFY(r.caseFlag);
        QCOMPARE(r.bluetoothName, QString("bud"));
        QCOMPARE(r.noticeVolumeLevel, 7);
        QCOMPARE(r.upgradeState, 2);
        QCOMPARE(r.wearingMode, 2);
        QCOMPARE(r.noiseReductionResult, 1);
        QCOMPARE(r.callNoiseReduction, 1);
    }
};

QTEST_GUILESS_MAIN(TestHeadsetProtocol)
#include "tst_headset_protocol.moc"
