// The update download dialog: layout facts, the speed text and its tick.
#include "common/ProcessPaths.h"
#include "shell/DownloadView.h"
#include "support/TestEnv.h"
#include "widgets/ACProgressBar.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

class TestDownloadView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testenv::InitPathsInSandbox(); }

    void speedText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0Byte/s";
        QTest::newRow("1024 stays in bytes") << qint64(1024) << "1024Byte/s";
        QTest::newRow("1025") << qint64(1025) << "1KB/s";
        QTest::newRow("just under 2 KiB") << qint64(2047) << "1KB/s";
        QTest::newRow("1 MiB stays in KB") << qint64(1024 * 1024) << "1024KB/s";
        QTest::newRow("3 MiB") << qint64(3 * 1024 * 1024) << "3MB/s";
        QTest::newRow("5 GiB and more") << qint64(5) * 1024 * 1024 * 1024 + 7 << "5GB/s";
        QTest::newRow("no unit above GB") << qint64(3000) * 1024 * 1024 * 1024 << "3000GB/s";
    }
    void speedText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(DownloadView::SpeedText(bytes), text);
    }

    void built()
    {
        auto* view = new DownloadView(nullptr);
        QCOMPARE(view->size(), QSize(534, 243));
        QVERIFY(view->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(view->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(view->ProgressBar()->minimum(), 0);
        QCOMPARE(view->ProgressBar()->maximum(), 100);
        QCOMPARE(view->ProgressBar()->value(), 0);
        QCOMPARE(view->ProgressBar()->size(), QSize(400, 20));
        QVERIFY(!view->ProgressBar()->isTextVisible());
        QCOMPARE(view->StatusLabel()->text(), QString("Preparing to update"));
        QCOMPARE(view->SpeedLabel()->text(), QString(" "));
        QCOMPARE(view->SpeedTimer()->interval(), DownloadView::kSpeedTickMs);
        QCOMPARE(DownloadView::kSpeedTickMs, 1000);
        QVERIFY(view->SpeedTimer()->isActive());
        auto* close = view->findChild<QPushButton*>("closeButton");
        QVERIFY(close);
        QCOMPARE(close->geometry(), QRect(507, 15, 11, 11));
        view->SetStatusText("Downloading");
        QCOMPARE(view->StatusLabel()->text(), QString("Downloading"));

        // The close button ends the dialog with 0 and the dialog deletes itself.
        view->show();
        QPointer<DownloadView> guard = view;
        QSignalSpy finished(view, &QDialog::finished);
        close->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 0);
        QTRY_VERIFY(guard.isNull());
    }

    void packageLink()
    {
        g_settings->setValue("InstallerDownloadPage", "https://downloads.example.com/full");
        DownloadView view(nullptr);
        view.setAttribute(Qt::WA_DeleteOnClose, false);
        auto* link = view.findChild<QLabel*>("packageLink");
        QVERIFY(link);
        QCOMPARE(link->text(), QString("<a style='color:#FF1E3F;' href=\"https://downloads.example.com/full\">"
                                       "installation package"));
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("https", &recorder, "Open");
        emit link->linkActivated("https://downloads.example.com/full");
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(recorder.opened, QList<QUrl>({QUrl("https://downloads.example.com/full")}));
        g_settings->remove("InstallerDownloadPage");
    }

    void speedTicks()
    {
        DownloadView view(nullptr);
        view.setAttribute(Qt::WA_DeleteOnClose, false);
        view.SpeedTimer()->stop(); // the test ticks by hand

        // The first report counts no bytes; later ones add their difference.
        view.SetProgress(5, 50000);
        view.UpdateSpeed();
        QCOMPARE(view.SpeedLabel()->text(), QString("0Byte/s"));
        view.SetProgress(6, 50000 + 600);
        view.SetProgress(7, 50000 + 1025);
        QCOMPARE(view.ProgressBar()->value(), 7);
        view.UpdateSpeed();
        QCOMPARE(view.SpeedLabel()->text(), QString("1KB/s"));
        // A tick without reports shows nothing received.
        view.UpdateSpeed();
        QCOMPARE(view.SpeedLabel()->text(), QString("0Byte/s"));
        view.SetProgress(50, 50000 + 1025 + 3 * 1024 * 1024);
        view.UpdateSpeed();
        QCOMPARE(view.SpeedLabel()->text(), QString("3MB/s"));

        // At 100 the text freezes.
        view.SetProgress(100, 50000 + 1025 + 4 * 1024 * 1024);
        view.UpdateSpeed();
        QCOMPARE(view.SpeedLabel()->text(), QString("3MB/s"));
        view.SetProgress(100, 50000 + 1025 + 9 * 1024 * 1024);
        view.UpdateSpeed();
        QCOMPARE(view.SpeedLabel()->text(), QString("3MB/s"));
    }

    void timerDrivesTheText()
    {
        DownloadView view(nullptr);
        view.setAttribute(Qt::WA_DeleteOnClose, false);
        view.SetProgress(1, 0);
        view.SetProgress(2, 1024);
        view.SpeedTimer()->setInterval(20); // the shipped second, shortened
        QSignalSpy tick(view.SpeedTimer(), &QTimer::timeout);
        QVERIFY(tick.wait(5000));
        QCOMPARE(view.SpeedLabel()->text(), QString("1024Byte/s"));
    }
};

QTEST_MAIN(TestDownloadView)
#include "tst_download_view.moc"
