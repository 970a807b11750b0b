#pragma once
#include <QList>
#include <QMargins>
#include <QScrollArea>

class QLabel;

// Item widgets left to right in wrapping rows (or one scrolling row), with a centred text when empty.
class ItemContainerView : public QScrollArea {
    Q_OBJECT
public:
    ItemContainerView(QWidget* parent, bool horizontal);

    void AddItem(QWidget* item);
    void RemoveItem(int index);
    // Deletes the items later; the empty text shows after the next relayout.
    void ClearItems();
    void SetHorizontal(bool horizontal);
    void Relayout();
    void AdjustWidth(int width);
    void AdjustHeight(int height);
    void SetEmptyText(const QString& text);
    void SetContentMargins(const QMargins& contentMargins);
    void SetItemSpacing(int spacing);
    QList<QWidget*> GetItems() const { return items; }

    int ItemCount() const { return items.size(); }
    int ContentWidth() const { return contentWidth; }
    int ContentHeight() const { return contentHeight; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<QWidget*> items;
    bool horizontal = false;
    int contentWidth = 10;
    int contentHeight = 60;
    int horizontalSpacing = 30;
    int verticalSpacing = 30;
    QLabel* emptyLabel = nullptr;
    QMargins margins{0, 0, 0, 0};
    bool customEmptyText = false;
};
