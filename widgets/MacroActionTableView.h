#pragma once
#include <QTableView>

// The table of a macro's actions; keeps the selected row in view when its size changes.
class MacroActionTableView : public QTableView {
    Q_OBJECT
public:
    explicit MacroActionTableView(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
