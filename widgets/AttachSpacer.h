#pragma once
#include <QLayoutItem>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizePolicy>

class QBoxLayout;
class QWidget;

// A fixed gap in a box layout that collapses while the widget it follows is hidden.
// The object part is a child of that widget; the layout owns the item part. Whichever goes
// first, the spacer leaves its layout, so the layout never keeps a dead item.
class AttachSpacer : public QObject, public QLayoutItem {
public:
    AttachSpacer(QWidget* attached, QBoxLayout* layout, int width, int height, QSizePolicy::Policy horizontalPolicy,
                 QSizePolicy::Policy verticalPolicy);
    ~AttachSpacer() override;

    static AttachSpacer* CreateVertical(QWidget* attached, QBoxLayout* layout, int height);
    static AttachSpacer* CreateHorizontal(QWidget* attached, QBoxLayout* layout, int width);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override;
    bool isEmpty() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int width;
    int height;
    int currentWidth;
    int currentHeight;
    QSizePolicy sizePolicy;
    QRect rect;
    QPointer<QWidget> attached;
    QPointer<QBoxLayout> layout;
};
