#pragma once
#include <QTabWidget>

class QPushButton;

// The settings views' tab widget: soft fade buttons at the ends of an overflowing tab strip scroll
// it one tab at a time, and it paints its own stretched background with coloured frame lines.
class SelfScrollTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit SelfScrollTabWidget(QWidget* parent);
    ~SelfScrollTabWidget() override;

    void UpdateScrollButtons();

    QPushButton* LeftScrollButton() const { return leftButton; }
    QPushButton* RightScrollButton() const { return rightButton; }
    // How often the shared background has been composed (it is rebuilt per widget height).
    static int BackgroundBuilds();
    // What the shared background holds now, in bytes (none once no instance is left).
    static qint64 BackgroundBytes();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void ScrollStep(bool back);

    QPushButton* leftButton;
    QPushButton* rightButton;
};
