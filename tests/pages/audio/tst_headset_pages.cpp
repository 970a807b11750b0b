// The headset pages on the connecter's own hub, against simulated headsets: the sound-effect
// control page of the true-wireless set and the device information page.
#include "../../DeviceConnecter/HeadsetFixture.h"
#include "support/BuiltPage.h"

#include "common/ProcessPaths.h"
#include "pages/audio/PropertyDeviceInfo.h"
#include "pages/audio/PropertySoundEffectControl.h"
#include "widgets/ACToolTip.h"
#include "widgets/CommonSlider.h"
#include "widgets/IconButton.h"
#include "widgets/ImageTextButton.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipButton.h"
#include "widgets/TipComboBox.h"
#include "widgets/ToolTipLabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTranslator>
#include <initializer_list>

using namespace hsfix;
using pagetest::Built;
using simheadset::Link;
using simheadset::SimHeadset;
using simheadset::SimHeadsetOptions;

namespace {
constexpr int kWait = 10000;
constexpr int kPidRavosk = 0x2101, kPidBrenlow = 0x2102, kPidBuds = 0x2103;

std::shared_ptr<SimHeadset> MakeHeadset(int pid, Link link)
{
    SimHeadsetOptions o;
    o.pid = pid;
    o.link = link;
    return std::make_shared<SimHeadset>(o);
}

QString TipText()
{
    ACToolTip* tip = ACToolTip::Current();
    return tip ? tip->Text() : QString();
}

QStringList Items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Every text of the page's context, marked, as a second language would change them.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) != QLatin1String("PropertySoundEffectControl"))
            return QString();
        return QStringLiteral("~") + QString::fromUtf8(source);
    }
};
} // namespace

class TestHeadsetPages : public QObject {
    Q_OBJECT

    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();
    std::shared_ptr<SimHeadset> m_ravosk = MakeHeadset(kPidRavosk, Link::Receiver);
    std::shared_ptr<SimHeadset> m_brenlow = MakeHeadset(kPidBrenlow, Link::Cable);
    std::shared_ptr<SimHeadset> m_buds = MakeHeadset(kPidBuds, Link::TwsReceiver);
    int m_ravoskIndex = -1, m_brenlowIndex = -1, m_budsIndex = -1;

