#include "app/SettingView.h"

#include "app/ARVELOConnect.h"
#include "app/DiagnosisDlg.h"
#include "app/LatestVersionBox.h"
#include "common/Log.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"
#include "device/ConstantTables.h"
#include "shell/FeedbackForms.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ComboBoxWheelEventFilter.h"
#include "widgets/IconTipButton.h"
#include "widgets/OpenInBrowser.h"
#include "widgets/SvgIcon.h"
#include "widgets/TipCheckLabel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>

#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
int g_systemLanguageForTests = QLocale::AnyLanguage;

int RowOfLanguage(int language)
{
    for (size_t i = 0; i < g_uiLanguages.size(); ++i)
        if (g_uiLanguages[i].language == language)
            return static_cast<int>(i);
    return -1;
}

QTranslator& ProcessTranslator()
{
    // Never destroyed: it stays installed while the application object lives.
    static QTranslator* translator = new QTranslator;
    return *translator;
}

// Qt's own catalogue (file dialogs, standard buttons), beside the program's.
QTranslator& QtTranslator()
{
    static QTranslator* translator = new QTranslator;
    return *translator;
}

void LoadQtCatalogue(int language)
{
    QTranslator& translator = QtTranslator();
    QCoreApplication::removeTranslator(&translator);
    if (language != 0)
        return; // Qt's texts are English already
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator.load(QStringLiteral("qtbase_zh_CN"), folder))
        QCoreApplication::installTranslator(&translator);
    else
        LOG(WARNING) << "Cannot load Qt's translation qtbase_zh_CN from " << folder;
}

QLabel* RowLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color:#ffffff;font:18px;font-weight:500;"));
    return label;
}
} // namespace

void LoadLanguage(int rowIndex, int language)
{
    if (language == -1)
        language = g_settings->value(QStringLiteral("language_index"), -1).toInt();
    if (language == -1) {
        const int system = g_systemLanguageForTests != QLocale::AnyLanguage ? g_systemLanguageForTests
                                                                            : QLocale::system().language();
        language = system == QLocale::Chinese ? 0 : 1;
    }
    if (language < 0 || language > 1)
        return;
    if (rowIndex == -1)
        rowIndex = RowOfLanguage(language);
    if (rowIndex < 0 || rowIndex >= static_cast<int>(g_uiLanguages.size()))
        return;
    // Tried on a scratch translator first: a failed load would empty the one in force.
    const QString path = g_uiLanguages[rowIndex].translation;
    QTranslator probe;
    if (!probe.load(path, QString(), QString(), QString())) {
        LOG(ERROR) << "Cannot load the translation " << path;
        return;
    }
    QTranslator& translator = ProcessTranslator();
    if (!translator.load(path, QString(), QString(), QString()))
        return;
    g_settings->setValue(QStringLiteral("language_index"), language);
    // Dates, sizes and numbers (the file dialogs' columns among them) are written as the
    // interface's language writes them.
    QLocale::setDefault(language == 0 ? QLocale(QLocale::Chinese, QLocale::China)
                                      : QLocale(QLocale::English, QLocale::UnitedStates));
    LoadQtCatalogue(language);
    // Installing again sends the language-change event even when it is already installed.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::installTranslator(&translator);
}

void SetSystemLanguageForTests(int language) { g_systemLanguageForTests = language; }

