// The upgrade page over a fixture registry: busy states, expected versions, the skip rule, the
// tables and their heights, the upgrade rows and the pairing rows.
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/PairItem.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "FirmwareUpgrade/UpgradeItem.h"
#include "FirmwareUpgrade/UpgradeTables.h"
#include "support/LogCapture.h"
#include "widgets/ACProgressBar.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipButton.h"

#include "UpgradeFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace upgradetest;

namespace {

// A row whose upgrade is a worker the test releases.
class GatedItem : public UpgradeItem {
public:
    using UpgradeItem::UpgradeItem;
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    int starts = 0;

    bool StartUpgrade() override
    {
        ++starts;
        StartWorker([this](std::stop_token) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return release; });
        });
        return true;
    }
    void Release()
    {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        cv.notify_all();
    }
};

QList<int> Modules(UpgradeCenter& centre)
{
    QList<int> out;
    for (const auto& item : centre.UpgradeModel()->Items())
        out << item->GetDeviceIndex() * 10 + item->GetModule();
    return out;
}

UpgradeItem* Row(UpgradeCenter& centre, int device, int module)
{
    for (const auto& item : centre.UpgradeModel()->Items()) {
        if (item->GetDeviceIndex() == device && item->GetModule() == module)
            return item.get();
    }
    return nullptr;
}

int RowIndex(UpgradeCenter& centre, UpgradeItem* row)
{
    const auto& items = centre.UpgradeModel()->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == row)
            return static_cast<int>(i);
    }
    return -1;
}

QWidget* Cell(UpgradeCenter& centre, UpgradeItem* row)
{
    return centre.UpgradeTable()->indexWidget(centre.UpgradeModel()->index(RowIndex(centre, row), 4));
}

void SetMarker(const QString& id, const char* module, bool value)
{
    g_settings->setValue(QString("upgrade_failed_%1_%2").arg(id, module), value);
}

bool Marker(const QString& id, const char* module)
{
    return g_settings->value(QString("upgrade_failed_%1_%2").arg(id, module), false).toBool();
}

} // namespace

class TestUpgradeCentre : public QObject {
    Q_OBJECT
    Registry m_registry;
    std::unique_ptr<ScriptedModalAnswers> m_unexpectedBoxes;

private slots:
    void initTestCase()
    {
        QVERIFY(m_registry.Init());
        LogCapture::Install();
        m_unexpectedBoxes = std::make_unique<ScriptedModalAnswers>();
    }
    void init()
    {
        Registry::ResetAll();
        m_registry.RemoveProgramFile("skip_verify_upgrade_items.json");
        m_registry.RemoveProgramFile("firmwareversions_expected.json");
        LogCapture::Clear();
    }
    void cleanupTestCase()
    {
        QCOMPARE(m_unexpectedBoxes->Unexpected(), 0);
        m_unexpectedBoxes.reset();
        Updater::Release();
    }

    void rowsInRegistryOrder()
    {
        UpgradeCenter centre(nullptr);
        // Device row, receiver row, combined row; one receiver row; one combined row.
        QCOMPARE(Modules(centre), (QList<int>{kCombo * 10 + 1, kCombo * 10 + 0, kCombo * 10 + 2, kDongleDisk * 10 + 0,
                                              kDouble * 10 + 2}));
        QVERIFY(centre.GetFirmwareInfo(kBackupOnly)); // a record, but no row
        QVERIFY(!centre.GetFirmwareInfo(kMouse));
        QList<int> pairs;
        for (const auto& item : centre.PairModel()->Items())
            pairs << item->GetDeviceIndex();
        QCOMPARE(pairs, (QList<int>{kCombo, kDouble, kMouse}));
        QVERIFY(centre.UpgradeTable()->indexWidget(centre.UpgradeModel()->index(0, 4)));
        QVERIFY(centre.PairTable()->indexWidget(centre.PairModel()->index(2, 3)));
    }