    ParamSynCenter* Hub(int index) { return ConnecterOf<Connecter_Ravosk>(index)->GetParamSynCenter(); }
    void Settle(const std::shared_ptr<SimHeadset>& dev)
    {
        QTRY_COMPARE_WITH_TIMEOUT(dev->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
        QVERIFY(WaitReportsHandled());
    }
    // A pushed answer of the device: report id, vendor id, count, command, status byte.
    static std::vector<uchar> Answer(uchar reportId, uchar command, uchar status)
    {
        const int vid = simheadset::VendorId();
        return {reportId, static_cast<uchar>(vid >> 8), static_cast<uchar>(vid & 0xFF), 2, command, status};
    }
    struct ShownPage {
        std::unique_ptr<Built<PropertyDeviceInfo>> built;
        PropertyDeviceInfo* operator->() const { return built->page; }
    };
    ShownPage InfoPage(int index, bool show = true)
    {
        ShownPage p{std::make_unique<Built<PropertyDeviceInfo>>(Hub(index), index)};
        if (show) {
            p.built->widget->resize(600, 900);
            p.built->widget->show();
        }
        return p;
    }
    // The program's style sheet and the given language, until the returned guard goes.
    [[nodiscard]] static auto StyledIn(int language)
    {
        QFile style(":/ARVELOConnect/styles");
        if (style.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
        const QVariant stored = g_settings->value("language_index");
        g_settings->setValue("language_index", language);
        return qScopeGuard([stored] {
            qApp->setStyleSheet(QString());
            if (stored.isValid())
                g_settings->setValue("language_index", stored);
            else
                g_settings->remove("language_index");
        });
    }

private slots:
    void initTestCase()
    {
        DeviceConnecter::SetConnectTiming(100, 5000);
        const QJsonObject info{{"capabilities", QJsonObject{{"ac_device_info", true}, {"Mic_ANC", true}}},
                               {"support_tuningMode", true}};
        const QJsonObject brenlow{{"capabilities", QJsonObject{{"ac_device_info", true}}},
                                  {"sync_notice_volume", true}};
        const QList<QJsonObject> descriptors{
            Descriptor("ravosk", {ConnectInfo(kPidRavosk, true, true, false)}, info),
            Descriptor("brenlowthx", {ConnectInfo(kPidBrenlow, false, true, false)}, brenlow),
            Descriptor("vintrel", {ConnectInfo(kPidBuds, true, true, false)},
                       {{"hid_tws", true}, {"capabilities", QJsonObject{{"ac_device_info", true}}}}),
        };
        QVERIFY(StartRegistry(m_backend, descriptors));
        m_ravoskIndex = IndexOf("ravosk");
        m_brenlowIndex = IndexOf("brenlowthx");
        m_budsIndex = IndexOf("vintrel");
        m_brenlow->SetNoticeVolume(9);
        for (const auto& dev : {m_ravosk, m_brenlow, m_buds})
            m_backend->Plug(dev);
        DeviceMgr::Instance()->ScanDevices();
        for (int index : {m_ravoskIndex, m_brenlowIndex, m_budsIndex})
            QTRY_COMPARE_WITH_TIMEOUT(ConnecterOf<Connecter_Ravosk>(index)->GetConnectState(), 2, kWait);
        for (const auto& dev : {m_ravosk, m_brenlow, m_buds}) {
            QTRY_VERIFY_WITH_TIMEOUT(dev->CommandCount(0xEF) >= 1, kWait);
            Settle(dev);
        }
    }

    void cleanupTestCase()
    {
        m_backend->UnplugAll();
        DeviceMgr::Instance()->ScanDevices();
        QCoreApplication::processEvents();
        StopRegistry();
    }

    void init()
    {
        ACToolTip::HideText();
        for (const auto& dev : {m_ravosk, m_brenlow, m_buds}) {
            dev->SetAnswering(true);
            dev->ClearCommands();
        }
    }

    // ---- sound-effect control

    void noiseButtonsSendTheirLevel_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("level");
        QTest::newRow("deep") << 0 << 1;
        QTest::newRow("comfortable") << 1 << 2;
        QTest::newRow("ambient") << 3 << 19;
        QTest::newRow("off") << 4 << 0;
    }
    void noiseButtonsSendTheirLevel()
    {
        QFETCH(int, index);
        QFETCH(int, level);
        ScriptedModalAnswers boxes;
        Built<PropertySoundEffectControl> built(Hub(m_budsIndex), m_budsIndex);
        auto* page = built.page;
        QVERIFY(page->noiseButtons[2]->isHidden());
        page->ambientSlider->GetSlider()->setValue(2);
        page->noiseButtons[index]->GetButton()->click();
        QCOMPARE(m_buds->NoiseReductionLevel(), level);
        // Ambient sound puts the hidden slider back to its middle.
        QCOMPARE(page->ambientSlider->GetSlider()->value(), index == 3 ? 0 : 2);
        QVERIFY(page->ambientSlider->isHidden());
        Settle(m_buds);
    }

    void ambientSliderSendsItsLevel()
    {
        ScriptedModalAnswers boxes;
        Built<PropertySoundEffectControl> built(Hub(m_budsIndex), m_budsIndex);
        CommonSlider* slider = built.page->ambientSlider->GetSlider();
        slider->setValue(-3);
        emit slider->sliderReleased();
        QCOMPARE(m_buds->NoiseReductionLevel(), 16);
        slider->setValue(3);
        emit slider->sliderReleased();
        QCOMPARE(m_buds->NoiseReductionLevel(), 22);
        Settle(m_buds);
    }

    void noiseAnswersShowAlsoWhileHidden()
    {
        ScriptedModalAnswers boxes;
        Built<PropertySoundEffectControl> built(Hub(m_budsIndex), m_budsIndex);
        auto* page = built.page;
        QVERIFY(!built.widget->isVisible());
        page->noiseButtons[0]->GetButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set success"), kWait);
        QCOMPARE(boxes.Asked().size(), 0);
        m_buds->SetRejectNoiseReduction(true);
        page->noiseButtons[1]->GetButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Asked().size(), 1, kWait);
        m_buds->SetRejectNoiseReduction(false);
        const ModalQuestion& q = boxes.Asked().first();
        QCOMPARE(q.title, QString("Hint"));
        QCOMPARE(q.text, QString("Please wear the headphones and then adjust the noise reduction level."));
        QCOMPARE(q.okText, QString("OK"));
        QVERIFY(q.cancelText.isEmpty());
        QCOMPARE(q.type, 0);
        QCOMPARE(q.focus, 1);
    }

