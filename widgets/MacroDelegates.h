#pragma once
#include <QString>
#include <QStyledItemDelegate>

// Painters of the macro page's action table (key, direction, delay) and of its name list. The
// three table delegates together draw one selection bar across the row: left cap, middle, right cap.

class KeyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KeyDelegate(QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The key name of an action text "<key>-mouse" / "<key>-keyboard" ("-" for the minus key).
    static QString KeyName(const QString& text);
    // Where the icon goes in a cell.
    static QRect IconRect(const QRect& cell);
};

class ImageDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ImageDelegate(QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class ColumnEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ColumnEditDelegate(int column, const QString& image, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void EditChange();

private:
    int editableColumn;
    QString imagePath;
};

// A name list's row whose data in this role is a text shows it after the name, in a warning colour
// (" (not saved)"): the row's own text stays the name.
inline constexpr int kNotSavedMarkRole = Qt::UserRole + 40;

class CustomEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CustomEditDelegate(int column, const QString& image, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kMaxNameLength = 20;

signals:
    void EditChange();

private:
    int editableColumn;
    QString imagePath;
};
