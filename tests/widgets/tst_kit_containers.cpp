#include "support/TestEnv.h"
#include "widgets/AttachSpacer.h"
#include "widgets/BkLabel.h"
#include "widgets/ImageView.h"
#include "widgets/ItemContainerView.h"
#include "widgets/MacroActionTableView.h"
#include "widgets/MaskLabel.h"
#include "widgets/ResizeNotifyQScrollArea.h"
#include "widgets/customWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString WriteImage(const QString& name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = testenv::SandboxDir() + "/" + name;
    image.save(path, "PNG");
    return path;
}

QWidget* Item(int width, int height)
{
    auto* item = new QWidget;
    item->setFixedSize(width, height);
    return item;
}

class GermanCatalogue : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QByteArray(context) == "ItemContainerView" && QByteArray(sourceText) == "No Device!")
            return "Kein Gerät!";
        return QString();
    }
    bool isEmpty() const override { return false; }
};

double Luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast ratio between a picture's most common colour (what the text stands on) and the
// colour furthest from it in brightness (the text's strokes).
double TextContrast(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), ground = it.key();
    const double g = Luminance(ground);
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double l = Luminance(it.key());
        best = std::max(best, (std::max(l, g) + 0.05) / (std::min(l, g) + 0.05));
    }
    return best;
}

// Collects warnings, to see that the style sheet parses.
QStringList* g_warnings = nullptr;
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The offscreen platform's own notices are not about the style sheet.
    if (g_warnings && type >= QtWarningMsg && !message.startsWith("This plugin does not support"))
        g_warnings->append(message);
}
} // namespace

