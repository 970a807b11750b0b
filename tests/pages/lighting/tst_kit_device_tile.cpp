#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "pages/lighting/SelectedDevView.h"
#include "registry/DeviceMgr.h"
#include "support/HoverEvents.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"
#include "widgets/DirectionSelectView.h"
#include "widgets/ImageView.h"
#include "widgets/ModalAnswerHook.h"

#include <QDir>
#include <QFile>
#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// A connecter whose battery level the test sets.
class BatteryConnecter : public DeviceConnecter {
public:
    BatteryConnecter() : DeviceConnecter(nullptr, 0, QJsonObject()) {}
    int GetBatteryLevel() override { return level; }
    int level = -1;
};

bool WriteDescriptor(const QString& folder, int index, const QString& id)
{
    const QJsonObject o{{"id", id},
                        {"category", "HeadSet"},
                        {"displayName", "Tile " + id},
                        {"connect_infos", QJsonArray()}};
    QFile f(QString("%1/%2_%3.json").arg(folder).arg(index, 3, 10, QChar('0')).arg(id));
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(o).toJson()) > 0;
}

bool Blurred(const SelectedDevView& tile)
{
    return qobject_cast<QGraphicsBlurEffect*>(tile.Background()->graphicsEffect()) != nullptr;
}

const ImageView* PictureView(const SelectedDevView& tile) { return qobject_cast<ImageView*>(tile.Picture()); }
} // namespace

class TestKitDeviceTile : public QObject {
    Q_OBJECT

    std::shared_ptr<BatteryConnecter> m_battery;
    std::shared_ptr<DeviceConnecter> m_original;
    QString m_thumbnail;

