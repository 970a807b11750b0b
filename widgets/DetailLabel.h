#pragma once
#include <QString>
#include <QWidget>

class QLabel;

// A title on the left and its value on the right.
class DetailLabel : public QWidget {
    Q_OBJECT
public:
    DetailLabel(QWidget* parent, const QString& title, const QString& detail);

    void SetDetailText(const QString& text);

    QLabel* GetTitleLabel() const { return titleLabel; }
    QLabel* GetDetailLabel() const { return detailLabel; }

private:
    QLabel* titleLabel = nullptr;
    QLabel* detailLabel = nullptr;
};
