#pragma once
#include "platform/ResourcePackage.h"
#include "widgets/NoframeDialog.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QNetworkReply;
class QPlainTextEdit;
class QPushButton;
class ImageView;

// The short feedback form: text, contact, today's log and a screenshot, posted to "feedback".
class FeedBackDlg : public NoframeDialog {
    Q_OBJECT
public:
    explicit FeedBackDlg(QWidget* parent);
    ~FeedBackDlg() override;

    void SendFeedback(QString content, const QString& contact, const QString& screenshotPath);

    static constexpr int kTextMaxChars = 200;
    // The largest screenshot read: as large as any picture the program decodes.
    static constexpr qint64 kMaxScreenshotBytes = platform::kMaxPictureBytes;
    // The Content-Type of a screenshot by its suffix.
    static QString ScreenshotContentType(const QString& suffix);

private:
    void LimitText();
    void OnScreenshotClicked();
    void OnOkClicked();
    void OnReplyFinished();
    // Back to no screenshot: the button to choose one shows again.
    void ForgetScreenshot();

    QPlainTextEdit* feedbackText = nullptr;
    QLineEdit* contactEdit = nullptr;
    QCheckBox* logCheck = nullptr;
    QPushButton* screenshotButton = nullptr;
    ImageView* screenshotPreview = nullptr;
    QString screenshotPath;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QNetworkReply* reply = nullptr;
};