class TestKitContainers : public QObject {
    Q_OBJECT
private slots:
    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("msg_bg") << "msg_bg" << QSize(1068, 486);
        QTest::newRow("msg_bg_warn") << "msg_bg_warn" << QSize(1068, 486);
        QTest::newRow("msg_warn") << "msg_warn" << QSize(50, 50);
        QTest::newRow("logo3") << "logo3" << QSize(266, 48);
        for (const char* name : {"msgbox_close", "msgbox_close_hover"})
            QTest::newRow(name) << name << QSize(22, 22);
        for (const char* look : {"normal", "focus", "warn"}) {
            const QString face = QString("msg_btn_%1").arg(look);
            QTest::newRow(qPrintable(face)) << face << QSize(514, 100);
            QTest::newRow(qPrintable(face + "_hover")) << face + "_hover" << QSize(514, 100);
        }
        for (const char* icon : {"msg_ok", "msg_cancel", "msg_delete", "msg_diagnosis", "msg_help", "msg_save"}) {
            QTest::newRow(icon) << icon << QSize(36, 36);
            QTest::newRow(qPrintable(QString(icon) + "_hover")) << QString(icon) + "_hover" << QSize(36, 36);
        }
    }
    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QPixmap picture(":/ARVELOConnect/" + name);
        QCOMPARE(picture.size(), size);
        // Drawn shapes on a transparent ground: some pixels clear, some solid.
        const QImage image = picture.toImage();
        bool clear = false, solid = false;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const int alpha = image.pixelColor(x, y).alpha();
                clear = clear || alpha == 0;
                solid = solid || alpha == 255;
            }
        QVERIFY(clear);
        QVERIFY(solid);
    }

    void styleSheetParses()
    {
        QFile file(":/ARVELOConnect/styles");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList warnings;
        g_warnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel("text"));
        layout->addWidget(new ItemContainerView(nullptr, false));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grab();
        qInstallMessageHandler(previous);
        g_warnings = nullptr;
        qApp->setStyleSheet(QString());
        QCOMPARE(warnings, QStringList());
    }

    // Qt's file dialog under the program's style sheet: every label, field and button shows its
    // text with enough contrast against what it stands on.
    void fileDialogTextIsReadable()
    {
        QFile file(":/ARVELOConnect/styles");
        QVERIFY(file.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
        const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        QTemporaryDir folder;
        QFile macro(folder.filePath("fast.mac"));
        QVERIFY(macro.open(QIODevice::WriteOnly));
        macro.close();
        QFileDialog dialog(nullptr, "Open File", folder.path(), "Text Files(*.mac)");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.resize(800, 500);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        name->setText("fast.mac"); // a field shows its text, and Open is enabled
        const QImage image = dialog.grab().toImage();
        QStringList checked;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            const bool texted = (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty())
                                || qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w)
                                || qobject_cast<QComboBox*>(w);
            if (!texted || !w->isVisibleTo(&dialog) || !w->isEnabled() || qobject_cast<QLineEdit*>(w->parentWidget()))
                continue;
            const QRect area(w->mapTo(&dialog, QPoint(0, 0)), w->size());
            const double contrast = TextContrast(image.copy(area.adjusted(3, 3, -3, -3)));
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QString("%1 %2: %3").arg(w->metaObject()->className(), w->objectName()).arg(contrast)));
            checked << w->objectName();
        }
        QVERIFY(checked.contains("fileNameLabel"));
        QVERIFY(checked.contains("fileNameEdit"));
        QVERIFY(checked.contains("fileTypeCombo"));
    }

    void imageViewSizing()
    {
        const QString path = WriteImage("wide.png", QSize(100, 50), Qt::red);
        ImageView view(nullptr, path);
        QCOMPARE(view.size(), QSize(50, 25));
        QCOMPARE(view.FitRect(), QRect(0, 0, 50, 25));
        view.setFixedSize(50, 50);
        view.UpdateFitRect(); // a hidden widget gets its resize event only when shown
        QCOMPARE(view.FitRect(), QRect(0, 12, 50, 25));
        QCOMPARE(view.DisplayPixmap().size(), QSize(100, 50));
        view.setFixedSize(100, 25);
        view.show();
        QCOMPARE(view.FitRect(), QRect(25, 0, 50, 25));
        // Painted in its fitted place, from a copy scaled once for that size.
        const QImage shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(50, 12).rgb(), QColor(Qt::red).rgb());
        QCOMPARE(shot.pixelColor(30, 2).rgb(), QColor(Qt::red).rgb());
        QVERIFY(shot.pixelColor(10, 12).rgb() != QColor(Qt::red).rgb());

        ImageView message(nullptr, ":/ARVELOConnect/msg_bg");
        QCOMPARE(message.size(), QSize(534, 243));
        ImageView missing(nullptr, testenv::SandboxDir() + "/none.png");
        QCOMPARE(missing.size(), QSize(0, 0));
    }

    // A picture is held at the size it is drawn, once for the views showing it, and not at all
    // once none does.
    void imageViewHoldsWhatItShowsWhileShown()
    {
        const qint64 base = ImageView::ShownBytes();
        {
            ImageView a(nullptr, ":/ARVELOConnect/surround_effect");
            ImageView b(nullptr, ":/ARVELOConnect/surround_effect");
            QVERIFY(!a.grab().isNull());
            b.grab();
            const QSize drawn = a.FitRect().size() * a.devicePixelRatioF();
            QCOMPARE(ImageView::ShownBytes(), base + qint64(drawn.width()) * drawn.height() * 4);
        }
        QCOMPARE(ImageView::ShownBytes(), base);
    }

    void imageViewKeepsPictureOnFailedLoad()
    {
        ImageView view(nullptr, WriteImage("red.png", QSize(40, 40), Qt::red));
        view.SetImage(testenv::SandboxDir() + "/missing.png");
        QCOMPARE(view.size(), QSize(20, 20));
        QCOMPARE(view.grab().toImage().pixelColor(10, 10), QColor(Qt::red));
        view.SetImage(WriteImage("blue.png", QSize(80, 20), Qt::blue));
        QCOMPARE(view.size(), QSize(20, 20));
        QCOMPARE(view.FitRect(), QRect(0, 7, 20, 5));
        QCOMPARE(view.grab().toImage().pixelColor(10, 9), QColor(Qt::blue));
    }

    // A picture file that is a FIFO, a link or far beyond any picture's size shows nothing and
    // holds up nothing: the previous picture stays.
    void imageViewRefusesPlantedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a link to a picture") << "link";
        QTest::newRow("a huge sparse file") << "huge";
    }
    void imageViewRefusesPlantedFiles()
    {
        QFETCH(QString, kind);
        const QString planted = testenv::SandboxDir() + "/planted.png";
        QFile::remove(planted);
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(planted).constData(), 0600), 0);
        else if (kind == "link")
            QVERIFY(QFile::link(WriteImage("linked.png", QSize(40, 40), Qt::blue), planted));
        else
            QVERIFY(QFile::copy(WriteImage("huge.png", QSize(40, 40), Qt::blue), planted)
                    && ::truncate(QFile::encodeName(planted).constData(), qint64(1) << 40) == 0);
        QElapsedTimer t;
        t.start();
        ImageView fresh(nullptr, planted);
        QCOMPARE(fresh.size(), QSize(0, 0));
        ImageView view(nullptr, WriteImage("red.png", QSize(40, 40), Qt::red));
        view.SetImage(planted);
        QCOMPARE(view.grab().toImage().pixelColor(10, 10), QColor(Qt::red));
        QVERIFY(t.elapsed() < 5000);
        QFile::remove(planted);
    }

    void wrapTable_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("four in two rows")
            << false << QList<int>{150, 150, 150, 150} << QList<QPoint>{{0, 0}, {180, 0}, {0, 130}, {180, 130}}
            << QSize(400, 230) << 690;
        QTest::newRow("three") << false << QList<int>{150, 150, 150} << QList<QPoint>{{0, 0}, {180, 0}, {0, 130}}
                               << QSize(400, 230) << 510;
        QTest::newRow("one") << false << QList<int>{150} << QList<QPoint>{{0, 0}} << QSize(400, 100) << 150;
        QTest::newRow("too wide in the middle") << false << QList<int>{150, 500, 150}
                                                << QList<QPoint>{{0, 0}, {0, 130}, {0, 260}} << QSize(400, 360) << 860;
        QTest::newRow("too wide first") << false << QList<int>{500, 150} << QList<QPoint>{{0, 0}, {0, 130}}
                                        << QSize(400, 230) << 680;
        QTest::newRow("one row") << true << QList<int>{150, 150, 150, 150}
                                 << QList<QPoint>{{0, 0}, {180, 0}, {360, 0}, {540, 0}} << QSize(690, 100) << 690;
    }
    void wrapTable()
    {
        QFETCH(bool, horizontal);
        QFETCH(QList<int>, widths);
        QFETCH(QList<QPoint>, positions);
        QFETCH(QSize, inner);
        QFETCH(int, contentWidth);
        ItemContainerView view(nullptr, horizontal);
        view.resize(400, 300);
        QList<QWidget*> items;
        for (int width : widths) {
            items << Item(width, 100);
            view.AddItem(items.last());
        }
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->pos(), positions[i]);
            QCOMPARE(items[i]->parentWidget(), view.widget());
        }
        QCOMPARE(view.widget()->size(), inner);
        QCOMPARE(view.ContentWidth(), contentWidth);
        QCOMPARE(view.ContentHeight(), inner.height());
    }

    void containerItems()
    {
        ItemContainerView view(nullptr, false);
        view.resize(400, 300);
        view.show();
        auto* empty = view.widget()->findChild<QLabel*>();
        QCOMPARE(empty->text(), QString("No Device!"));
        QVERIFY(empty->isVisible());
        QCOMPARE(view.widget()->size(), QSize(400, 300));

        QPointer<QWidget> first = Item(150, 100);
        view.AddItem(first);
        view.AddItem(Item(150, 100));
        QVERIFY(!empty->isVisible());
        view.RemoveItem(-1);
        view.RemoveItem(2);
        QCOMPARE(view.ItemCount(), 2);
        view.RemoveItem(0);
        QCOMPARE(view.ItemCount(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());

        view.ClearItems();
        QCOMPARE(view.ItemCount(), 0);
        QVERIFY(!empty->isVisible()); // only after the next relayout
        view.Relayout();
        QVERIFY(empty->isVisible());
    }

    void emptyTextFollowsLanguage()
    {
        ItemContainerView plain(nullptr, false);
        ItemContainerView custom(nullptr, false);
        custom.SetEmptyText("No profile");
        GermanCatalogue german;
        QCoreApplication::installTranslator(&german);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QString plainText = plain.widget()->findChild<QLabel*>()->text();
        const QString customText = custom.widget()->findChild<QLabel*>()->text();
        QCoreApplication::removeTranslator(&german);
        QCOMPARE(plainText, QString("Kein Gerät!"));
        QCOMPARE(customText, QString("No profile"));
    }

    void adjustSize()
    {
        ItemContainerView view(nullptr, false);
        view.resize(900, 300);
        view.AdjustWidth(800);
        QCOMPARE(view.width(), 800);
        view.AdjustHeight(500);
        QCOMPARE(view.height(), 60);
        view.AddItem(Item(235, 100));
        view.AddItem(Item(235, 100));
        view.AdjustWidth(800);
        QCOMPARE(view.width(), 500);
        view.AdjustHeight(500);
        QCOMPARE(view.height(), 100);
        view.AdjustHeight(80);
        QCOMPARE(view.height(), 80);

        // A window shorter or narrower than the room kept around the list.
        QTest::failOnWarning(QRegularExpression("Negative size"));
        view.AdjustHeight(-80);
        QCOMPARE(view.height(), 0);
        view.AdjustWidth(-40);
        QCOMPARE(view.width(), 0);
        view.ClearItems();
        view.AdjustWidth(-40);
        view.AdjustHeight(-80);
        view.Relayout();
        QCOMPARE(view.size(), QSize(0, 0));
    }

    void wheelRule_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("only horizontal bar") << QSize(1000, 100) << false << -120 << 120 << 0;
        QTest::newRow("both bars") << QSize(1000, 1000) << false << -120 << 0 << 120;
        QTest::newRow("both bars with Shift") << QSize(1000, 1000) << true << -240 << 240 << 0;
        QTest::newRow("clamped at the start") << QSize(1000, 100) << false << 120 << 0 << 0;
        QTest::newRow("clamped at the end") << QSize(1000, 100) << false << -12000 << 800 << 0;
    }
    void wheelRule()
    {
        QFETCH(QSize, content);
        QFETCH(bool, shift);
        QFETCH(int, delta);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        ResizeNotifyQScrollArea area(nullptr);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* inner = new QWidget;
        inner->setFixedSize(content);
        area.setWidget(inner);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QWheelEvent wheel(QPointF(50, 50), area.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area.viewport(), &wheel);
        QCOMPARE(area.horizontalScrollBar()->value(), horizontal);
        QCOMPARE(area.verticalScrollBar()->value(), vertical);
    }

    void resizeSignals()
    {
        ResizeNotifyQScrollArea area(nullptr);
        QSignalSpy areaSpy(&area, &ResizeNotifyQScrollArea::sizeChanged);
        customWidget widget(nullptr);
        QSignalSpy widgetSpy(&widget, &customWidget::resized);
        area.resize(100, 100);
        widget.resize(100, 100);
        widget.show();
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const int areaCount = areaSpy.count(), widgetCount = widgetSpy.count();
        QVERIFY(areaCount >= 1);
        QVERIFY(widgetCount >= 1);
        area.resize(150, 120);
        widget.resize(150, 120);
        QCOMPARE(areaSpy.count(), areaCount + 1);
        QCOMPARE(widgetSpy.count(), widgetCount + 1);
    }

    void attachSpacerCollapses()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* option = new QLabel("option");
        option->setFixedHeight(30);
        auto* next = new QLabel("next");
        next->setFixedHeight(30);
        layout->addWidget(option);
        layout->addItem(AttachSpacer::CreateVertical(option, layout, 20));
        layout->addWidget(next);
        layout->addStretch();
        page.resize(200, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(next->y(), 50);
        option->hide();
        QTRY_COMPARE(next->y(), 0);
        option->show();
        QTRY_COMPARE(next->y(), 50);

        // The widget goes while its spacer still sits in the layout: the spacer leaves too.
        delete option;
        QCOMPARE(layout->count(), 2);
        QTRY_COMPARE(next->y(), 0);
    }

    void attachSpacerSizes_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        QTest::newRow("fixed") << int(QSizePolicy::Fixed) << QSize(5, 1) << QSize(5, 1);
        QTest::newRow("preferred") << int(QSizePolicy::Preferred) << QSize(0, 0) << QSize(524287, 524287);
        QTest::newRow("minimum") << int(QSizePolicy::Minimum) << QSize(5, 1) << QSize(524287, 524287);
        QTest::newRow("maximum") << int(QSizePolicy::Maximum) << QSize(0, 0) << QSize(5, 1);
    }
    void attachSpacerSizes()
    {
        QFETCH(int, policy);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        QWidget attached;
        const auto p = QSizePolicy::Policy(policy);
        auto* spacer = new AttachSpacer(&attached, nullptr, 5, 1, p, p);
        QCOMPARE(spacer->sizeHint(), QSize(5, 1));
        QCOMPARE(spacer->minimumSize(), minimum);
        QCOMPARE(spacer->maximumSize(), maximum);
        QVERIFY(spacer->isEmpty());
    }

    void nineSlice()
    {
        const QList<BkLabel::Piece> pieces = BkLabel::NineSlice(QSize(1068, 486), QRect(0, 0, 534, 243),
                                                                QMargins(50, 50, 50, 50));
        const QList<QPair<QRect, QRect>> expected{
            {{0, 0, 50, 50}, {0, 0, 50, 50}},         {{1018, 0, 50, 50}, {484, 0, 50, 50}},
            {{0, 436, 50, 50}, {0, 193, 50, 50}},     {{1018, 436, 50, 50}, {484, 193, 50, 50}},
            {{50, 0, 968, 50}, {50, 0, 434, 50}},     {{50, 436, 968, 50}, {50, 193, 434, 50}},
            {{0, 50, 50, 386}, {0, 50, 50, 143}},     {{1018, 50, 50, 386}, {484, 50, 50, 143}},
            {{50, 50, 968, 386}, {50, 50, 434, 143}},
        };
        QCOMPARE(pieces.size(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(pieces[i].source, expected[i].first);
            QCOMPARE(pieces[i].target, expected[i].second);
        }
        // At 100 x 100 only the corners have room.
        const QList<BkLabel::Piece> small = BkLabel::NineSlice(QSize(1068, 486), QRect(0, 0, 100, 100),
                                                               QMargins(50, 50, 50, 50));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(small[i].target.isEmpty(), i >= 4);
        QVERIFY(BkLabel::NineSlice(QSize(), QRect(0, 0, 10, 10), QMargins()).isEmpty());
        QVERIFY(BkLabel::NineSlice(QSize(10, 10), QRect(), QMargins()).isEmpty());
    }

    void nineSliceKeepsCorners()
    {
        BkLabel label(nullptr, QStringLiteral(":/ARVELOConnect/msg_bg"));
        label.resize(534, 243);
        const QImage shown = label.grab().toImage();
        const QImage picture = QPixmap(":/ARVELOConnect/msg_bg").toImage();
        QCOMPARE(shown.pixelColor(40, 40), picture.pixelColor(40, 40));
        QCOMPARE(shown.pixelColor(534 - 41, 243 - 41), picture.pixelColor(1068 - 41, 486 - 41));
    }

    void maskClicks_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("emitted");
        QTest::newRow("left") << int(Qt::LeftButton) << 1;
        QTest::newRow("right") << int(Qt::RightButton) << 0;
        QTest::newRow("middle") << int(Qt::MiddleButton) << 0;
    }
    void maskClicks()
    {
        QFETCH(int, button);
        QFETCH(int, emitted);
        QWidget window;
        auto* mask = new MaskLabel(&window);
        QCOMPARE(mask->cursor().shape(), Qt::PointingHandCursor);
        mask->setGeometry(0, 0, 100, 100);
        window.show();
        QSignalSpy spy(mask, &MaskLabel::ShowMask);
        QTest::mousePress(mask, Qt::MouseButton(button), {}, QPoint(10, 10));
        QCOMPARE(spy.count(), emitted);
        if (emitted)
            QCOMPARE(spy.first().first().toBool(), false);
        QVERIFY(mask->isVisible());
    }

    void selectedRowStaysInView_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("none") << "none" << false;
        QTest::newRow("single cells") << "cells" << false;
        QTest::newRow("a row") << "row" << true;
    }
    void selectedRowStaysInView()
    {
        QFETCH(QString, selection);
        QFETCH(bool, scrolls);
        QStandardItemModel model(100, 2);
        MacroActionTableView view(nullptr);
        view.setModel(&model);
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        if (selection == "row")
            view.selectRow(60);
        else if (selection == "cells")
            view.selectionModel()->select(model.index(60, 0), QItemSelectionModel::Select);
        view.verticalScrollBar()->setValue(0);
        view.resize(300, 200);
        const QRect row = view.visualRect(model.index(60, 0));
        QCOMPARE(view.viewport()->rect().contains(row), scrolls);
    }
};

QTEST_MAIN(TestKitContainers)
#include "tst_kit_containers.moc"