    std::shared_ptr<DeviceMgr::DeviceIdInfo> Record(int i) { return DeviceMgr::Instance()->GetDevice(i); }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        const QString program = testenv::SandboxDir() + "/program";
        QVERIFY(QDir().mkpath(program + "/data/devices"));
        QVERIFY(WriteDescriptor(program + "/data/devices", 1, "tilea"));
        QVERIFY(WriteDescriptor(program + "/data/devices", 2, "tileb"));
        DeviceMgr::SetProgramFolder(program);
        QCOMPARE(DeviceMgr::Instance()->GetDeviceCount(), 2);
        m_original = Record(0)->connecter;
        m_battery = std::make_shared<BatteryConnecter>();
        m_thumbnail = testenv::SandboxDir() + "/thumbnail.png";
        QImage thumb(400, 500, QImage::Format_ARGB32);
        thumb.fill(QColor(0x30, 0x90, 0xd0));
        QVERIFY(thumb.save(m_thumbnail));
    }
    void init()
    {
        auto record = Record(0);
        record->connecter = m_battery;
        record->led_check_battery = true;
        record->resourceComplete = false;
        record->thumbnail = m_thumbnail;
        record->light.modes.clear();
        m_battery->level = -1;
    }
    void cleanupTestCase()
    {
        Record(0)->connecter = m_original;
        DeviceMgr::Instance()->Shutdown();
        QCoreApplication::processEvents();
    }

    void batteryGuard_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("guard");
        QTest::addColumn<bool>("refused");
        for (int level : {-1, 10, 11}) {
            QTest::addRow("%d guarded", level) << level << true << (level <= 10);
            QTest::addRow("%d unguarded", level) << level << false << false;
        }
    }
    void batteryGuard()
    {
        QFETCH(int, level);
        QFETCH(bool, guard);
        QFETCH(bool, refused);
        m_battery->level = level;
        SelectedDevView tile(nullptr, 0, false, "Not synchronized", guard);
        QSignalSpy changed(&tile, &SelectedDevView::selectedChanged);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        QTest::mouseClick(&tile, Qt::LeftButton);
        QCOMPARE(tile.IsSelected(), !refused);
        QCOMPARE(changed.size(), refused ? 0 : 1);
        QCOMPARE(answers.Asked().size(), refused ? 1 : 0);
        if (refused) {
            const ModalQuestion& q = answers.Asked().first();
            QCOMPARE(q.title, QString("Hint"));
            QCOMPARE(q.text,
                     QString("The headphone battery is below 10%, lighting function is temporarily unavailable."));
            QCOMPARE(q.okText, QString("OK"));
            QCOMPARE(q.cancelText, QString());
            QCOMPARE(q.type, 0);
            QCOMPARE(q.focus, 1);
        } else {
            QCOMPARE(changed.first(), (QList<QVariant>{0, true}));
        }
    }

    void lowReportDeselects_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("after");
        QTest::newRow("selected, 10") << true << 10 << false;
        QTest::newRow("selected, unknown") << true << -1 << false;
        QTest::newRow("selected, 11") << true << 11 << true;
        QTest::newRow("unselected, 10") << false << 10 << false;
    }
    void lowReportDeselects()
    {
        QFETCH(bool, selected);
        QFETCH(int, level);
        QFETCH(bool, after);
        m_battery->level = 80;
        SelectedDevView tile(nullptr, 0, selected, "Not synchronized", true);
        SelectedDevView unguarded(nullptr, 0, selected, "Not synchronized", false);
        QSignalSpy changed(&tile, &SelectedDevView::selectedChanged);
        m_battery->level = level;
        emit m_battery->batteryUpdate();
        QCOMPARE(tile.IsSelected(), after);
        QCOMPARE(changed.size(), selected != after ? 1 : 0);
        if (!changed.isEmpty())
            QCOMPARE(changed.first(), (QList<QVariant>{0, false}));
        QCOMPARE(unguarded.IsSelected(), selected);
    }

    // A record without a connecter: the tile still comes up, and with the guard on it never selects.
    void noConnecter()
    {
        Record(0)->connecter.reset();
        SelectedDevView tile(nullptr, 0, false, "Not synchronized", true);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        QTest::mouseClick(&tile, Qt::LeftButton);
        QVERIFY(!tile.IsSelected());
        QCOMPARE(answers.Asked().size(), 1);
        SelectedDevView free(nullptr, 0, false, "Not selected", false);
        QTest::mouseClick(&free, Qt::LeftButton);
        QVERIFY(free.IsSelected());
    }

    void selectionLook()
    {
        m_battery->level = 50;
        SelectedDevView tile(nullptr, 0, false, "Not selected", false);
        QCOMPARE(tile.NameLabel()->text(), QString("Tile tilea"));
        QCOMPARE(tile.Hint()->text(), QString("Not selected"));
        QVERIFY(!tile.Hint()->isHidden());
        QVERIFY(Blurred(tile));
        QSignalSpy changed(&tile, &SelectedDevView::selectedChanged);
        tile.SetSelected(false);
        QCOMPARE(changed.size(), 0);
        tile.SetSelected(true);
        QCOMPARE(changed.size(), 1);
        QVERIFY(tile.Hint()->isHidden());
        QVERIFY(!Blurred(tile));
        QTest::mouseClick(&tile, Qt::RightButton); // any button toggles
        QVERIFY(!tile.IsSelected());
        QVERIFY(Blurred(tile));
        tile.SetNameFontSize(16);
        QCOMPARE(tile.NameLabel()->styleSheet(), QString("QLabel{font-size:16px;font-weight:medium;color:white;}"));
    }

    // A name too long for the smallest tile wraps within it and is given whole as a tooltip.
    void longNameWraps()
    {
        const QString shortName = Record(0)->displayName;
        Record(0)->displayName = "ARVELO Corvith Wireless Gaming Headset Dock";
        SelectedDevView tile(nullptr, 0, true, "Not selected", false);
        Record(0)->displayName = shortName;
        tile.setFixedSize(170, 220);
        tile.SetNameFontSize(14);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QLabel* name = tile.NameLabel();
        QVERIFY(name->wordWrap());
        QCOMPARE(name->toolTip(), QString("ARVELO Corvith Wireless Gaming Headset Dock"));
        QVERIFY(name->geometry().right() < tile.width());
        QVERIFY(name->height() >= name->heightForWidth(name->width()));
    }

    void pictureFollowsResources()
    {
        SelectedDevView tile(nullptr, 0, true, "Not synchronized", true);
        QPointer<QWidget> placeholder = tile.Picture();
        QVERIFY(placeholder);
        QVERIFY(!tile.PictureFromResource());
        QVERIFY(PictureView(tile)->SourcePixmap().toImage() == QPixmap(":/ARVELOConnect/device_unknown").toImage());

        // Another device's report, and a report without a change: the same picture stays.
        Record(1)->resourceComplete = true;
        emit DeviceMgr::Instance()->deviceResourceStateChanged(1);
        QCOMPARE(tile.Picture(), placeholder.data());
        emit DeviceMgr::Instance()->deviceResourceStateChanged(0);
        QCOMPARE(tile.Picture(), placeholder.data());

        // Complete: the thumbnail (no LED endpoint to draw a live picture), the old one deleted later.
        Record(0)->resourceComplete = true;
        Record(0)->light.modes.push_back(LightModeInfo{});
        emit DeviceMgr::Instance()->deviceResourceStateChanged(0);
        QVERIFY(tile.Picture() != placeholder.data());
        QVERIFY(placeholder);
        QVERIFY(tile.PictureFromResource());
        QCOMPARE(PictureView(tile)->SourcePixmap().size(), QSize(400, 500));
        QCOMPARE(tile.Picture()->parentWidget(), tile.Background());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!placeholder);
    }

    void picturePlacement()
    {
        SelectedDevView tile(nullptr, 0, true, "Not selected", false);
        tile.resize(340, 445);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        hover::Leave(&tile); // the pointer may rest where the window came up
        QCOMPARE(tile.Background()->size(), QSize(340, 445));
        QCOMPARE(tile.Hint()->size(), QSize(340, 445));
        QCOMPARE(tile.Picture()->geometry(), QRect(42, 55, 255, 334));
        hover::Enter(&tile);
        QCOMPARE(tile.Picture()->geometry(), QRect(39, 51, 262, 343));
        hover::Leave(&tile);
        QCOMPARE(tile.Picture()->geometry(), QRect(42, 55, 255, 334));
    }

    void directionRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("416") << 416 << false;
        QTest::newRow("417") << 417 << true;
    }
    void directionRows()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        DirectionSelectView view(nullptr, true, true);
        view.RetranslateUI();
        view.resize(width, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.width(), width);
        view.layout()->activate();
        QCOMPARE(view.LeftButton()->pos(), QPoint(0, view.Title()->height() + 20));
        QCOMPARE(view.RightButton()->x(), 93 + 15);
        if (oneRow) {
            QCOMPARE(view.TopButton()->pos(), QPoint(2 * (93 + 15), view.LeftButton()->y()));
            QCOMPARE(view.BottomButton()->x(), 3 * (93 + 15));
        } else {
            QCOMPARE(view.TopButton()->pos(), QPoint(0, view.LeftButton()->y() + 40 + 15));
            QCOMPARE(view.BottomButton()->pos(), QPoint(93 + 15, view.TopButton()->y()));
        }
    }

    // Inside a narrower page the picker is narrowed too and folds into two rows.
    void directionInNarrowLayout()
    {
        QWidget page;
        auto* layout = new QHBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new DirectionSelectView(nullptr, true, true);
        layout->addWidget(view);
        page.resize(500, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(view->TopButton()->y(), view->LeftButton()->y());
        page.resize(300, 200);
        QTRY_VERIFY(view->TopButton()->y() > view->LeftButton()->y());
        QCOMPARE(view->width(), 300);
    }

    void directionClicks()
    {
        DirectionSelectView view(nullptr, true, false);
        QCOMPARE(view.LeftButton()->text(), QString());
        view.RetranslateUI();
        QCOMPARE(view.Title()->text(), QString("Direction"));
        QCOMPARE(view.BottomButton()->text(), QString("Bottom"));
        QVERIFY(!view.TopButton()->isEnabled() && view.LeftButton()->isEnabled());
        QSignalSpy changed(&view, &DirectionSelectView::directionChanged);
        view.SetLeftChecked(false);
        QVERIFY(view.RightButton()->isChecked() && !view.LeftButton()->isChecked());
        QCOMPARE(changed.size(), 0);
        view.LeftButton()->click();
        view.LeftButton()->click(); // already checked: reported again
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(1), (QList<QVariant>{true, true}));
        QVERIFY(view.LeftButton()->isChecked() && !view.RightButton()->isChecked());
        view.RightButton()->click();
        QCOMPARE(changed.last(), (QList<QVariant>{true, false}));
        DirectionSelectView vertical(nullptr, false, true);
        QSignalSpy verticalChanged(&vertical, &DirectionSelectView::directionChanged);
        vertical.TopButton()->click();
        vertical.BottomButton()->click();
        QCOMPARE(verticalChanged.at(0), (QList<QVariant>{false, true}));
        QCOMPARE(verticalChanged.at(1), (QList<QVariant>{false, false}));
    }
};

QTEST_MAIN(TestKitDeviceTile)
#include "tst_kit_device_tile.moc"
