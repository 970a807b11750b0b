// Renders the diagnostics dialog (plain and with the THX collector), the feedback form and the
// manual viewer as PNG files, to look at. Usage: diagnostics_screens <output folder>
#include "DiagnosticsFixture.h"
#include "tests/support/ScreenSetup.h"

#include "app/ARVELOConnect.h"
#include "app/DiagnosisDlg.h"
#include "app/FeedBackDlg.h"
#include "app/SettingView.h"
#include "common/ProcessPaths.h"
#include "device/ConstantTables.h"
#include "shell/ManualView.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalAnswerHook.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>

#include <cstdio>
#include <memory>
#include <utility>

namespace {
QString g_outDir;
QStringList g_failures;

bool LooksDrawn(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size() > 20;
}

void Save(const QString& name, QWidget* w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        g_failures << name + ": window not exposed";
    QTest::qWait(200); // style sheets and pictures settle
    const QImage shot = w->grab().toImage();
    QImage scene(shot.size(), QImage::Format_ARGB32);
    scene.fill(QColor(0x11, 0x11, 0x11));
    QPainter painter(&scene);
    painter.drawImage(0, 0, shot);
    painter.end();
    const QString path = g_outDir + "/" + name + ".png";
    if (!scene.save(path))
        g_failures << name + ": cannot write " + path;
    if (!LooksDrawn(scene))
        g_failures << name + ": not drawn";
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_outDir = screens::SetUp(app, argc, argv, "diagnostics_screens");
    if (g_outDir.isEmpty())
        return 2;

    diagtest::Environment env;
    if (!env.Init({{"zentho_thx", "Zentho THX", "thx"}, {"ravosk_pro", "Ravosk Pro", "c_media"}})) {
        std::fprintf(stderr, "fixture devices did not come online\n");
        return 1;
    }

    // In both languages, as the program loads them (its catalogue, Qt's and the locale).
    for (const auto& [language, suffix] : {std::pair{1, ""}, std::pair{0, "_zh"}}) {
        LoadLanguage(language, language);
        const QString tag = QString::fromLatin1(suffix);
        {
            auto* dlg = new DiagnosisDlg(nullptr);
            Save("diagnosis_plain" + tag, dlg);
            delete dlg;
        }
        {
            // A picture in the first slot, then the THX device with the collector checked.
            QImage picture(120, 120, QImage::Format_ARGB32);
            picture.fill(QColor(0x0b, 0x9f, 0xa9));
            const QString picturePath = g_outDir + "/slot_picture.png";
            picture.save(picturePath);
            ScriptedModalAnswers answers;
            answers.AnswerText(picturePath);
            auto* dlg = new DiagnosisDlg(nullptr);
            auto boxes = dlg->findChildren<QComboBox*>("cb_common");
            boxes[0]->setCurrentIndex(boxes[0]->findData(0));
            boxes[1]->setCurrentIndex(0);
            dlg->findChild<QPlainTextEdit*>("description")->setPlainText("Crackling on the left side after waking up.");
            dlg->findChild<QLineEdit*>("contact")->setText("user@example.org");
            dlg->findChild<QPushButton*>("screenshotButton")->click();
            Save("diagnosis_thx" + tag, dlg);
            delete dlg;
        }
        {
            // A picture over 3 MiB said on the form's line; then, on a server that fails, the
            // form given back after the upload with the network error.
            const QString big = g_outDir + "/too_large.png";
            diagtest::WriteFile(big, diagtest::PictureBytes(DiagnosisDlg::kMaxImageBytes + 1));
            makerserver::Behaviour failing;
            failing.status = 500;
            env.Server().SetBehaviour("pc/feedback", failing);
            ScriptedModalAnswers answers;
            answers.AnswerText(big).Answer(2);
            auto* dlg = new DiagnosisDlg(nullptr);
            auto boxes = dlg->findChildren<QComboBox*>("cb_common");
            boxes[0]->setCurrentIndex(boxes[0]->findData(1));
            boxes[1]->setCurrentIndex(3);
            dlg->findChild<QPlainTextEdit*>("description")->setPlainText("The equaliser resets after a restart.");
            dlg->findChild<QLineEdit*>("contact")->setText("user@example.org");
            dlg->show();
            dlg->findChild<QPushButton*>("screenshotButton")->click();
            Save("diagnosis_refused_picture" + tag, dlg);
            dlg->findChild<QPushButton*>("actionButton")->click();
            if (!QTest::qWaitFor([&] { return answers.Pending() == 0; }, 30000))
                g_failures << "diagnosis_upload_failed: no upload result";
            Save("diagnosis_upload_failed" + tag, dlg);
            delete dlg;
            env.Server().ClearBehaviours();
            QFile::remove(big);
        }
        {
            auto* dlg = new FeedBackDlg(nullptr);
            dlg->findChild<QPlainTextEdit*>("feedbackText")->setPlainText("The equaliser resets after a restart.");
            Save("feedback" + tag, dlg);
            delete dlg;
        }
        {
            // The file dialog a screenshot is chosen with, over a folder with a file of each column.
            const QString folder = g_outDir + "/dialog_folder";
            QDir().mkpath(folder);
            diagtest::WriteFile(folder + "/settings_export.json", QByteArray(762, 'x'));
            diagtest::WriteFile(folder + "/screenshot.png", QByteArray(2048, 'x'));
            std::unique_ptr<QFileDialog> dialog(MakeFileDialog(nullptr, QStringLiteral("Select an image"), folder,
                                                               QString(), FileDialogKind::OpenFile));
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setViewMode(QFileDialog::Detail);
            dialog->show();
            QTest::qWait(600); // the folder is read off the user-interface thread
            Save("file_dialog" + tag, dialog.get());
        }
    }
    LoadLanguage(1, 1);
    {
        diagtest::WriteFile(env.ServerRoot() + "/manual/zentho_thx.pdf",
                            diagtest::MakePdf({"Zentho THX headset", "Pairing the dock"}));
        g_manualBaseUrl = env.Server().BaseUrl() + "manual/";
        auto* window = ARVELOConnect::CreateShell();
        window->setGeometry(40, 40, 1100, 680);
        g_mainWindow = window;
        auto* view = new ManualView(0, window->size(), nullptr);
        view->resize(960, 476);
        QSignalSpy checked(view, &ManualView::manualChecked);
        checked.wait(20000);
        if (view->PageCount() != 2)
            g_failures << "manual: PDF not loaded";
        view->show();
        QTest::qWait(600); // pages render off the user-interface thread
        Save("manual", view);
        delete view;
        g_mainWindow = nullptr;
        delete window;
    }
    env.Shutdown();
    Updater::Release();
    for (const QString& failure : g_failures)
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return g_failures.isEmpty() ? 0 : 1;
}
