#pragma once
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ImageView;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedLayout;

// One entry of the main window's side bar: icon, text and arrow.
class TabButton : public QWidget {
    Q_OBJECT
public:
    TabButton(QWidget* parent, const QString& iconBase);

    void SetText(const QString& text, const QString& tip, const QString& disabledTip);
    // The width the button needs to show its whole text.
    int GetFitWidth() const;
    void SetSelected(bool selected);
    void SetCollapsed(bool collapsed);
    // Stores the flag only; the caller runs UpdateLook.
    void SetEnable(bool enabled);
    void UpdateLook();

    bool IsSelected() const { return selected; }
    bool IsCollapsed() const { return collapsed; }
    bool IsEnable() const { return enabled; }
    QLabel* TextLabel() const { return label; }
    ImageView* Icon() const { return icon; }
    ImageView* Arrow() const { return arrow; }
    // The picture paths of the last UpdateLook (kept even when a picture did not load).
    QString IconPath() const { return iconPath; }
    QString ArrowPath() const { return arrowPath; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString iconBase;
    QString iconHover;
    QString iconSelected;
    QString iconSelected2;
    QString iconDisable;
    bool collapsed = false;
    bool selected = false;
    bool hovered = false;
    bool enabled = true;
    QString tip;
    QString disabledTip;
    ImageView* icon = nullptr;
    QLabel* label = nullptr;
    ImageView* arrow = nullptr;
    QString iconPath;
    QString arrowPath;
    QString labelColour;
    QString shownIconPath;
    QString shownArrowPath;
};

// Paints the side bar's column: a plain gradient when collapsed, the framed column when expanded.
class TabBarBackGround : public QWidget {
    Q_OBJECT
public:
    explicit TabBarBackGround(QWidget* parent);

    void SetCollapsed(bool collapsed);
    void SetWidths(int collapsedWidth, int expandedWidth);

    bool IsCollapsed() const { return collapsed; }
    int CollapsedWidth() const { return collapsedWidth; }
    int ExpandedWidth() const { return expandedWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int collapsedWidth = 10;
    int expandedWidth = 20;
    bool collapsed = true;
    // Both drawn from their vector pictures when first painted at the size shown, and kept at it.
    QPixmap gradientScaled;
    QPixmap columnComposed;
};

// The dark area over the page while the side bar is expanded; a press collapses the bar.
class MouseHandleWidget : public QWidget {
    Q_OBJECT
public:
    explicit MouseHandleWidget(QWidget* parent);

signals:
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The main window's collapsible side bar and the page area beside it.
class TabBarMain : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int barWidth READ GetBarWidth WRITE SetBarWidth)
public:
    explicit TabBarMain(QWidget* parent);

    void AddTab(const QString& iconBase, QWidget* page);
    // A page that is made (with the bar as its parent) when its tab is first shown.
    void AddTab(const QString& iconBase, std::function<QWidget*(QWidget* holder)> makePage);
    // Changes nothing unless there is one name per tab.
    void SetTabTexts(const QStringList& names, const QStringList& tips, const QStringList& disabledTips);
    void SetCurrentIndex(int index);
    void SetTabEnabled(int index, bool enabled);
    int Count() const;
    int GetBarWidth() const;
    void SetBarWidth(int width);

    // Inspection.
    bool IsExpanded() const { return expanded; }
    int CurrentIndex() const;
    // The tab's page; null while a page made on first show has not been shown yet.
    QWidget* Page(int index) const;
    int ExpandedWidth() const { return expandedWidth; }
    QList<TabButton*> Buttons() const { return buttons; }
    QPushButton* ExpandButton() const { return expandButton; }
    MouseHandleWidget* Overlay() const { return overlay; }
    TabBarBackGround* Background() const { return background; }
    QPropertyAnimation* Animation() const { return animation; }
    QLabel* MenuLabel() const { return menuLabel; }
    ImageView* Logo() const { return logo; }
    QWidget* Separator() const { return separator; }

signals:
    void expandChanged(bool bExpand);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateExpandButton();
    void SetCollapsedLook(bool collapsed);
    void ToggleExpand();
    void OnAnimationFinished();
    void OnTabClicked();
    void UpdateOverlayVisibility();

    QPushButton* expandButton = nullptr;
    ImageView* logo = nullptr;
    TabBarBackGround* background = nullptr;
    MouseHandleWidget* overlay = nullptr;
    bool expanded = false;
    QStackedLayout* pages = nullptr;
    QList<TabButton*> buttons;
    // Per tab: the maker of a page not made yet, whose place in the stack an empty widget keeps.
    QList<std::function<QWidget*(QWidget*)>> pendingPages;
    QPropertyAnimation* animation = nullptr;
    int expandedWidth = 420;
    int collapsedWidth = 90;
    QLabel* menuLabel = nullptr;
    QWidget* separator = nullptr;
};