    void busyStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("upgrade") << 1 << "Please wait for the other upgrades to complete.";
        QTest::newRow("check") << 2 << "Please wait for the update check to finish.";
        QTest::newRow("download") << 3 << "Please wait for the firmware download to finish";
    }
    void busyStates()
    {
        QFETCH(int, state);
        QFETCH(QString, text);
        UpgradeCenter centre(nullptr);
        QVERIFY(centre.SetBusyState(state));
        for (int other : {1, 2, 3})
            QVERIFY(!centre.SetBusyState(other));
        ScriptedModalAnswers answers;
        QCOMPARE(centre.CheckBusy(false), state);
        QCOMPARE(answers.Asked().size(), 0);
        answers.Answer(2);
        QCOMPARE(centre.CheckBusy(true), state);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("Upgrade"));
        QCOMPARE(answers.Asked()[0].text, text);
        QVERIFY(answers.Asked()[0].cancelText.isEmpty());
        QVERIFY(centre.SetBusyState(0));
        QCOMPARE(centre.CheckBusy(true), 0);
        QCOMPARE(answers.Asked().size(), 1);
    }

    // Quitting stays refused until an upgrade's thread has really ended, whatever the busy state.
    void runningWorkerKeepsTheCentreBusy()
    {
        UpgradeCenter centre(nullptr);
        auto* item = new GatedItem(&centre, kCombo, 1);
        centre.UpgradeModel()->AddItem(item);
        QVERIFY(item->StartUpgrade());
        QCOMPARE(centre.CheckBusy(false), 1);
        item->Release();
        QTRY_COMPARE(centre.CheckBusy(false), 0);
        item->JoinUpgradeThread();
    }

    void expectedVersions_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("error");
        QTest::newRow("device 1.2.3") << QByteArray(R"({"required":true,"device":"1.2.3"})") << QString();
        QTest::newRow("patch 256") << QByteArray(R"({"required":true,"device":"1.2.256"})")
                                   << "Invalid or missing expected firmware version for device: combo";
        QTest::newRow("two parts") << QByteArray(R"({"required":true,"device":"1.2"})")
                                   << "Invalid or missing expected firmware version for device: combo";
        QTest::newRow("a number") << QByteArray(R"({"required":true,"device":5})")
                                  << "Invalid or missing expected firmware version for device: combo";
        QTest::newRow("bad dongle") << QByteArray(R"({"required":true,"device":"1.2.3","dongle":"x.1.1"})")
                                    << "Invalid or missing expected firmware version for device: combo";
        QTest::newRow("neither") << QByteArray(R"({"required":true})")
                                 << "Invalid or missing expected firmware version for device: combo";
        QTest::newRow("required text")
            << QByteArray(R"({"required":"true","device":"1.2.3"})")
            << "Missing or invalid required flag for expected firmware versions of device: combo";
        QTest::newRow("not an object") << QByteArray(R"("1.2.3")")
                                       << "Invalid expected firmware versions entry for device: combo";
    }
    void expectedVersions()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, error);
        // The other entry always loads.
        QVERIFY(m_registry.WriteProgramFile("firmwareversions_expected.json",
                                            "{\"combo\":" + entry
                                                + ",\"double\":{\"required\":false,\"dongle\":\"2.0.0\"}}"));
        UpgradeCenter centre(nullptr);
        QCOMPARE(g_expectedFirmwareVersions.contains("combo"), error.isEmpty());
        QVERIFY(g_expectedFirmwareVersions.contains("double"));
        if (!error.isEmpty()) {
            QCOMPARE(LogCapture::Errors().filter("expected firmware").size(), 1);
            QVERIFY2(LogCapture::Contains(error), qPrintable(LogCapture::Errors().join("\n")));
        }
    }

    void outdatedAndRequired_data()
    {
        QTest::addColumn<bool>("required");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("dongle");
        QTest::addColumn<bool>("outdated");
        QTest::newRow("1.2.2 under 1.2.3") << true << 66050 << 0 << true;
        QTest::newRow("1.2.3 is current") << true << Ver(1, 2, 3) << 0 << false;
        QTest::newRow("not reported") << true << 0 << 0 << false;
        QTest::newRow("not required") << false << 66050 << 0 << true;
        QTest::newRow("receiver behind") << true << Ver(1, 2, 3) << Ver(0, 9, 9) << true;
    }
    void outdatedAndRequired()
    {
        QFETCH(bool, required);
        QFETCH(int, device);
        QFETCH(int, dongle);
        QFETCH(bool, outdated);
        UpgradeCenter::ReadExpectedVersions(QString(R"({"combo":{"required":%1,"device":"1.2.3","dongle":"1.0.0"}})")
                                                .arg(required ? "true" : "false")
                                                .toUtf8(),
                                            "fixture");
        Registry::Connecter(kCombo)->SetVersions(dongle, device);
        QCOMPARE(UpgradeCenter::IsFirmwareOutdated(kCombo), outdated);
        QCOMPARE(UpgradeCenter::IsUpgradeRequired(kCombo), outdated && required);
        QVERIFY(!UpgradeCenter::IsFirmwareOutdated(kDouble)); // no entry
        QVERIFY(!UpgradeCenter::IsUpgradeRequired(-1));
        QVERIFY(!UpgradeCenter::IsUpgradeRequired(kCount));
    }

    void expectedFileMissingOrBroken()
    {
        {
            UpgradeCenter centre(nullptr);
        }
        QVERIFY(LogCapture::Contains("Failed to open expected firmware versions file: "));
        QVERIFY(g_expectedFirmwareVersions.isEmpty());
        QVERIFY(m_registry.WriteProgramFile("firmwareversions_expected.json", "[1,2"));
        {
            UpgradeCenter centre(nullptr);
        }
        QVERIFY(LogCapture::Contains("Failed to parse expected firmware versions file: "));
    }

    // A "device" entry for 1.0.5: rows with the device module skip while it runs 1.0.5 or older.
    void skipRule_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("dongle");
        QTest::addColumn<bool>("deviceRow");
        QTest::addColumn<bool>("combinedRow");
        QTest::addColumn<bool>("receiverRow");
        QTest::newRow("1.0.5") << Ver(1, 0, 5) << Ver(3, 0, 0) << true << true << false;
        QTest::newRow("1.0.4") << Ver(1, 0, 4) << Ver(3, 0, 0) << true << true << false;
        QTest::newRow("1.0.6") << Ver(1, 0, 6) << Ver(3, 0, 0) << false << false << false;
        QTest::newRow("never reported") << 0 << 0 << false << false << false;
    }
    void skipRule()
    {
        QFETCH(int, device);
        QFETCH(int, dongle);
        QFETCH(bool, deviceRow);
        QFETCH(bool, combinedRow);
        QFETCH(bool, receiverRow);
        QVERIFY(m_registry.WriteProgramFile("skip_verify_upgrade_items.json",
                                            R"({"skip_verify_items":[7,{"device_id":"combo","module":"dongle"},
                {"device_id":"other","module":"device","version":"9.9.9"},
                {"device_id":"combo","module":"device","version":"1.0.5"}]})"));
        UpgradeCenter centre(nullptr);
        Registry::Connecter(kCombo)->SetVersions(dongle, device);
        QCOMPARE(centre.IsSkipVerifyItem(Row(centre, kCombo, 1)), deviceRow);
        QCOMPARE(centre.IsSkipVerifyItem(Row(centre, kCombo, 2)), combinedRow);
        QCOMPARE(centre.IsSkipVerifyItem(Row(centre, kCombo, 0)), receiverRow);
    }

    void skipFileUnusable()
    {
        QVERIFY(m_registry.WriteProgramFile("skip_verify_upgrade_items.json",
                                            R"({"skip_verify_items":{"device_id":"combo"}})"));
        UpgradeCenter centre(nullptr);
        Registry::Connecter(kCombo)->SetVersions(0, Ver(1, 0, 0));
        QVERIFY(!centre.IsSkipVerifyItem(Row(centre, kCombo, 1)));
        QCOMPARE(LogCapture::Errors().filter("skip").size(), 0);
    }

    void tableHeights()
    {
        QWidget host; // a page in the stack: its size is not held up by its layout's minimum
        host.resize(1300, 2100);
        UpgradeCenter centre(&host);
        Registry::Connecter(kCombo)->SetOnline(true, true);
        host.show();
        centre.resize(1200, 399);
        QCOMPARE(centre.UpgradeTable()->maximumHeight(), 0);
        QCOMPARE(centre.PairTable()->maximumHeight(), 0);
        centre.resize(1200, 2000);
        // Tall enough: each table gets its whole content; combo is online by receiver (rows 2 and 3).
        const int header = centre.UpgradeTable()->horizontalHeader()->height();
        // The scroll bars count while not hidden (an always-off bar is only kept out of view).
        const int bar = centre.UpgradeTable()->horizontalScrollBar()->height();
        const int upgradeContent = header + 2 * 60 + bar;
        const int pairContent = centre.PairTable()->horizontalHeader()->height() + 60
                                + centre.PairTable()->horizontalScrollBar()->height();
        QCOMPARE(centre.UpgradeTable()->maximumHeight(), upgradeContent);
        QCOMPARE(centre.PairTable()->maximumHeight(), pairContent);
        // Short: shared by content.
        centre.resize(1200, 500);
        QCOMPARE(centre.UpgradeTable()->maximumHeight(), 100 * upgradeContent / (upgradeContent + pairContent));
    }

    void modelCells()
    {
        UpgradeCenter centre(nullptr);
        UpgradeTableModel* upgrade = centre.UpgradeModel();
        PairTableModel* pair = centre.PairModel();
        QVERIFY(!upgrade->data(upgrade->index(0, 4), Qt::DisplayRole).isValid());
        QCOMPARE(upgrade->data(upgrade->index(0, 4), Qt::TextAlignmentRole).toInt(), 129);
        QCOMPARE(upgrade->data(upgrade->index(0, 0), Qt::DisplayRole).toString(), QString("Combo Headset"));
        QVERIFY(!upgrade->data(upgrade->index(0, 0), Qt::ToolTipRole).isValid());
        QVERIFY(!pair->data(pair->index(0, 3), Qt::DisplayRole).isValid());
        QCOMPARE(pair->data(pair->index(0, 3), Qt::TextAlignmentRole).toInt(), 129);
        QVERIFY(!upgrade->headerData(4, Qt::Horizontal, Qt::DisplayRole).isValid());
        QCOMPARE(upgrade->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QString("New Version"));
        QVERIFY(!pair->headerData(3, Qt::Horizontal, Qt::DisplayRole).isValid());
        QCOMPARE(pair->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Dongle Connected"));
        QCOMPARE(upgrade->headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 1);
        QCOMPARE(upgrade->columnCount(), 5);
        QCOMPARE(pair->columnCount(), 4);
    }

    void foreignSendersIgnored()
    {
        UpgradeCenter centre(nullptr);
        UpgradeCenter other(nullptr);
        QSignalSpy changed(centre.UpgradeModel(), &QAbstractItemModel::dataChanged);
        // A row of the other page, and an object that is no row at all.
        connect(other.UpgradeModel()->Items()[0].get(), &UpgradeItem::dataChanged, centre.UpgradeModel(),
                &UpgradeTableModel::OnUpgradeItemDataChanged);
        emit other.UpgradeModel()->Items()[0]->dataChanged();
        QMetaObject::invokeMethod(centre.UpgradeModel(), "OnUpgradeItemDataChanged");
        QCOMPARE(changed.count(), 0);
        emit centre.UpgradeModel()->Items()[1]->dataChanged();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(changed[0][1].toModelIndex().column(), 4);
    }

    void ratioColumns_data()
    {
        QTest::addColumn<QList<float>>("ratios");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("thirds") << QList<float>{1, 1, 1} << 100 << QList<int>{33, 33, 34};
        QTest::newRow("page ratios") << QList<float>{1.2f, 1.2f, 1.0f, 1.0f, 2.0f} << 640
                                     << QList<int>{120, 120, 100, 100, 200};
        QTest::newRow("zeros ignored") << QList<float>{0, 0, 0} << 100 << QList<int>{77, 77, 77};
        QTest::newRow("none") << QList<float>{} << 100 << QList<int>{77, 77, 77};
    }
    void ratioColumns()
    {
        QFETCH(QList<float>, ratios);
        QFETCH(int, width);
        QFETCH(QList<int>, columns);
        QStandardItemModel model(1, columns.size());
        RatioTableView view;
        view.setModel(&model);
        view.setFrameShape(QFrame::NoFrame);
        view.verticalHeader()->hide();
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int i = 0; i < columns.size(); ++i)
            view.setColumnWidth(i, 77);
        view.SetColumnRatios(ratios);
        view.resize(width, 200);
        view.show();
        QCOMPARE(view.viewport()->width(), width);
        QList<int> got;
        for (int i = 0; i < columns.size(); ++i)
            got << view.columnWidth(i);
        QCOMPARE(got, columns);
    }

    void refreshEmptyModel()
    {
        QObject parent;
        UpgradeTableModel model(&parent);
        QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
        QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
        RefreshWholeModel(&model);
        QCOMPARE(headers.count(), 2);
        QCOMPARE(data.count(), 0);
    }

    void failureMarkersAtStart_data()
    {
        QTest::addColumn<bool>("dongleMarker");
        QTest::addColumn<bool>("deviceMarker");
        QTest::addColumn<QList<int>>("states"); // rows device, receiver, combined of combo
        QTest::newRow("none") << false << false << QList<int>{1, 1, 1};
        QTest::newRow("device marker") << false << true << QList<int>{3, 1, 3};
        QTest::newRow("dongle marker") << true << false << QList<int>{1, 3, 3};
    }
    void failureMarkersAtStart()
    {
        QFETCH(bool, dongleMarker);
        QFETCH(bool, deviceMarker);
        QFETCH(QList<int>, states);
        SetMarker("combo", "dongle", dongleMarker);
        SetMarker("combo", "device", deviceMarker);
        UpgradeCenter centre(nullptr);
        QCOMPARE((QList<int>{Row(centre, kCombo, 1)->GetState(), Row(centre, kCombo, 0)->GetState(),
                             Row(centre, kCombo, 2)->GetState()}),
                 states);
        QCOMPARE(centre.HasFailedUpgrade(), dongleMarker || deviceMarker);
        // Failed rows are shown whatever the connection.
        for (int module : {0, 1, 2}) {
            UpgradeItem* row = Row(centre, kCombo, module);
            QCOMPARE(centre.UpgradeTable()->isRowHidden(RowIndex(centre, row)), row->GetState() != 3);
        }
    }

    // The device reporting the package's version confirms the upgrade; 0 never does.
    void confirmation_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("same version") << Ver(2, 1, 0) << "2.1.0" << true;
        QTest::newRow("other version") << Ver(2, 0, 9) << "2.1.0" << false;
        QTest::newRow("both unknown") << 0 << "" << false;
    }
    void confirmation()
    {
        QFETCH(int, reported);
        QFETCH(QString, offered);
        QFETCH(bool, cleared);
        SetMarker("dongledisk", "dongle", true);
        UpgradeCenter centre(nullptr);
        UpgradeItem* row = Row(centre, kDongleDisk, 0);
        QCOMPARE(row->GetState(), 3);
        auto info = centre.GetFirmwareInfo(kDongleDisk);
        info->dongle.version = offered;
        info->SetProgress(1); // a record change makes the row read the offer again
        QWidget* cell = Cell(centre, row);
        QVERIFY(cell);
        auto* status = cell->findChild<QLabel*>("statusLabel");
        Registry::Connecter(kDongleDisk)->SetVersions(reported, 0);
        QCOMPARE(row->GetState(), cleared ? 1 : 3);
        QCOMPARE(Marker("dongledisk", "dongle"), !cleared);
        QCOMPARE(status->text(), cleared ? QString() : QString("Failed"));
        // A row that still fails says why, with what the module reports and what the upgrade brings.
        if (cleared)
            QVERIFY(status->toolTip().isEmpty());
        else
            QVERIFY2(status->toolTip().contains(row->GetCurrentVersionText())
                         && status->toolTip().contains(row->GetNewVersionText()),
                     qPrintable(status->toolTip()));
    }

    void columnTexts()
    {
        UpgradeCenter centre(nullptr);
        Registry::Connecter(kCombo)->SetVersions(Ver(1, 2, 3), 0);
        Registry::Connecter(kDongleDisk)->SetVersions(Ver(4, 5, 6), 0);
        UpgradeItem* comboReceiver = Row(centre, kCombo, 0);
        QCOMPARE(comboReceiver->GetModuleName(), QString("Dongle & Strelvo Device"));
        QCOMPARE(comboReceiver->GetCurrentVersionText(), QString("1.2.3 / -.-.-"));
        QCOMPARE(Row(centre, kCombo, 1)->GetModuleName(), QString("Strelvo Device"));
        QCOMPARE(Row(centre, kCombo, 1)->GetCurrentVersionText(), QString("-.-.-"));
        QCOMPARE(Row(centre, kDongleDisk, 0)->GetModuleName(), QString("Dongle"));
        QCOMPARE(Row(centre, kDongleDisk, 0)->GetCurrentVersionText(), QString("4.5.6"));
        QCOMPARE(Row(centre, kDouble, 2)->GetNewVersionText(), QString("-.-.- / -.-.-"));
    }

    void rowsFollowTheConnection_data()
    {
        QTest::addColumn<bool>("wired");
        QTest::addColumn<bool>("wireless");
        QTest::addColumn<QList<bool>>("shown"); // combo device, receiver, combined; dongledisk receiver
        QTest::newRow("offline") << false << false << QList<bool>{false, false, false, false};
        QTest::newRow("cable only") << true << false << QList<bool>{true, false, false, false};
        QTest::newRow("receiver") << false << true << QList<bool>{false, true, true, true};
        QTest::newRow("both") << true << true << QList<bool>{false, true, true, true};
    }
    void rowsFollowTheConnection()
    {
        QFETCH(bool, wired);
        QFETCH(bool, wireless);
        QFETCH(QList<bool>, shown);
        UpgradeCenter centre(nullptr);
        Registry::Connecter(kCombo)->SetOnline(wired, wireless);
        Registry::Connecter(kDongleDisk)->SetOnline(wired, wireless);
        QList<bool> got;
        for (UpgradeItem* row :
             {Row(centre, kCombo, 1), Row(centre, kCombo, 0), Row(centre, kCombo, 2), Row(centre, kDongleDisk, 0)})
            got << !centre.UpgradeTable()->isRowHidden(RowIndex(centre, row));
        QCOMPARE(got, shown);
    }

    void actionCell()
    {
        UpgradeCenter centre(nullptr);
        UpgradeItem* row = Row(centre, kDongleDisk, 0);
        QWidget* cell = Cell(centre, row);
        QVERIFY(cell);
        auto* download = cell->findChild<TipButton*>("downloadButton");
        auto* upgrade = cell->findChild<TipButton*>("upgradeButton");
        auto* bar = cell->findChild<ACProgressBar*>("progressBar");
        auto* status = cell->findChild<QLabel*>("statusLabel");
        QCOMPARE(cell->findChild<TipButton*>("checkButton")->FullText(), QString("Check Update"));
        QVERIFY(download->isHidden() && upgrade->isHidden() && bar->isHidden());

        auto info = centre.GetFirmwareInfo(kDongleDisk);
        info->SetPackageState(1);
        QVERIFY(!download->isHidden());
        // A download in progress has the place: the bar, no button.
        info->SetDownloadState(2);
        info->SetProgress(40);
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->value(), 40);
        QVERIFY(download->isHidden() && upgrade->isHidden());
        info->SetDownloadState(0);

        info->dongle.version = "2.0.0";
        info->SetPackageState(2);
        QVERIFY(!upgrade->isHidden() && download->isHidden());
        Registry::Connecter(kDongleDisk)->SetVersions(Ver(2, 0, 0), 0);
        QVERIFY(!upgrade->isEnabled()); // not newer
        Registry::Connecter(kDongleDisk)->SetVersions(Ver(1, 9, 9), 0);
        QVERIFY(upgrade->isEnabled());
        QVERIFY(status->text().isEmpty());

        // Busy: the click shows the wait box and starts nothing.
        QVERIFY(centre.SetBusyState(2));
        ScriptedModalAnswers answers;
        answers.Answer(2);
        upgrade->click();
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].text, QString("Please wait for the update check to finish."));
        QCOMPARE(row->GetState(), 1);
    }

    void progressFromAWorker()
    {
        UpgradeCenter centre(nullptr);
        UpgradeItem* row = Row(centre, kCombo, 2);
        QSignalSpy changed(row, &UpgradeItem::dataChanged);
        std::thread worker([row] { emit row->upgradeProgress_thread(37); });
        worker.join();
        QCOMPARE(row->GetProgress(), 0);
        QTRY_COMPARE(row->GetProgress(), 37);
        QCOMPARE(changed.count(), 1);
    }

    void pairingTexts()
    {
        UpgradeCenter centre(nullptr);
        PairItem* combo = centre.PairModel()->Items()[0].get();
        Registry::Connecter(kCombo)->SetOnline(false, true);
        QCOMPARE(combo->GetDeviceConnectedText(), QString("No"));
        QCOMPARE(combo->GetDongleConnectedText(), QString("Yes"));
        QVERIFY(!centre.PairTable()->isRowHidden(0));
        Registry::Connecter(kCombo)->SetOnline(false, false);
        QVERIFY(centre.PairTable()->isRowHidden(0));
    }

    void pairing_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("instructions");
        QTest::newRow("mouse") << int(kMouse) << true << "The pairing process is about to start.";
        QTest::newRow("headset") << int(kCombo) << true << "Before starting the pairing, please plug the receiver";
        QTest::newRow("request not written") << int(kCombo) << false << "Before starting the pairing";
    }
    void pairing()
    {
        QFETCH(int, device);
        QFETCH(bool, started);
        QFETCH(QString, instructions);
        UpgradeCenter centre(nullptr);
        Registry::Connecter(device)->repairAnswer = started;
        const int row = device == kMouse ? 2 : 0;
        auto* button
            = centre.PairTable()->indexWidget(centre.PairModel()->index(row, 3))->findChild<TipButton*>("pairButton");
        QCOMPARE(button->FullText(), QString("Start Pairing"));
        ScriptedModalAnswers answers;
        answers.Answer(0).Answer(2).Answer(2);
        button->click();
        QCOMPARE(Registry::Connecter(device)->repairs, 1);
        QVERIFY(answers.Asked()[0].text.startsWith(instructions));
        QCOMPARE(answers.Asked()[0].okText, QString("Got it"));
        const QString failure
            = "Pairing failed, please make sure both the device and the dongle are properly connected.";
        if (!started) {
            QCOMPARE(answers.Asked().size(), 2);
            QCOMPARE(answers.Asked()[1].text, failure);
            // No pairing runs: an answer from the device after that is not a second outcome.
            Registry::Connecter(device)->EmitPairingResult(true);
            QCoreApplication::processEvents();
            QCOMPARE(answers.Asked().size(), 2);
            return;
        }
        QCOMPARE(answers.Asked().size(), 1);
        // While it runs: the busy bar moves and the button counts the seconds left down.
        auto* busy = button->parentWidget()->findChild<QWidget*>("pairBusy");
        QVERIFY(busy && !busy->isHidden());
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->FullText(), QString("Pairing... 20 s"));
        Registry::Connecter(device)->EmitPairingResult(true);
        QCOMPARE(answers.Asked().size(), 1); // not inside the connecter's handler
        QTRY_COMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].text, QString("Pairing success!"));
        // One pairing, one outcome: a further answer for it shows nothing.
        Registry::Connecter(device)->EmitPairingResult(false);
        QCoreApplication::processEvents();
        QCOMPARE(answers.Asked().size(), 2);
        QVERIFY(busy->isHidden());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->FullText(), QString("Start Pairing"));
    }

    void pairingCountsDown()
    {
        PairItem::SetPairingBudgetMs(1200);
        PairItem::SetBusyTickMs(10);
        UpgradeCenter centre(nullptr);
        Registry::Connecter(kCombo)->repairAnswer = true;
        auto* button
            = centre.PairTable()->indexWidget(centre.PairModel()->index(0, 3))->findChild<TipButton*>("pairButton");
        ScriptedModalAnswers answers;
        answers.Answer(0).Answer(2);
        button->click();
        QCOMPARE(button->FullText(), QString("Pairing... 2 s"));
        QTRY_COMPARE(button->FullText(), QString("Pairing... 1 s"));
        QTRY_COMPARE(button->FullText(), QString("Pairing... 0 s")); // still waiting for the answer
        QVERIFY(!button->isEnabled());
        Registry::Connecter(kCombo)->EmitPairingResult(false);
        QTRY_VERIFY(button->isEnabled());
        PairItem::SetPairingBudgetMs(20000);
        PairItem::SetBusyTickMs(100);
    }
};

QTEST_MAIN(TestUpgradeCentre)
#include "tst_upgrade_centre.moc"
