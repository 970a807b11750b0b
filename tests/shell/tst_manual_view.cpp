// The user-manual viewer: the HEAD/GET rule against the stand-in server's entity tags, the cache
// written through QSaveFile, a real two-page PDF on screen from the pane's module, the view
// without that module, the size toggle and the mask.
#include "../app/DiagnosticsFixture.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"

#include "app/ARVELOConnect.h"
#include "common/DownloadHelper.h"
#include "common/ProcessPaths.h"
#include "device/ConstantTables.h"
#include "shell/ManualPane.h"
#include "shell/ManualView.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace diagtest;

namespace {
QByteArray MakePdf(int pages, const QString& label)
{
    QStringList titles;
    for (int i = 0; i < pages; ++i)
        titles << QString("%1 page %2").arg(label).arg(i + 1);
    return diagtest::MakePdf(titles);
}

QByteArray Tag(const QByteArray& body)
{
    return '"' + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex() + '"';
}

int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 60 && qAlpha(image.pixel(x, y)) > 0)
                ++dark;
    return dark;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestManualView : public QObject {
    Q_OBJECT

    Environment m_env;
    const QString m_remotePath = "manual/zentho.pdf";
    QString m_cacheDir;

    int Count(const QByteArray& method)
    {
        int n = 0;
        for (const makerserver::Request& r : m_env.Server().Requests())
            if (r.method == method && r.path == m_remotePath)
                ++n;
        return n;
    }

    // A viewer whose check has run to its end.
    ManualView* OpenChecked()
    {
        auto* view = new ManualView(0, QSize(800, 600), nullptr);
        QSignalSpy checked(view, &ManualView::manualChecked);
        if (!checked.wait(30000)) {
            delete view;
            return nullptr;
        }
        return view;
    }

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(m_env.Init({{"zentho", "Zentho", "thx", false}}));
        g_manualBaseUrl = m_env.Server().BaseUrl() + "manual/";
        m_cacheDir = g_appDataDir + "/manual";
    }
    void init()
    {
        m_env.Server().ClearRecords();
        m_env.Server().ClearBehaviours();
        QDir(m_cacheDir).removeRecursively();
        LogCapture::Clear();
    }
    void cleanupTestCase() { m_env.Shutdown(); }

    void headThenGetByTag_data()
    {
        QTest::addColumn<QByteArray>("cachedPdf"); // empty: no cached copy
        QTest::addColumn<QByteArray>("cachedTag"); // "server": the tag the server sends
        QTest::addColumn<QByteArray>("serverPdf");
        QTest::addColumn<QByteArray>("serverTag"); // "" computed, "-" none
        QTest::addColumn<int>("status");           // 0 normal
        QTest::addColumn<int>("gets");
        QTest::addColumn<QByteArray>("storedPdf"); // "<missing>" when none
        QTest::addColumn<QByteArray>("storedTag");
        QTest::addColumn<int>("pages");      // shown
        QTest::addColumn<bool>("lineShown"); // the "could not be loaded" line over the pane
        const QByteArray oldPdf = MakePdf(1, "old");
        const QByteArray newPdf = MakePdf(2, "new");
        QTest::newRow("equal tag: HEAD only") << oldPdf << QByteArray("server") << newPdf << QByteArray() << 0 << 0
                                              << oldPdf << Tag(newPdf) << 1 << false;
        QTest::newRow("no tag from the server: no GET") << oldPdf << QByteArray("\"old\"") << newPdf << QByteArray("-")
                                                        << 0 << 0 << oldPdf << QByteArray("\"old\"") << 1 << false;
        QTest::newRow("no cache, failed HEAD: GET")
            << QByteArray() << QByteArray() << newPdf << QByteArray() << 500 << 1 << QByteArray("<missing>")
            << QByteArray("<missing>") << 0 << true;
        QTest::newRow("cache, failed HEAD: no GET") << oldPdf << QByteArray("\"old\"") << newPdf << QByteArray() << 500
                                                    << 0 << oldPdf << QByteArray("\"old\"") << 1 << false;
        QTest::newRow("no cache: GET and store")
            << QByteArray() << QByteArray() << newPdf << QByteArray() << 0 << 1 << newPdf << Tag(newPdf) << 2 << false;
        QTest::newRow("new tag: replaced whole") << oldPdf << QByteArray("\"old\"") << newPdf << QByteArray() << 0 << 1
                                                 << newPdf << Tag(newPdf) << 2 << false;
        QTest::newRow("weak prefix differs") << oldPdf << QByteArray("W/\"abc\"") << newPdf << QByteArray("\"abc\"")
                                             << 0 << 1 << newPdf << QByteArray("\"abc\"") << 2 << false;
        QTest::newRow("empty body stores nothing")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 0 << 1 << QByteArray("<missing>")
            << QByteArray("<missing>") << 0 << true;
        QTest::newRow("empty body keeps the cache") << oldPdf << QByteArray("\"old\"") << QByteArray() << QByteArray()
                                                    << 0 << 1 << oldPdf << QByteArray("\"old\"") << 1 << false;
    }
    void headThenGetByTag()
    {
        QFETCH(QByteArray, cachedPdf);
        QFETCH(QByteArray, cachedTag);
        QFETCH(QByteArray, serverPdf);
        QFETCH(QByteArray, serverTag);
        QFETCH(int, status);
        QFETCH(QByteArray, storedTag);
        QVERIFY(WriteFile(m_env.ServerRoot() + "/" + m_remotePath, serverPdf));
        if (cachedTag == "server")
            cachedTag = Tag(serverPdf);
        if (!cachedPdf.isEmpty())
            QVERIFY(WriteFile(m_cacheDir + "/zentho.pdf", cachedPdf));
        if (!cachedTag.isEmpty())
            QVERIFY(WriteFile(m_cacheDir + "/zentho.etag", cachedTag + "\n"));
        makerserver::Behaviour b;
        b.status = status;
        b.etag = serverTag;
        m_env.Server().SetBehaviour(m_remotePath, b);

        std::unique_ptr<ManualView> view(OpenChecked());
        QVERIFY(view);
        QCOMPARE(view->PdfPath(), m_cacheDir + "/zentho.pdf");
        QCOMPARE(Count("HEAD"), 1);
        QTEST(Count("GET"), "gets");
        QTEST(ReadAll(view->PdfPath()), "storedPdf");
        if (storedTag != "<missing>" && cachedTag.isEmpty() == false && storedTag == cachedTag)
            storedTag += "\n"; // an untouched tag file keeps what it held
        QCOMPARE(ReadAll(view->EtagPath()), storedTag);
        QTEST(view->PageCount(), "pages");
        QTEST(!view->UnavailableLine()->isHidden(), "lineShown");
        if (!view->UnavailableLine()->isHidden())
            QVERIFY(view->UnavailableLine()->text().contains("could not be loaded"));
    }

    // A manual server that holds the connection: a pane without a manual says that it loads, and
    // once the transfer bound has passed (once, not again for a download) that it could not.
    void stalledServer_data()
    {
        QTest::addColumn<bool>("silent"); // nothing at all; otherwise the body stops
        QTest::addColumn<bool>("cached");
        QTest::addColumn<int>("gets");
        QTest::newRow("silent server, no copy") << true << false << 0;
        QTest::newRow("body stops, no copy") << false << false << 1;
        QTest::newRow("silent server, cached copy") << true << true << 0;
    }
    void stalledServer()
    {
        QFETCH(bool, silent);
        QFETCH(bool, cached);
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(1000);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        const QByteArray pdf = MakePdf(1, "x");
        QVERIFY(WriteFile(m_env.ServerRoot() + "/" + m_remotePath, pdf));
        if (cached)
            QVERIFY(WriteFile(m_cacheDir + "/zentho.pdf", pdf));
        makerserver::Behaviour hold;
        if (silent)
            hold.delayMs = 60000;
        else
            hold.pauseAfterBytes = 10;
        m_env.Server().SetBehaviour(m_remotePath, hold);
        auto view = std::make_unique<ManualView>(0, QSize(800, 600), nullptr);
        QSignalSpy checked(view.get(), &ManualView::manualChecked);
        QCOMPARE(view->UnavailableLine()->isHidden(), cached);
        if (!cached)
            QCOMPARE(view->UnavailableLine()->text(), QString("Loading the manual…"));
        QVERIFY(checked.wait(20000));
        QCOMPARE(Count("HEAD"), 1);
        QTEST(Count("GET"), "gets");
        QCOMPARE(view->PageCount(), cached ? 1 : 0);
        QCOMPARE(view->UnavailableLine()->isHidden(), cached);
        if (!cached)
            QVERIFY(view->UnavailableLine()->text().contains("could not be loaded"));
        QCOMPARE(ReadAll(m_cacheDir + "/zentho.pdf"), cached ? pdf : QByteArray("<missing>"));
        m_env.Server().Resume();
    }

    // The tag follows only a stored PDF: a PDF that cannot be written leaves the old tag.
    void unwritablePdfKeepsOldTag()
    {
        const QByteArray pdf = MakePdf(1, "x");
        QVERIFY(WriteFile(m_env.ServerRoot() + "/" + m_remotePath, pdf));
        QVERIFY(QDir().mkpath(m_cacheDir + "/zentho.pdf")); // a folder where the file should go
        QVERIFY(WriteFile(m_cacheDir + "/zentho.etag", "\"old\""));
        std::unique_ptr<ManualView> view(OpenChecked());
        QVERIFY(view);
        QCOMPARE(Count("GET"), 1);
        QCOMPARE(ReadAll(view->EtagPath()), QByteArray("\"old\""));
        QCOMPARE(view->PageCount(), 0);
        QVERIFY(!view->UnavailableLine()->isHidden());
    }

    // On a disk that takes no more the old PDF stays and is shown; a tag that cannot follow a new
    // PDF goes, so that it never vouches for another file.
    void fullDiskKeepsTheManual_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("newPdf");
        QTest::addColumn<QByteArray>("storedTag");
        QTest::newRow("the PDF") << "zentho.pdf" << 1 << false << QByteArray("\"old\"");
        QTest::newRow("the tag") << "zentho.etag" << 2 << true << QByteArray("<missing>");
    }
    void fullDiskKeepsTheManual()
    {
        QFETCH(QString, failing);
        QFETCH(bool, newPdf);
        const QByteArray oldPdf = MakePdf(1, "old");
        const QByteArray served = MakePdf(2, "new");
        QVERIFY(WriteFile(m_env.ServerRoot() + "/" + m_remotePath, served));
        QVERIFY(WriteFile(m_cacheDir + "/zentho.pdf", oldPdf));
        QVERIFY(WriteFile(m_cacheDir + "/zentho.etag", "\"old\""));
        // The reason is said.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Cannot write .*" + failing + ": No space left on device"));
        fulldisk::FailWritesOf(failing);
        std::unique_ptr<ManualView> view(OpenChecked());
        fulldisk::FailWritesOf(QString());
        QVERIFY(view);
        QCOMPARE(Count("GET"), 1);
        QCOMPARE(ReadAll(view->PdfPath()), newPdf ? served : oldPdf);
        QTEST(ReadAll(view->EtagPath()), "storedTag");
        QTEST(view->PageCount(), "pages");
        QCOMPARE(QDir(m_cacheDir).entryList(QDir::Files | QDir::Hidden).size(), newPdf ? 1 : 2);
    }

    void twoPagePdfRendersBothPages()
    {
        QVERIFY(WriteFile(m_env.ServerRoot() + "/" + m_remotePath, MakePdf(2, "new")));
        std::unique_ptr<ManualView> view(OpenChecked());
        QVERIFY(view);
        auto* pdfView = qobject_cast<QPdfView*>(view->PdfPane());
        QVERIFY(pdfView);
        QPdfDocument* doc = pdfView->document();
        QVERIFY(doc);
        QTRY_COMPARE(doc->status(), QPdfDocument::Status::Ready);
        QCOMPARE(doc->pageCount(), 2);
        QCOMPARE(view->PageCount(), 2);
        for (int page = 0; page < 2; ++page)
            QVERIFY2(DarkPixels(doc->render(page, QSize(210, 298))) > 500, qPrintable(QString::number(page)));
        QCOMPARE(pdfView->pageMode(), QPdfView::PageMode::MultiPage);
        QCOMPARE(pdfView->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        QCOMPARE(pdfView->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        view->resize(500, 1400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // Fitted to the width, both pages stand one under the other in a tall view.
        // Pages are rendered off the user-interface thread: wait until both have come.
        const auto half = [pdfView](int which) {
            const QImage shot = pdfView->grab().toImage();
            return DarkPixels(shot.copy(0, which * shot.height() / 2, shot.width(), shot.height() / 2));
        };
        QTRY_VERIFY_WITH_TIMEOUT(half(0) > 500 && half(1) > 500, 20000);
    }

    // A pane module that cannot be loaded, or lacks its entry point, leaves a view with no pane
    // and its line up from the start: over a cached copy the server still vouches for, no
    // download follows to put it up later. The check runs to its end as before.
    void withoutThePaneModule_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("logged");
        QTest::newRow("module missing") << "libno_such_module.so" << kCreateManualPaneSymbol
                                        << "libno_such_module.so not loaded";
        QTest::newRow("entry point missing") << kManualPaneModule << "no_such_entry_point"
                                             << "has no entry point no_such_entry_point";
    }
    void withoutThePaneModule()
    {
        QFETCH(QString, module);
        QFETCH(QString, symbol);
        QFETCH(QString, logged);
        const QByteArray pdf = MakePdf(1, "x");
        QVERIFY(WriteFile(m_env.ServerRoot() + "/" + m_remotePath, pdf));
        QVERIFY(WriteFile(m_cacheDir + "/zentho.pdf", pdf));
        QVERIFY(WriteFile(m_cacheDir + "/zentho.etag", Tag(pdf)));
        ManualPane::SetModule(module.toStdString(), symbol.toStdString());
        std::unique_ptr<ManualView> view(OpenChecked());
        ManualPane::SetModule(kManualPaneModule, kCreateManualPaneSymbol);
        QVERIFY(view);
        QCOMPARE(Count("GET"), 0);
        QVERIFY(!view->PdfPane());
        QCOMPARE(view->PageCount(), 0);
        QVERIFY(!view->UnavailableLine()->isHidden());
        QVERIFY(view->UnavailableLine()->text().contains("could not be loaded"));
        QCOMPARE(LogCapture::Count(logged), 1);
        view->resize(500, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QVERIFY(view->UnavailableLine()->isVisible());
    }

    void sizeToggleAndCentring()
    {
        std::unique_ptr<ARVELOConnect> shell(ARVELOConnect::CreateShell());
        ARVELOConnect& main = *shell;
        main.resize(1000, 700);
        main.move(0, 0);
        g_mainWindow = &main;
        QVERIFY(WriteFile(m_env.ServerRoot() + "/" + m_remotePath, MakePdf(1, "x")));
        std::unique_ptr<ManualView> view(OpenChecked());
        QVERIFY(view);
        view->resize(500, 400);
        auto* maxButton = view->findChild<QPushButton*>("maxButton");
        QVERIFY(maxButton);
        const QList<QSize> expected{QSize(1000, 700), QSize(960, 489), QSize(1000, 700)};
        for (const QSize& size : expected) {
            QTest::mouseClick(maxButton, Qt::LeftButton, {}, QPoint(1, 1));
            QCOMPARE(view->size(), size);
            QPoint pos = main.mapToGlobal(
                QPoint((main.width() - size.width()) / 2, (main.height() - size.height()) / 2));
            const QRect screen = view->screen()->geometry();
            if (!screen.contains(QRect(pos, size)))
                pos = QPoint(screen.width() / 2 - size.width() / 2, screen.height() / 2 - size.height() / 2);
            QCOMPARE(view->pos(), pos);
        }
        g_mainWindow = nullptr;
    }

    void maskAndCloseDialog()
    {
        QVERIFY(WriteFile(m_env.ServerRoot() + "/" + m_remotePath, MakePdf(1, "x")));
        QSignalSpy mask(DeviceMgr::Instance(), &DeviceMgr::ShowMask);
        QPointer<ManualView> view(OpenChecked());
        QVERIFY(view);
        QCOMPARE(mask.size(), 1);
        QCOMPARE(mask.first().first().toBool(), true);
        view->show();
        emit DeviceMgr::Instance()->CloseDialog();
        QTRY_VERIFY(view.isNull());
        QVERIFY(mask.size() >= 2);
        QCOMPARE(mask.last().first().toBool(), false);
    }

    void wholeButtonTakesClicks()
    {
        TransparentClickableBtn button;
        button.resize(35, 35);
        QSignalSpy clicks(&button, &QPushButton::clicked);
        for (const QPoint& p : {QPoint(0, 0), QPoint(34, 34), QPoint(17, 0)})
            QTest::mouseClick(&button, Qt::LeftButton, {}, p);
        QCOMPARE(clicks.size(), 3);
    }
};

QTEST_MAIN(TestManualView)
#include "tst_manual_view.moc"
