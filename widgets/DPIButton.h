#pragma once
#include <QColor>
#include <QPushButton>
#include <QWidget>

class QLabel;
class QLineEdit;

// The thin indicator-colour bar under a DPI value.
class DPIColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit DPIColorButton(QWidget* parent = nullptr);
    void SetColor(const QColor& color);
    QColor GetColor() const { return barColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor barColor{255, 255, 255, 255};
};

// The framed DPI value; a press on it while it is checked (or a double click) asks for editing.
class DPIValueButton : public QPushButton {
    Q_OBJECT
public:
    explicit DPIValueButton(QWidget* parent = nullptr);

signals:
    void onButtonDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Value button, a line edit that takes its place while the user types, and the colour bar.
// The typed text is handed back as typed: the owner parses and range-checks it.
class EditableButton : public QWidget {
    Q_OBJECT
public:
    explicit EditableButton(QWidget* parent = nullptr);

    void SetText(const QString& text);
    DPIValueButton* GetValueButton() const { return valueButton; }
    QLineEdit* GetLineEdit() const { return editor; }
    DPIColorButton* GetColorButton() const { return colorBar; }

public slots:
    void onButtonClicked();
    void onButtonDoubleClicked();
    void onEditingFinished();

signals:
    void clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    DPIValueButton* valueButton;
    QLineEdit* editor;
    DPIColorButton* colorBar;
};

// One DPI level of the sensitivity page: a caption ("Current DPI" on the active level) over its tile.
class DPIButton : public QWidget {
    Q_OBJECT
public:
    explicit DPIButton(QWidget* parent = nullptr);

    void SetCurrent(bool current);
    EditableButton* GetEditableButton() const { return valueTile; }
    QLabel* GetCaption() const { return caption; }

private:
    QLabel* caption;
    EditableButton* valueTile;
};
