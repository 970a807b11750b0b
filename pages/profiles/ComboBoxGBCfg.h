#pragma once
#include <QComboBox>
#include <QListView>

class QPushButton;

// The popup list of ComboBoxGBCfg: the profiles, then a separator and a button leading to the
// multi-device profile page in the room the style sheet leaves at the bottom.
class ComboGBCfgListView : public QListView {
    Q_OBJECT
public:
    explicit ComboGBCfgListView(QWidget* parent);

    QWidget* Separator() const { return m_separator; }
    QPushButton* JumpButton() const { return m_button; }

signals:
    void jump2Mgr();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_separator = nullptr;
    QPushButton* m_button = nullptr;
};

// A selector of multi-device profiles whose popup ends in a way to their page.
class ComboBoxGBCfg : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBoxGBCfg(QWidget* parent);

    ComboGBCfgListView* ListView() const { return m_list; }

signals:
    void jump2Mgr();

private:
    ComboGBCfgListView* m_list = nullptr;
};