SettingView::SettingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addSpacing(20);
    returnButton = new QPushButton(this);
    returnButton->setFixedSize(50, 50);
    returnButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/return);}"
                       "QPushButton:hover{border-image:url(:/ARVELOConnect/return_hover);}"
                       "QPushButton:pressed{border-image:url(:/ARVELOConnect/return_pressed);}"));
    titleRow->addWidget(returnButton);
    titleRow->addSpacing(50);
    titleLabel = new QLabel(this);
    titleLabel->setFixedHeight(90);
    titleLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:36px;font-weight:bold;"));
    titleRow->addWidget(titleLabel);
    titleRow->addStretch();
    page->addLayout(titleRow);

    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(
        QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #444444,stop:1 #666666);"));
    page->addWidget(rule);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(BuildSideColumn());
    auto* vrule = new QWidget(this);
    vrule->setFixedWidth(1);
    vrule->setStyleSheet(QStringLiteral("background:#444444;"));
    body->addWidget(vrule);

    auto* scroll = new QScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingContent"));
    content->setStyleSheet(QStringLiteral("QWidget#settingContent{background:transparent;}"));
    content->setMinimumHeight(1090);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(25, 40, 25, 60);
    column->setSpacing(28);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    body->addWidget(scroll, 1);
    page->addLayout(body, 1);

    // Language.
    languageLabel = RowLabel(content);
    languageCombo = new QComboBox(content);
    languageCombo->setObjectName(QStringLiteral("cb_common"));
    wheelFilter = new ComboBoxWheelEventFilter(this);
    languageCombo->installEventFilter(wheelFilter);
    if (QWidget* popup = languageCombo->view()->window()) {
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
    }
    languageCombo->setFixedSize(340, 50);
    languageCombo->setStyleSheet(QStringLiteral(
        "QComboBox#cb_common{background:#232529;border:1px solid #3A3D42;border-radius:8px;color:#ffffff;"
        "font:16px;padding-left:16px;}"
        "QComboBox#cb_common::drop-down{border:none;width:36px;}"
        "QComboBox#cb_common QAbstractItemView{background:#232529;color:#ffffff;border:1px solid #3A3D42;"
        "selection-background-color:#2E3238;outline:0px;}"));
    for (const UiLanguage& row : g_uiLanguages)
        languageCombo->addItem(row.name, row.language);
    const int firstRow = RowOfLanguage(g_settings->value(QStringLiteral("language_index"), 0).toInt());
    if (firstRow >= 0 && firstRow <= 1)
        languageCombo->setCurrentIndex(firstRow);
    connect(languageCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { LoadLanguage(index, languageCombo->itemData(index).toInt()); });

    autoRunSwitch = BuildSwitch();
    autoRunSwitch->GetCheckBox()->setChecked(g_settings->value(QStringLiteral("IsAutoRun"), false).toBool());
    connect(autoRunSwitch->GetCheckBox(), &QCheckBox::stateChanged, this, [](int state) {
        const bool checked = state != Qt::Unchecked;
        g_settings->setValue(QStringLiteral("IsAutoRun"), checked);
        QString command = QStringLiteral("\"") + QCoreApplication::applicationFilePath()
                          + QStringLiteral("\" -startup");
        command.replace(QLatin1Char('/'), QLatin1Char('\\'));
        SetAutoRun(checked, QStringLiteral("ARVELOConnect"), command);
    });

    logSwitch = BuildSwitch();
    connect(logSwitch->GetCheckBox(), &QCheckBox::stateChanged, this,
            [](int state) { SetLogLevelEnabled(kLogInfo, state != Qt::Unchecked); });

    updateTipSwitch = BuildSwitch();
    {
        const QSignalBlocker block(updateTipSwitch->GetCheckBox());
        updateTipSwitch->GetCheckBox()->setChecked(g_settings->value(QStringLiteral("UpdateTip"), false).toBool());
    }
    connect(updateTipSwitch->GetCheckBox(), &QCheckBox::stateChanged, this, [this](int state) {
        const bool checked = state != Qt::Unchecked;
        g_settings->setValue(QStringLiteral("UpdateTip"), checked);
        emit needUpdateTip(checked);
    });

    Updater* updater = Updater::Instance();
    connect(updater, &Updater::newVersionCheckFinished, this, &SettingView::OnVersionCheckFinished);
    connect(updater, &Updater::newVersionCheckFailed, this, &SettingView::OnVersionCheckFailed);
    connect(updater, &Updater::newVersionCheckStarted, this, &SettingView::ShowCheckWaiting);

    checkUpdateButton = BuildButton();
    feedbackButton = BuildButton();
    licenseButton = BuildButton();
    connect(returnButton, &QPushButton::clicked, this, &SettingView::hideSelf);
    connect(checkUpdateButton, &QPushButton::clicked, this, [] { Updater::Instance()->CheckNewVersion(true); });
    connect(feedbackButton, &QPushButton::clicked, this, &SettingView::ShowDiagnosisDialog);
    connect(licenseButton, &QPushButton::clicked, this,
            [] { OpenInBrowser(QUrl(Updater::Instance()->GetServerUrl() + QLatin1String(endpoints::kLicense))); });

    versionTitle = RowLabel(content);
    runningVersionLabel = new QLabel(content);
    runningVersionLabel->setStyleSheet(QStringLiteral("color:#666666;font:14px;font-weight:500;"));
    auto* versionBlock = new QWidget(content);
    auto* versionColumn = new QVBoxLayout(versionBlock);
    versionColumn->setContentsMargins(0, 0, 0, 0);
    versionColumn->setSpacing(4);
    versionColumn->addWidget(versionTitle);
    versionColumn->addWidget(runningVersionLabel);
    feedbackLabel = RowLabel(content);
    licenseLabel = RowLabel(content);

    column->addWidget(BuildPanel({BuildRow(QStringLiteral("icon_lan"), languageLabel, languageCombo)}));
    column->addWidget(BuildPanel({BuildRow(QStringLiteral("icon_startup"), autoRunSwitch, nullptr),
                                  BuildRow(QStringLiteral("icon_log_switch"), logSwitch, nullptr)}));
    column->addWidget(BuildPanel({BuildRow(QStringLiteral("icon_update"), versionBlock, checkUpdateButton),
                                  BuildRow(QStringLiteral("icon_update_tip_switch"), updateTipSwitch, nullptr),
                                  BuildRow(QStringLiteral("icon_feedback"), feedbackLabel, feedbackButton),
                                  BuildRow(QStringLiteral("icon_license"), licenseLabel, licenseButton)}));
    column->addStretch();
    footerLabel = new QLabel(content);
    footerLabel->setAlignment(Qt::AlignCenter);
    footerLabel->setStyleSheet(QStringLiteral("color:#5EFFFFFF;font:18px;font-weight:500;"));
    column->addWidget(footerLabel);

    RetranslateUI();
}