    void earAnswers()
    {
        Built<PropertySoundEffectControl> built(Hub(m_budsIndex), m_budsIndex);
        auto* page = built.page;
        // Bound while hidden: the first value showed nothing.
        QVERIFY(!ACToolTip::Current());
        built.widget->show();
        page->earButtons[1]->click(); // mode 1: the buds take it
        QCOMPARE(m_buds->WearingDetection(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set success"), kWait);
        ACToolTip::HideText();
        page->earButtons[0]->click(); // mode 2: the buds answer with a refusal
        QCOMPARE(m_buds->WearingDetection(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set failed"), kWait);
        ACToolTip::HideText();
        built.widget->hide();
        page->earButtons[1]->click();
        Settle(m_buds);
        QVERIFY(!ACToolTip::Current());
    }

    void languageChangeTouchesOnlyTheInEarTexts()
    {
        Built<PropertySoundEffectControl> built(Hub(m_budsIndex), m_budsIndex);
        auto* page = built.page;
        const QString noiseTitle = page->noiseTitle->text();
        const QString deep = page->noiseButtons[0]->GetLabel()->text();
        const QString tip = page->earButtons[2]->toolTip();
        QCOMPARE(tip, QString("Turn off the music auto-play/pause function"));
        MarkingTranslator marking;
        QVERIFY(QCoreApplication::installTranslator(&marking));
        page->RetranslateUI();
        QCoreApplication::removeTranslator(&marking);
        QCOMPARE(page->earTitle->text(), QString("~Earpiece detection"));
        QCOMPARE(page->earButtons[3]->text(), QString("~Disable the linkage between in-ear detection and ANC"));
        QCOMPARE(page->ambientSlider->TitleLabel()->text(), QString("~Ambient sound"));
        QCOMPARE(page->noiseTitle->text(), noiseTitle);
        QCOMPARE(page->noiseButtons[0]->GetLabel()->text(), deep);
        QCOMPARE(page->earButtons[2]->toolTip(), tip);
    }

    // ---- device information

    void formatting_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.2.3") << 66051 << "v1.2.3";
        QTest::newRow("two-digit patch") << 66058 << "v1.2.10";
        QTest::newRow("not reported") << 0 << "Unknown";
    }
    void formatting()
    {
        QFETCH(int, version);
        QFETCH(QString, text);
        QCOMPARE(PropertyDeviceInfo::VersionText(version), text);
    }

    void addressText()
    {
        QCOMPARE(PropertyDeviceInfo::MacText(0xFFFF1A2B3C4D5E6FULL), QString("1A:2B:3C:4D:5E:6F"));
        QCOMPARE(PropertyDeviceInfo::MacText(0x0102030A0BULL), QString("00:01:02:03:0A:0B"));
    }

    void showsWhatTheHeadsetReports()
    {
        ScriptedModalAnswers boxes;
        auto page = InfoPage(m_ravoskIndex);
        QCOMPARE(page->firmwareValue->FullText(), QString("v1.2.3"));
        QCOMPARE(page->dongleValue->FullText(), QString("v2.4.5"));
        QCOMPARE(page->addressValue->FullText(), QString("A1:B2:C3:D4:E5:F6"));
        // Pushed at binding: no tooltip.
        QVERIFY(!ACToolTip::Current());
        QCOMPARE(page->gameButton->FullText(), QString("Game mode"));
        QVERIFY(page->tuningButton);
        QVERIFY(!page->movieButton);
        QVERIFY(page->noiseBox);
    }

    void shutdownEntriesFit_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("chinese font") << 0;
        QTest::newRow("english font") << 1;
    }
    // Under the program's style sheet every entry of the shutdown box shows whole, in the box and
    // in its list, so that the plans can be told apart.
    void shutdownEntriesFit()
    {
        QFETCH(int, language);
        const auto restore = StyledIn(language);
        QVERIFY(!qApp->styleSheet().isEmpty());
        ScriptedModalAnswers boxes;
        auto page = InfoPage(m_ravoskIndex);
        QComboBox* box = page->shutdownBox;
        QCOMPARE(box->height(), 38);
        QVERIFY(box->width() >= 150);
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.subControls = QStyle::SC_All;
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                         box);
        for (int i = 0; i < box->count(); ++i) {
            const int need = box->fontMetrics().horizontalAdvance(box->itemText(i));
            QVERIFY2(need <= field.width(),
                     qPrintable(QString("%1: %2 > %3").arg(box->itemText(i)).arg(need).arg(field.width())));
        }
    }

    void shutdownPlan()
    {
        ScriptedModalAnswers boxes;
        auto page = InfoPage(m_ravoskIndex);
        QCOMPARE(page->shutdownBox->currentIndex(), -1);
        page->shutdownBox->setCurrentIndex(4);
        emit page->shutdownBox->activated(4);
        QCOMPARE(m_ravosk->ShutdownTime(), 60);
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set shut down plan success"), kWait);
        QCOMPARE(page->shutdownBox->currentIndex(), 4);
        m_ravosk->PushRaw(Answer(0xD0, 0x04, 1));
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set shut down plan failed"), kWait);
        QCOMPARE(page->shutdownBox->currentIndex(), -1);
        QCOMPARE(boxes.Asked().size(), 0);
    }

    // The headset keeps its plan but cannot be asked for it: the page shows the plan the headset
    // last accepted, in a page built later (a restart) too, and the placeholder once it refused
    // one or was reset.
    void shutdownPlanKeptAcrossPages()
    {
        ScriptedModalAnswers boxes;
        const QString key = PropertyDeviceInfo::ShutdownSettingKey("ravosk");
        g_settings->remove(key);
        {
            auto page = InfoPage(m_ravoskIndex);
            QCOMPARE(page->shutdownBox->currentIndex(), -1);
            page->shutdownBox->setCurrentIndex(2);
            emit page->shutdownBox->activated(2);
            QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set shut down plan success"), kWait);
            QCOMPARE(g_settings->value(key).toInt(), 20);
        }
        {
            auto page = InfoPage(m_ravoskIndex);
            QCOMPARE(page->shutdownBox->currentIndex(), 2);
            QCOMPARE(page->shutdownBox->currentText(), QString("Shut down in 20 minutes"));
            // A push that answers no request of the page changes nothing kept.
            m_ravosk->PushRaw(Answer(0xD0, 0x04, 1));
            Settle(m_ravosk);
            QCOMPARE(g_settings->value(key).toInt(), 20);
            // Refused: the device's plan is unknown.
            m_ravosk->SetAnswering(false);
            page->shutdownBox->setCurrentIndex(4);
            emit page->shutdownBox->activated(4);
            m_ravosk->PushRaw(Answer(0xD0, 0x04, 1));
            QTRY_VERIFY_WITH_TIMEOUT(!g_settings->contains(key), kWait);
            QCOMPARE(TipText(), QString("Set shut down plan failed"));
            m_ravosk->SetAnswering(true);
        }
        auto page = InfoPage(m_ravoskIndex);
        QCOMPARE(page->shutdownBox->currentIndex(), -1);
        // A factory reset forgets the kept plan.
        g_settings->setValue(key, 30);
        auto reset = InfoPage(m_ravoskIndex);
        QCOMPARE(reset->shutdownBox->currentIndex(), 3);
        boxes.Answer(2);
        reset->resetButton->click();
        QVERIFY(!g_settings->contains(key));
        Settle(m_ravosk);
    }

    void boxesShareOneFontSize_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("pixels");
        QTest::newRow("chinese") << 0 << 16;
        QTest::newRow("english") << 1 << 12;
    }
    // Under the program's style sheet the page's boxes and their lists show one size.
    void boxesShareOneFontSize()
    {
        QFETCH(int, language);
        QFETCH(int, pixels);
        const auto restore = StyledIn(language);
        QVERIFY(!qApp->styleSheet().isEmpty());
        ScriptedModalAnswers boxes;
        auto page = InfoPage(m_ravoskIndex);
        QVERIFY(page->noiseBox);
        for (QComboBox* box : std::initializer_list<QComboBox*>{page->shutdownBox, page->noticeBox, page->connectionBox,
                                                                page->noiseBox}) {
            box->ensurePolished();
            box->view()->ensurePolished();
            QCOMPARE(QFontInfo(box->font()).pixelSize(), pixels);
            QCOMPARE(QFontInfo(box->view()->font()).pixelSize(), pixels);
        }
    }

