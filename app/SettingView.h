#pragma once
#include <QWidget>

class ComboBoxWheelEventFilter;
class IconTipButton;
class QComboBox;
class QLabel;
class QPushButton;
class TipCheckLabel;

// Loads the user-interface catalogue into the one process-wide translator and installs it; -1 in
// either argument is worked out here (the stored choice, else the system language).
void LoadLanguage(int rowIndex, int language);
// Tests: the language LoadLanguage takes for the system's (a QLocale::Language); AnyLanguage (0)
// restores the real system locale.
void SetSystemLanguageForTests(int language);

// The program's settings page: language, start with the system, log switch, update tips, version
// and update check, feedback and licence. The automatic checks are the main window's.
class SettingView : public QWidget {
    Q_OBJECT
public:
    explicit SettingView(QWidget* parent);

    // Opens the diagnostics dialog, dimming and centring on the main window when there is one.
    void ShowDiagnosisDialog();

    // Shows on the update button that a newer version is out (found before the page was made).
    void MarkNewVersion();

    // The answer to a check the user asked for: the new version with its update offer, or that
    // the running one is the latest. Also for a check asked from elsewhere before this page exists.
    static void ShowVersionCheckResult(bool hasNewVersion);
    // A check the user asked for failed: tells why.
    static void ShowVersionCheckFailure(const QString& reason);

    // Inspection.
    QComboBox* LanguageCombo() const { return languageCombo; }
    TipCheckLabel* AutoRunSwitch() const { return autoRunSwitch; }
    TipCheckLabel* LogSwitch() const { return logSwitch; }
    TipCheckLabel* UpdateTipSwitch() const { return updateTipSwitch; }
    IconTipButton* CheckUpdateButton() const { return checkUpdateButton; }
    IconTipButton* FeedbackButton() const { return feedbackButton; }
    IconTipButton* LicenseButton() const { return licenseButton; }
    QPushButton* ReturnButton() const { return returnButton; }
    QLabel* TitleLabel() const { return titleLabel; }
    QLabel* VersionLabel() const { return runningVersionLabel; }

signals:
    void hideSelf();
    void needUpdateTip(bool bneed);

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUI();
    void OnVersionCheckFinished(bool hasNewVersion, bool manual);
    void OnVersionCheckFailed(const QString& reason, bool manual);
    // The update button says while a check the user asked for waits on the server.
    void ShowCheckWaiting();
    QWidget* BuildSideColumn();
    QWidget* BuildPanel(const QList<QWidget*>& rows);
    QWidget* BuildRow(const QString& icon, QWidget* middle, QWidget* right);
    TipCheckLabel* BuildSwitch();
    IconTipButton* BuildButton();

    QPushButton* returnButton = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* sideTabLabel = nullptr;
    QLabel* languageLabel = nullptr;
    QComboBox* languageCombo = nullptr;
    ComboBoxWheelEventFilter* wheelFilter = nullptr;
    TipCheckLabel* autoRunSwitch = nullptr;
    TipCheckLabel* logSwitch = nullptr;
    TipCheckLabel* updateTipSwitch = nullptr;
    QLabel* versionTitle = nullptr;
    QLabel* runningVersionLabel = nullptr;
    IconTipButton* checkUpdateButton = nullptr;
    QLabel* feedbackLabel = nullptr;
    IconTipButton* feedbackButton = nullptr;
    QLabel* licenseLabel = nullptr;
    IconTipButton* licenseButton = nullptr;
    QLabel* footerLabel = nullptr;
};