QWidget* SettingView::BuildSideColumn()
{
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(20, 25, 20, 0);
    auto* tile = new QWidget(side);
    tile->setObjectName(QStringLiteral("sideTab"));
    tile->setFixedSize(224, 54);
    tile->setStyleSheet(QStringLiteral("QWidget#sideTab{background:#252728;border-radius:10px;}"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(24, 0, 0, 0);
    row->setSpacing(12);
    auto* icon = new QLabel(tile);
    icon->setPixmap(QPixmap(QStringLiteral(":/ARVELOConnect/setting_general")));
    row->addWidget(icon);
    sideTabLabel = new QLabel(tile);
    sideTabLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:20px;font-weight:500;background:transparent;"));
    row->addWidget(sideTabLabel);
    row->addStretch();
    layout->addWidget(tile);
    layout->addStretch();
    return side;
}

QWidget* SettingView::BuildPanel(const QList<QWidget*>& rows)
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("settingPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#settingPanel{background:#191A1C;border-radius:12px;}"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* holder = new QWidget(panel);
            auto* margins = new QHBoxLayout(holder);
            margins->setContentsMargins(28, 0, 28, 0);
            auto* separator = new QWidget(holder);
            separator->setFixedHeight(1);
            separator->setStyleSheet(QStringLiteral("background:#27272A;"));
            margins->addWidget(separator);
            layout->addWidget(holder);
        }
        layout->addWidget(rows[i]);
    }
    return panel;
}

