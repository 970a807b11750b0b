// The colour picker, the colour dialog and the screen eyedropper.
#include "../../DeviceConnecter/HeadsetFixture.h"
#include "common/ProcessPaths.h"
#include "pages/lighting/ColorSetQDialog.h"
#include "registry/DeviceMgr.h"
#include "widgets/CaptureView.h"
#include "widgets/ColorBtn.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/ColorPicker.h"
#include "widgets/IconButton.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/ScreenGrabber.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
void DropDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void SetSetting(const QByteArray& bytes)
{
    g_settings->setValue(ColorPicker::kSettingKey, bytes);
    ColorPicker::LoadCustomColors();
}

void Finish(QLineEdit* field, const QString& text)
{
    field->setText(text);
    emit field->editingFinished();
}

// A desktop with a black square at (100, 100) and a white one at (300, 100), grey elsewhere.
QImage Desktop(const QSize& size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(QColor(80, 80, 80));
    for (int y = 90; y < 110; ++y) {
        for (int x = 90; x < 110; ++x) {
            img.setPixel(x, y, qRgb(0, 0, 0));
            img.setPixel(x + 200, y, qRgb(255, 255, 255));
        }
    }
    return img;
}

// Installs a fake grabber for the test's lifetime.
struct FakeScreen {
    explicit FakeScreen(const QImage& image) : fake(image) { previous = SetScreenGrabber(&fake); }
    ~FakeScreen() { SetScreenGrabber(previous); }
    FakeScreenGrabber fake;
    ScreenGrabber* previous = nullptr;
};
} // namespace

class TestColourPicker : public QObject {
    Q_OBJECT
    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();

private slots:
    void initTestCase() { QVERIFY(hsfix::StartRegistry(m_backend, {})); }
    void cleanupTestCase() { hsfix::StopRegistry(); }
    void init() { SetSetting({}); }

    // ---- picker ----

    void firstBlackChangesNothing()
    {
        ColorPicker picker(nullptr);
        QSignalSpy changed(&picker, &ColorPicker::colorChanged);
        picker.SetColor(QColor(0, 0, 0));
        QCOMPARE(changed.count(), 0);
        QVERIFY(picker.HexField()->text().isEmpty());
        QVERIFY(picker.RedField()->text().isEmpty());
        QVERIFY(!picker.GetColor().isValid());

        picker.SetColor(QColor(255, 0, 0));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(picker.RedField()->text(), QString("255"));
        QCOMPARE(picker.HexField()->text(), QString("FF0000"));
        // Same RGB in another alpha or colour model: nothing.
        picker.SetColor(QColor(255, 0, 0, 40));
        picker.SetColor(QColor::fromHsv(0, 255, 255));
        QCOMPARE(changed.count(), 1);
    }

    void fields()
    {
        SetSetting(QByteArray::fromHex("00ff00"));
        ColorPicker picker(nullptr);
        QSignalSpy changed(&picker, &ColorPicker::colorChanged);
        Finish(picker.HexField(), "00ff00");
        QCOMPARE(picker.GetColor().rgb() & RGB_MASK, 0x00FF00u);
        QCOMPARE(picker.HexField()->text(), QString("00ff00")); // kept as typed
        QCOMPARE(picker.GreenField()->text(), QString("255"));

        Finish(picker.RedField(), "18");
        QCOMPARE(picker.GetColor().rgb() & RGB_MASK, 0x12FF00u);
        QCOMPARE(picker.HexField()->text(), QString("12FF00"));
        // A swatch while the field shows another value writes the upper-case form.
        ColorBtn* swatch = picker.GetCustomColorSet()->Swatches().value(0);
        QVERIFY(swatch);
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(picker.HexField()->text(), QString("00FF00"));
        QCOMPARE(changed.count(), 3);
        // The validators keep out-of-range text from finishing.
        picker.BlueField()->clear();
        QTest::keyClicks(picker.BlueField(), "300");
        QTest::keyClick(picker.BlueField(), Qt::Key_Return);
        QCOMPARE(picker.GetColor().rgb() & RGB_MASK, 0x00FF00u);
        QCOMPARE(changed.count(), 3);
    }

