#include "widgets/AutoWidthDoubleSpinBox.h"
#include "widgets/HorizontalParamControl.h"
#include "widgets/MainSliderParamControl.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {
std::unique_ptr<LabelParamControlBase> MakeControl(bool main)
{
    if (main)
        return std::make_unique<MainSliderParamControl>(nullptr);
    return std::make_unique<HorizontalParamControl>(nullptr);
}

// A user's drag of the slider: press, steps, release.
void Drag(QSlider* slider, std::initializer_list<int> steps)
{
    slider->setSliderDown(true);
    for (int step : steps)
        slider->setValue(step);
    slider->setSliderDown(false);
}

class ExposedSpinBox : public AutoWidthDoubleSpinBox {
public:
    using AutoWidthDoubleSpinBox::AutoWidthDoubleSpinBox;
    using AutoWidthDoubleSpinBox::lineEdit;
};
} // namespace

class TestParamControls : public QObject {
    Q_OBJECT
private slots:
    void kinds_data()
    {
        QTest::addColumn<bool>("main");
        QTest::newRow("horizontal") << false;
        QTest::newRow("main slider") << true;
    }

    void silentSetValue_data() { kinds_data(); }
    void silentSetValue()
    {
        QFETCH(bool, main);
        auto control = MakeControl(main);
        control->SetRange(0, 10, 0.1f, 1);
        QSignalSpy reported(control.get(), &LabelParamControlBase::paramValueChanged);
        control->SetValue(5.0f);
        QCOMPARE(control->GetValue(), 5.0f);
        QCOMPARE(control->SpinBox()->text(), QStringLiteral("5.0"));
        QCOMPARE(control->Slider()->value(), 50);
        QCOMPARE(reported.count(), 0);
        // Not a whole number of steps: the slider stands at the step below.
        control->SetValue(0.35f);
        QCOMPARE(control->Slider()->value(), 3);
        QCOMPARE(reported.count(), 0);
    }

    void everyGainStepMapsToItsSliderPosition_data() { kinds_data(); }
    void everyGainStepMapsToItsSliderPosition()
    {
        QFETCH(bool, main);
        auto control = MakeControl(main);
        control->SetRange(-12, 12, 0.1f, 1);
        QCOMPARE(control->Slider()->minimum(), -120);
        QCOMPARE(control->Slider()->maximum(), 120);
        for (int k = -120; k <= 120; ++k) {
            // The gain as a page holds it, however it was computed.
            for (float gain : {float(k) / 10.0f, float(k * 0.1), float(k) * 0.1f}) {
                control->SetValue(gain);
                QVERIFY2(control->Slider()->value() == k, qPrintable(QString::number(double(gain), 'g', 9)));
            }
        }
    }

    void sliderReportsAtRelease_data() { kinds_data(); }
    void sliderReportsAtRelease()
    {
        QFETCH(bool, main);
        auto control = MakeControl(main);
        control->SetRange(-12, 12, 0.1f, 1);
        QSignalSpy reported(control.get(), &LabelParamControlBase::paramValueChanged);

        Drag(control->Slider(), {10, 20, 25});
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.last().at(0).toFloat(), 2.5f);
        QCOMPARE(control->SpinBox()->value(), 2.5);

        // Away and back to the value of the previous release: nothing to report.
        Drag(control->Slider(), {40, 25});
        QCOMPARE(reported.count(), 1);

        // The spin box reports at once, even the value of the last release ...
        control->SpinBox()->setValue(3.0);
        QCOMPARE(reported.count(), 2);
        QCOMPARE(control->Slider()->value(), 30);
        control->SpinBox()->setValue(2.5);
        QCOMPARE(reported.count(), 3);
        QCOMPARE(reported.last().at(0).toFloat(), 2.5f);
        // ... and a later release at that same value does not repeat it.
        Drag(control->Slider(), {30, 25});
        QCOMPARE(reported.count(), 3);
    }

    void releaseAfterProgramWrite_data() { kinds_data(); }
    void releaseAfterProgramWrite()
    {
        QFETCH(bool, main);
        auto control = MakeControl(main);
        control->SetRange(-12, 12, 0.1f, 1);
        QSignalSpy reported(control.get(), &LabelParamControlBase::paramValueChanged);
        // The device holds 5 now; a drag back to 0 must reach it.
        control->SetValue(5.0f);
        Drag(control->Slider(), {30, 0});
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.last().at(0).toFloat(), 0.0f);
        // A drag that ends where the program put the value reports nothing.
        control->SetValue(-3.0f);
        Drag(control->Slider(), {-50, -30});
        QCOMPARE(reported.count(), 1);
    }

    void titleAndHint()
    {
        MainSliderParamControl control(nullptr);
        control.SetTitle("Overall gain");
        QCOMPARE(control.TitleLabel()->text(), QStringLiteral("Overall gain"));
        control.SetHintText("0.00+1.5=1.50", "color:#707070 ;font:14px;");
        QCOMPARE(control.HintLabel()->text(), QStringLiteral("0.00+1.5=1.50"));
        QCOMPARE(control.HintLabel()->styleSheet(), QStringLiteral("color:#707070 ;font:14px;"));
        QCOMPARE(control.SpinBox()->height(), 32);
        QCOMPARE(control.Slider()->width(), 308);
    }

    void spinBoxFitsItsText()
    {
        ExposedSpinBox narrow(nullptr);
        ExposedSpinBox wide(nullptr);
        for (ExposedSpinBox* box : {&narrow, &wide}) {
            box->setRange(0, 20000);
            box->setDecimals(0);
        }
        narrow.setValue(32);
        wide.setValue(16000);
        QVERIFY(wide.width() > narrow.width());
        QCOMPARE(wide.width(), wide.sizeHint().width());

        const int floor = QFontMetrics(narrow.font()).horizontalAdvance(QStringLiteral("0.0")) + 20;
        narrow.lineEdit()->clear();
        QCOMPARE(narrow.sizeHint().width(), floor);
    }
};

QTEST_MAIN(TestParamControls)
#include "tst_param_controls.moc"