    void noticeStartValue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("none stored") << QVariant() << 7;
        QTest::newRow("stored 3") << QVariant(3) << 3;
        QTest::newRow("stored 16") << QVariant(16) << 0;
        QTest::newRow("stored -1") << QVariant(-1) << 0;
    }
    void noticeStartValue()
    {
        QFETCH(QVariant, stored);
        const QString key = PropertyDeviceInfo::NoticeSettingKey("ravosk");
        if (stored.isValid())
            g_settings->setValue(key, stored);
        else
            g_settings->remove(key);
        auto page = InfoPage(m_ravoskIndex, false);
        QFETCH(int, index);
        QCOMPARE(page->noticeBox->currentIndex(), index);
        QCOMPARE(page->noticeBox->itemText(0), QString("Mute"));
        // The first selection sent nothing.
        QCOMPARE(m_ravosk->CommandCount(0x07), 0);
        g_settings->remove(key);
    }

    // Without synchronisation the choice is stored at once, so it survives a device that
    // refuses it.
    void noticeStoredAtOnce()
    {
        const QString key = PropertyDeviceInfo::NoticeSettingKey("ravosk");
        g_settings->setValue(key, 4);
        auto page = InfoPage(m_ravoskIndex);
        page->noticeBox->setCurrentIndex(3);
        QCOMPARE(m_ravosk->NoticeVolume(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set notify volume success"), kWait);
        QCOMPARE(g_settings->value(key).toInt(), 3);
        // Refused: the setting and the box keep the user's choice.
        m_ravosk->SetAnswering(false);
        page->noticeBox->setCurrentIndex(12);
        QCOMPARE(g_settings->value(key).toInt(), 12); // before any answer
        Settle(m_ravosk);
        m_ravosk->PushRaw(Answer(0xD0, 0x07, 1));
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set notify volume failed"), kWait);
        QCOMPARE(g_settings->value(key).toInt(), 12);
        QCOMPARE(page->noticeBox->currentIndex(), 12);
        g_settings->remove(key);
    }

    void synchronisedNoticeStartsAtTheDeviceValue()
    {
        // The level the headset holds, reported by itself (other cases leave it at theirs).
        m_brenlow->SetNoticeVolume(9);
        const int vid = simheadset::VendorId();
        m_brenlow->PushRaw({0xE0, static_cast<uchar>(vid >> 8), static_cast<uchar>(vid & 0xFF), 3, 0xEF, 0x07, 9});
        Settle(m_brenlow);
        auto page = InfoPage(m_brenlowIndex);
        QCOMPARE(page->noticeBox->currentIndex(), 9);
        QCOMPARE(Hub(m_brenlowIndex)->GetValue(NoticeVolume, kEndpointUi), QVariant(9));
    }

    void synchronisedNoticeFollowsTheDevice()
    {
        auto page = InfoPage(m_brenlowIndex);
        page->noticeBox->setCurrentIndex(4);
        QCOMPARE(m_brenlow->NoticeVolume(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set notify volume success"), kWait);
        // The headset reports another level of its own: the box follows, and the change reads as failed.
        ACToolTip::HideText();
        const int vid = simheadset::VendorId();
        m_brenlow->PushRaw({0xE0, static_cast<uchar>(vid >> 8), static_cast<uchar>(vid & 0xFF), 3, 0xEF, 0x07, 11});
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set notify volume failed"), kWait);
        QCOMPARE(page->noticeBox->currentIndex(), 11);
        QCOMPARE(m_brenlow->CommandCount(0x07), 1); // following the device sent nothing back
        Settle(m_brenlow);
    }

    void connectionBoxComposition()
    {
        auto wireless = InfoPage(m_ravoskIndex);
        QCOMPARE(Items(wireless->connectionBox), (QStringList{"2.4G mode", "Bluetooth mode"}));
        QCOMPARE(wireless->connectionBox->currentText(), QString("2.4G mode"));
        QVERIFY(wireless->connectionBox->isVisible());
        QVERIFY(wireless->clearButton->isVisible());
        auto wired = InfoPage(m_brenlowIndex);
        QCOMPARE(Items(wired->connectionBox), (QStringList{"2.4G mode", "Bluetooth mode", "Wired mode"}));
        QCOMPARE(wired->connectionBox->currentText(), QString("Wired mode"));
    }

    void connectionChangeAsksFirst()
    {
        ScriptedModalAnswers boxes;
        auto page = InfoPage(m_ravoskIndex);
        boxes.Answer(1);
        page->connectionBox->setCurrentIndex(1);
        emit page->connectionBox->activated(1);
        QCOMPARE(boxes.Asked().size(), 1);
        QCOMPARE(boxes.Asked()[0].text, QString("Are you sure you want to switch the connection mode?"));
        QCOMPARE(page->connectionBox->currentText(), QString("2.4G mode"));
        QCOMPARE(m_ravosk->CommandCount(0x0B), 0);
        boxes.Answer(2);
        page->connectionBox->setCurrentIndex(1);
        emit page->connectionBox->activated(1);
        QCOMPARE(m_ravosk->ConnectType(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Changed to Bluetooth mode"), kWait);
        m_ravosk->PushRaw(Answer(0xD0, 0x0B, 7));
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Changed mode failed"), kWait);
        QCOMPARE(page->connectionBox->currentText(), QString("2.4G mode"));
        m_ravosk->PushRaw(Answer(0xD0, 0x0B, 0));
        Settle(m_ravosk);
    }

    void sceneConfirmationOnlyFromModeZero()
    {
        ScriptedModalAnswers boxes;
        auto* connecter = ConnecterOf<Connecter_Ravosk>(m_ravoskIndex);
        QCOMPARE(connecter->GetSceneMode(), 0);
        auto page = InfoPage(m_ravoskIndex);
        boxes.Answer(1);
        page->gameButton->click();
        QCOMPARE(boxes.Asked().size(), 1);
        QCOMPARE(boxes.Asked()[0].title, QString("Notice"));
        QCOMPARE(boxes.Asked()[0].text, QString("Switching to Game Mode will close the EQ. Do you want to continue?"));
        QCOMPARE(boxes.Asked()[0].focus, 2);
        QCOMPARE(m_ravosk->CommandCount(0x06), 0);
        // The buttons show the device's scene: a refused click leaves none checked.
        QVERIFY(!page->gameButton->isChecked());
        QVERIFY(!page->musicButton->isChecked());
        boxes.Answer(2);
        page->gameButton->click();
        QCOMPARE(m_ravosk->SceneMode(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Set scene mode success"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(page->gameButton->isChecked(), kWait);
        QVERIFY(!page->musicButton->isChecked());
        // From another mode: no question.
        page->musicButton->click();
        QCOMPARE(boxes.Asked().size(), 2);
        QCOMPARE(m_ravosk->SceneMode(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(page->musicButton->isChecked(), kWait);
        QVERIFY(!page->gameButton->isChecked());
        Settle(m_ravosk);
        // A page opened later shows the scene at once.
        auto later = InfoPage(m_ravoskIndex);
        QVERIFY(later->musicButton->isChecked());
        QVERIFY(connecter->SetSceneMode(0, true));
        QTRY_COMPARE_WITH_TIMEOUT(m_ravosk->SceneMode(), 0, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!page->musicButton->isChecked(), kWait);
        QVERIFY(!page->gameButton->isChecked());
        Settle(m_ravosk);
    }

    void brenlowLabels()
    {
        ScriptedModalAnswers boxes;
        auto page = InfoPage(m_brenlowIndex);
        QCOMPARE(page->gameButton->FullText(), QString("FPS"));
        QCOMPARE(page->musicButton->FullText(), QString("Balanced"));
        boxes.Answer(1);
        page->musicButton->click();
        QCOMPARE(boxes.Asked().size(), 1);
        QCOMPARE(boxes.Asked()[0].text, QString("Switching to Music Mode will close the EQ. Do you want to continue?"));
    }

    void resetRestoresNoticeAndShutdown()
    {
        ScriptedModalAnswers boxes;
        const QString key = PropertyDeviceInfo::NoticeSettingKey("ravosk");
        g_settings->setValue(key, 3);
        auto page = InfoPage(m_ravoskIndex);
        page->shutdownBox->setCurrentIndex(2);
        // Clearing: sends 0 and leaves the controls.
        boxes.Answer(2);
        page->clearButton->click();
        QCOMPARE(boxes.Asked()[0].text, QString("Are you sure you want to clear the Bluetooth pairing records?"));
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Bluetooth pairing records have been cleared"), kWait);
        QCOMPARE(page->noticeBox->currentIndex(), 3);
        QCOMPARE(page->shutdownBox->currentIndex(), 2);
        // The reset: sends 1, and at once resets the notice volume and empties the shutdown box.
        m_ravosk->ClearCommands();
        m_ravosk->SetAnswering(false);
        boxes.Answer(2);
        page->resetButton->click();
        QCOMPARE(m_ravosk->CommandCount(0x08), 1);
        QCOMPARE(page->noticeBox->currentIndex(), 7);
        QCOMPARE(g_settings->value(key).toInt(), 7);
        QCOMPARE(page->shutdownBox->currentIndex(), -1);
        QCOMPARE(m_ravosk->CommandCount(0x07), 0); // the notice reset sent nothing
        // The answer says what the headset did, whichever request it answers: non-zero, the
        // factory settings restored as well; 0, only the pairing records cleared.
        const QString restored
            = "The Bluetooth pairing records have been cleared and the factory settings have been restored";
        m_ravosk->PushRaw(Answer(0xD0, 0x08, 1));
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), restored, kWait);
        m_ravosk->SetAnswering(true);
        m_ravosk->SetResetAnswer(0);
        boxes.Answer(2);
        page->resetButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), QString("Bluetooth pairing records have been cleared"), kWait);
        m_ravosk->SetResetAnswer(-1); // as the headset answers a reset
        boxes.Answer(2);
        page->resetButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(TipText(), restored, kWait);
        // Cancelled: nothing sent.
        m_ravosk->ClearCommands();
        boxes.Answer(1);
        page->resetButton->click();
        QCOMPARE(m_ravosk->CommandCount(0x08), 0);
        g_settings->remove(key);
    }

    void noTooltipWhileHidden()
    {
        auto page = InfoPage(m_ravoskIndex, false);
        page->shutdownBox->setCurrentIndex(1);
        emit page->shutdownBox->activated(1);
        QCOMPARE(m_ravosk->ShutdownTime(), 10);
        Settle(m_ravosk);
        QVERIFY(!ACToolTip::Current());
    }

    void pageClosedWhileABoxIsOpen()
    {
        auto page = InfoPage(m_ravoskIndex);
        std::unique_ptr<Built<PropertyDeviceInfo>>* holder = &page.built;
        const ModalAnswerHook previous = SetModalAnswerHook([holder](const ModalQuestion&) {
            holder->reset(); // the view goes while the box is open
            return std::optional<ModalAnswer>(ModalAnswer{2, {}});
        });
        TipButton* reset = (*holder)->page->resetButton;
        reset->click();
        SetModalAnswerHook(previous);
        QVERIFY(!page.built);
        QCOMPARE(m_ravosk->CommandCount(0x08), 0);
    }
};

QTEST_MAIN(TestHeadsetPages)
#include "tst_headset_pages.moc"