QWidget* SettingView::BuildRow(const QString& icon, QWidget* middle, QWidget* right)
{
    auto* row = new QWidget;
    row->setFixedHeight(106);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(28, 0, 28, 0);
    layout->setSpacing(20);
    auto* tile = new QWidget(row);
    tile->setObjectName(QStringLiteral("iconTile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setFixedSize(44, 44);
    tile->setStyleSheet(QStringLiteral("QWidget#iconTile{background:#182325;border-radius:12px;}"));
    auto* picture = new QLabel(tile);
    picture->setPixmap(QPixmap(QStringLiteral(":/ARVELOConnect/") + icon));
    picture->move(10, 10);
    layout->addWidget(tile, 0, Qt::AlignVCenter);
    if (right) {
        layout->addWidget(middle, 0, Qt::AlignVCenter);
        layout->addStretch();
        layout->addWidget(right, 0, Qt::AlignVCenter);
    } else {
        // A switch row: the switch's own text and box span the row, the box at its right end.
        layout->addWidget(middle, 1, Qt::AlignVCenter);
    }
    return row;
}

TipCheckLabel* SettingView::BuildSwitch()
{
    auto* s = new TipCheckLabel(this, false, true, false);
    s->setFixedHeight(40);
    s->GetTextLabel()->setStyleSheet(QStringLiteral("color:#ffffff;font:18px;"));
    return s;
}

IconTipButton* SettingView::BuildButton()
{
    auto* b = new IconTipButton(this, QString());
    b->setIconSize(QSize(25, 25));
    b->setFixedSize(174, 44);
    b->setStyleSheet(
        feedbackforms::FrameButtonStyle().replace(QStringLiteral("font:14px"), QStringLiteral("font:16px")));
    return b;
}

void SettingView::RetranslateUI()
{
    titleLabel->setText(tr("Setting"));
    sideTabLabel->setText(tr("General Setting"));
    runningVersionLabel->setText(tr("Current Version") + QStringLiteral(" :")
                                 + Updater::Instance()->GetCurrentVersion());
    versionTitle->setText(tr("Version"));
    checkUpdateButton->QPushButton::setText(tr("Check Update"));
    checkUpdateButton->SetText(tr("Check Update"));
    feedbackLabel->setText(tr("Problem Feedback"));
    feedbackButton->QPushButton::setText(tr("Feedback"));
    feedbackButton->SetText(tr("Feedback"));
    licenseLabel->setText(tr("User Agreement"));
    licenseButton->QPushButton::setText(tr("License Agreement"));
    licenseButton->SetText(tr("License Agreement"));
    // The row buttons share one width, wide enough for the longest of their texts in this
    // language (174 at least), so no text needs eliding.
    int buttonWidth = 174;
    for (IconTipButton* b : {checkUpdateButton, feedbackButton, licenseButton}) {
        b->ensurePolished();
        buttonWidth = std::max(buttonWidth, b->fontMetrics().horizontalAdvance(b->text()) + b->iconSize().width() + 30);
    }
    for (IconTipButton* b : {checkUpdateButton, feedbackButton, licenseButton})
        b->setFixedWidth(buttonWidth);
    ShowCheckWaiting();
    languageLabel->setText(tr("Language"));
    autoRunSwitch->SetText(tr("Auto Run"), QString());
    logSwitch->SetText(tr("Log switch"), QString());
    updateTipSwitch->SetText(tr("Close Update Tip"), QString());
    footerLabel->setText(tr("Copyright © ARVELO Technology Co., Ltd. All rights reserved."));
}

void SettingView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUI();
    QWidget::changeEvent(event);
}

void SettingView::ShowVersionCheckResult(bool hasNewVersion)
{
    if (!hasNewVersion) {
        LatestVersionBox::ShowModal();
        return;
    }
    Updater* updater = Updater::Instance();
    QString text = tr("A new version has been found, do you want to update now?");
    const QStringList details = updater->GetUpdateDetails();
    if (!details.isEmpty())
        text += QLatin1Char('\n');
    for (int i = 0; i < details.size(); ++i)
        text += QStringLiteral("\n%1. %2").arg(i + 1).arg(details[i]);
    const QString title = tr("New Version Found") + QStringLiteral(" [") + updater->GetNewVersion()
                          + QStringLiteral("]");
    // The check's answer comes from the network, maybe while another box is open: it waits its turn.
    ACMessageBox::Ask(title, text, tr("Update Now"), tr("Later"), 0, 1, nullptr, [](int answer) {
        if (answer == 2)
            Updater::Instance()->DownloadNewVersion(true);
    });
}

void SettingView::ShowVersionCheckFailure(const QString& reason)
{
    ACMessageBox::ShowModal(tr("Check Update"), tr("The update check failed: %1").arg(reason), tr("OK"), QString(), 1,
                            1);
}

void SettingView::ShowCheckWaiting()
{
    const bool waiting = Updater::Instance()->IsManualCheckRunning();
    const QString text = waiting ? tr("Checking…") : tr("Check Update");
    checkUpdateButton->QPushButton::setText(text);
    checkUpdateButton->SetText(text);
    checkUpdateButton->setEnabled(!waiting);
}

void SettingView::OnVersionCheckFailed(const QString& reason, bool manual)
{
    if (!manual)
        return;
    ShowCheckWaiting();
    // Told once the network handler that reported it has returned.
    QMetaObject::invokeMethod(
        this, [reason] { ShowVersionCheckFailure(reason); }, Qt::QueuedConnection);
}

void SettingView::OnVersionCheckFinished(bool hasNewVersion, bool manual)
{
    if (manual) {
        ShowCheckWaiting();
        QPointer<SettingView> self(this);
        ShowVersionCheckResult(hasNewVersion);
        if (!self)
            return;
        ShowCheckWaiting();
    }
    if (hasNewVersion)
        MarkNewVersion();
}

void SettingView::MarkNewVersion()
{
    checkUpdateButton->setIcon(SvgIcon(QStringLiteral(":/ARVELOConnect/icon_update_new")));
}

void SettingView::ShowDiagnosisDialog()
{
    feedbackButton->setEnabled(false);
    auto* dialog = new DiagnosisDlg(nullptr);
    ARVELOConnect* main = qobject_cast<ARVELOConnect*>(g_mainWindow);
    if (main) {
        main->OnShowMask(true);
        const QPoint centre = main->mapToGlobal(QPoint(main->width() / 2, main->height() / 2));
        dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
        const QScreen* screen = QGuiApplication::screenAt(dialog->geometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen && !screen->geometry().contains(dialog->geometry()))
            dialog->move(screen->geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    dialog->exec();
    // Looked up again: the main window may have gone while the dialog ran.
    if (auto* after = qobject_cast<ARVELOConnect*>(g_mainWindow))
        after->OnShowMask(false);
    feedbackButton->setEnabled(true);
}
