#pragma once
#include <QDialog>
#include <QPushButton>
#include <QSize>
#include <QString>

#include <memory>

class ManualPane;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;

// A push button that takes clicks over its whole rectangle, whatever its style draws.
class TransparentClickableBtn : public QPushButton {
    Q_OBJECT
public:
    TransparentClickableBtn();

protected:
    bool hitButton(const QPoint& pos) const override;
};

// The user manual of one device model, shown from a cache under the data root and refreshed
// from the manual server when its entity tag changes.
class ManualView : public QDialog {
    Q_OBJECT
public:
    ManualView(int deviceIndex, const QSize& size, QWidget* parent);
    ~ManualView() override;

    QString PdfPath() const { return pdfPath; }
    QString EtagPath() const { return etagPath; }
    // The pane showing the pages; null when its module could not be loaded.
    QWidget* PdfPane() const;
    int PageCount() const;
    // The line shown over the empty pane while the manual is fetched, and when it could not be.
    QLabel* UnavailableLine() const { return unavailableLine; }

    void ToggleSize();

signals:
    // The HEAD or GET answer has been handled (tests wait on it).
    void manualChecked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LoadLocalManual();
    void LoadPdf(const QString& path);
    void CheckManualVersion();
    void OnHeadFinished();
    void DownloadManual();
    void OnManualDownloaded();
    void CenterOverMainWindow();
    void ShowUnavailableIfEmpty();
    void ShowLoadingIfEmpty();

    int deviceIndex = -1;
    std::unique_ptr<ManualPane> pane;
    QLabel* unavailableLine = nullptr;
    QNetworkAccessManager* manager = nullptr;
    QNetworkReply* reply = nullptr;
    QString pdfPath;
    QString etagPath;
    QString url;
};