    void hueStrip()
    {
        ColorPicker picker(nullptr);
        picker.resize(360, 185);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        HColorArea* strip = picker.HueStrip();
        const int stripRight = strip->width() - 10;

        // A grey has no hue: the marker sits just right of the strip and the square turns white.
        picker.SetColor(QColor(128, 128, 128));
        QCOMPARE(strip->Hue(), -1);
        QVERIFY(strip->Position() < 0);
        QVERIFY(strip->MarkerX() + 10 >= stripRight);
        const QImage layer = picker.Square()->HueLayer().toImage();
        QCOMPARE(layer.pixelColor(layer.width() - 1, layer.height() / 2).rgb() & RGB_MASK, 0xFFFFFFu);

        // The far left end is hue 360; the colour stores 0 and the marker stays left.
        QSignalSpy hue(strip, &HColorArea::hueChangedSignal);
        QSignalSpy released(strip, &HColorArea::mouseReleased);
        picker.SetColor(QColor(200, 40, 40));
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(0, strip->height() / 2));
        QCOMPARE(hue.count(), 1);
        QCOMPARE(hue.last().at(0).toInt(), 360);
        QCOMPARE(picker.GetColor().hsvHue(), 0);
        QCOMPARE(strip->Hue(), 360);
        QCOMPARE(strip->Position(), 1.0);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(0, strip->height() / 2));
        QCOMPARE(released.count(), 1);

        // The right button does nothing.
        QTest::mousePress(strip, Qt::RightButton, {}, QPoint(strip->width() - 12, 10));
        QTest::mouseRelease(strip, Qt::RightButton, {}, QPoint(strip->width() - 12, 10));
        QCOMPARE(hue.count(), 1);
        QCOMPARE(released.count(), 1);
        QCOMPARE(strip->Position(), 1.0);
    }

    void squareDrag()
    {
        ColorPicker picker(nullptr);
        picker.resize(360, 185);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.SetColor(QColor::fromHsv(120, 255, 255));
        QSignalSpy changed(&picker, &ColorPicker::colorChanged);
        SVColorArea* sq = picker.Square();
        // The bottom-left corner: no saturation, no value.
        QTest::mousePress(sq, Qt::LeftButton, {}, QPoint(0, sq->height()));
        QCOMPARE(sq->Saturation(), 0);
        QCOMPARE(sq->Value(), 0);
        QCOMPARE(picker.GetColor().rgb() & RGB_MASK, 0u);
        QCOMPARE(changed.count(), 1);
        QTest::mouseRelease(sq, Qt::LeftButton, {}, QPoint(0, sq->height()));
        QCOMPARE(changed.count(), 2); // the release reports the colour again
    }

    void customColours_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("7 bytes") << QByteArray::fromHex("ff000000ff00aa") << 2;
        QTest::newRow("2 bytes") << QByteArray::fromHex("ff00") << 0;
    }
    void customColours()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, count);
        SetSetting(stored);
        ColorPicker picker(nullptr);
        QCOMPARE(ColorPicker::CustomColors().size(), count);
        QCOMPARE(picker.GetCustomColorSet()->Swatches().size(), count);
        if (count == 2)
            QCOMPARE(ColorPicker::CustomColors().at(1), qRgb(0, 0xFF, 0));
    }

    void sharedRow()
    {
        SetSetting(QByteArray::fromHex("ff000000ff00ff0000"));
        auto* first = new ColorPicker(nullptr);
        ColorPicker second(nullptr);
        QCOMPARE(ColorPicker::LivePickers().size(), 2);

        // Removing a colour that occurs twice removes both.
        ColorBtn* red = first->GetCustomColorSet()->Swatches().first();
        emit red->deleted(red);
        QCOMPARE(ColorPicker::CustomColors(), QList<QRgb>{qRgb(0, 0xFF, 0)});
        QCOMPARE(g_settings->value(ColorPicker::kSettingKey).toByteArray(), QByteArray::fromHex("00ff00"));
        DropDeferred();
        QCOMPARE(second.GetCustomColorSet()->Swatches().size(), 1);
        QCOMPARE(first->GetCustomColorSet()->Swatches().size(), 2); // the emitter's row changed itself

        // The add button in one picker refills the other, not itself.
        first->SetColor(QColor(0x11, 0x22, 0x33));
        const QList<ColorBtn*> ownBefore = first->GetCustomColorSet()->Swatches();
        const QList<ColorBtn*> otherBefore = second.GetCustomColorSet()->Swatches();
        QTest::mouseClick(first->GetCustomColorSet()->AddButton(), Qt::LeftButton);
        QCOMPARE(ColorPicker::CustomColors().size(), 2);
        QCOMPARE(ColorPicker::CustomColors().last(), qRgb(0x11, 0x22, 0x33));
        QCOMPARE(g_settings->value(ColorPicker::kSettingKey).toByteArray(), QByteArray::fromHex("00ff00112233"));
        QCOMPARE(first->GetCustomColorSet()->Swatches().mid(0, 2), ownBefore);
        QCOMPARE(second.GetCustomColorSet()->Swatches().size(), 2);
        QVERIFY(second.GetCustomColorSet()->Swatches().first() != otherBefore.first());

        // A destroyed picker leaves the live list; a later change does not reach it.
        delete first;
        QCOMPARE(ColorPicker::LivePickers(), QList<ColorPicker*>{&second});
        second.OnCustomColorAddOrRemove(true, qRgb(1, 2, 3));
        QCOMPARE(ColorPicker::CustomColors().size(), 3);
        DropDeferred();
    }

    // ---- dialog ----

    void dialogChoiceAndMask()
    {
        QSignalSpy mask(DeviceMgr::Instance(), &DeviceMgr::ShowMask);
        ColorSetQDialog dialog(nullptr, QColor(10, 20, 30));
        QCOMPARE(mask.count(), 1);
        QCOMPARE(mask.last().at(0).toBool(), true);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(mask.count(), 1);

        ColorBtn* quick = dialog.QuickColors()->Swatches().value(2);
        QVERIFY(quick);
        QTest::mouseClick(quick, Qt::LeftButton);
        QCOMPARE(dialog.Picker()->HexField()->text(), QString("00FF96"));
        QCOMPARE(dialog.Picker()->RedField()->text(), QString("0"));
        QCOMPARE(dialog.Picker()->GreenField()->text(), QString("255"));
        QCOMPARE(dialog.Picker()->BlueField()->text(), QString("150"));
        QCOMPARE(dialog.GetColor().rgb() & RGB_MASK, 0x00FF96u);

        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), 0);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(mask.count(), 2);
        QCOMPARE(mask.last().at(0).toBool(), false);
    }

    void dialogSure()
    {
        QSignalSpy mask(DeviceMgr::Instance(), &DeviceMgr::ShowMask);
        {
            ColorSetQDialog dialog(nullptr, QColor(0, 0, 0));
            dialog.open();
            QTest::mouseClick(dialog.SureButton(), Qt::LeftButton);
            QCOMPARE(dialog.result(), 1);
            // Opaque black never reached the picker: the colour read back is invalid.
            QVERIFY(!dialog.GetColor().isValid());
            QVERIFY(dialog.Picker()->HexField()->text().isEmpty());
        }
        QCOMPARE(mask.count(), 2); // shown once, hidden once
        // Never run: destruction still lifts the mask.
        mask.clear();
        delete new ColorSetQDialog(nullptr, QColor(1, 2, 3));
        QCOMPARE(mask.count(), 2);
        QCOMPARE(mask.last().at(0).toBool(), false);
    }

    // ---- eyedropper ----

    void dropperCorrection_data()
    {
        QTest::addColumn<int>("grabbed");
        QTest::addColumn<int>("screen");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("255") << 255 << 255;
        QTest::newRow("101") << 101 << 100;
    }
    void dropperCorrection()
    {
        QFETCH(int, grabbed);
        QFETCH(int, screen);
        QCOMPARE(MouseDropper::CorrectComponent(grabbed), screen);
    }

    void dropperPicksAndCloses()
    {
        FakeScreen screen(Desktop(QGuiApplication::primaryScreen()->virtualGeometry().size()));
        screen.fake.cursor = QPoint(100, 100);
        QPointer<CaptureView> view = new CaptureView(nullptr);
        QSignalSpy chosen(view.data(), &CaptureView::colorSelect);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->Dropper()->repaint();
        QCOMPARE(view->Dropper()->SampledColor(), QColor(0, 0, 0));
        screen.fake.cursor = QPoint(300, 100);
        view->Dropper()->repaint();
        QCOMPARE(view->Dropper()->SampledColor(), QColor(255, 255, 255));

        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).value<QColor>(), QColor(255, 255, 255));
        DropDeferred();
        QVERIFY(view.isNull());
    }

    // The screens are read once, before the window covers them, and shown opaque under the
    // magnifier: a translucent window renders black where no compositor runs.
    void dropperShowsTheGrabOpaque()
    {
        FakeScreen screen(Desktop(QGuiApplication::primaryScreen()->virtualGeometry().size()));
        screen.fake.cursor = QPoint(300, 100);
        CaptureView view(nullptr);
        QVERIFY(!view.testAttribute(Qt::WA_TranslucentBackground));
        const int grabs = screen.fake.grabs;
        QCOMPARE(grabs, static_cast<int>(QGuiApplication::screens().size()));
        const QImage shown = view.grab().toImage();
        QCOMPARE(QColor(shown.pixel(100, 100)), QColor(0, 0, 0));
        QCOMPARE(QColor(shown.pixel(20, 20)), QColor(80, 80, 80)); // the desktop's grey, not black
        view.Dropper()->grab();                                    // paints it: the window is not on screen
        QCOMPARE(view.Dropper()->SampledColor(), QColor(255, 255, 255));
        QCOMPARE(screen.fake.grabs, grabs); // sampled from the picture, not the live screen
        // A grey sampled as it is on the screen: nothing lies over the picture to take back.
        screen.fake.cursor = QPoint(20, 20);
        view.Dropper()->grab();
        QCOMPARE(view.Dropper()->SampledColor(), QColor(80, 80, 80));
    }

    void dropperOtherWaysOut_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("right click") << false;
        QTest::newRow("escape") << true;
    }
    void dropperOtherWaysOut()
    {
        QFETCH(bool, escape);
        FakeScreen screen(Desktop(QGuiApplication::primaryScreen()->virtualGeometry().size()));
        screen.fake.cursor = QPoint(100, 100);
        QPointer<CaptureView> view = new CaptureView(nullptr);
        QSignalSpy chosen(view.data(), &CaptureView::colorSelect);
        view->show();
        view->Dropper()->repaint();
        if (escape)
            QTest::keyClick(view, Qt::Key_Escape);
        else
            QTest::mouseClick(view, Qt::RightButton, {}, QPoint(100, 100));
        QCOMPARE(chosen.count(), 0);
        DropDeferred();
        QVERIFY(view.isNull());
    }

    void dropperPlacementAndKeys()
    {
        FakeScreen screen(Desktop(QGuiApplication::primaryScreen()->virtualGeometry().size()));
        screen.fake.cursor = QPoint(200, 300);
        CaptureView view(nullptr);
        QCOMPARE(view.Dropper()->pos(), QPoint(220, 180)); // right of and above the pointer
        screen.fake.cursor = QPoint(200, 50);
        view.PlaceDropper();
        QCOMPARE(view.Dropper()->pos(), QPoint(220, 50)); // at the pointer's height near the top
        screen.fake.cursor = QPoint(view.width() - 50, 300);
        view.PlaceDropper();
        QCOMPARE(view.Dropper()->pos(), QPoint(view.width() - 150, 180)); // left of it near the right edge

        screen.fake.cursor = QPoint(200, 300);
        QTest::keyClick(&view, Qt::Key_Left);
        QCOMPARE(screen.fake.cursor, QPoint(199, 300));
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(screen.fake.cursor, QPoint(199, 301));
        QTest::keyClick(&view, Qt::Key_Right);
        QTest::keyClick(&view, Qt::Key_Up);
        QTest::keyClick(&view, Qt::Key_Up);
        QCOMPARE(screen.fake.cursor, QPoint(200, 299));
        QCOMPARE(view.Dropper()->pos(), QPoint(220, 179)); // the magnifier follows
    }

    void pickerEyedropper()
    {
        // A session without grab rights gets a message, no window.
        FakeScreen none{QImage()};
        ColorPicker picker(nullptr);
        {
            ScriptedModalAnswers answers;
            answers.Answer(2);
            QTest::mouseClick(picker.DropperButton(), Qt::LeftButton);
            QCOMPARE(answers.Asked().size(), 1);
            QVERIFY(answers.Asked().first().text.contains("screen"));
        }
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(none.fake.grabs, 0);

        // With a screen the window opens modally and its choice reaches the picker.
        none.fake.desktop = Desktop(QGuiApplication::primaryScreen()->virtualGeometry().size());
        none.fake.cursor = QPoint(100, 100);
        picker.SetColor(QColor(1, 2, 3));
        QTest::mouseClick(picker.DropperButton(), Qt::LeftButton);
        auto* view = qobject_cast<CaptureView*>(QApplication::activeModalWidget());
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->Dropper()->repaint();
        QCOMPARE(view->Dropper()->SampledColor(), QColor(0, 0, 0));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(picker.GetColor().rgb() & RGB_MASK, 0u);
        DropDeferred();
    }
};

QTEST_MAIN(TestColourPicker)
#include "tst_colour_picker.moc"
