#pragma once
#include <QWidget>

class MaskLabel;

// The main window of the program.
class ARVELOConnect : public QWidget {
    Q_OBJECT
public:
    explicit ARVELOConnect(bool startHidden, QWidget* parent = nullptr);

    // A later start of the program asked this instance to come to the front.
    void OnActivationRequested(int message);

public slots:
    // The dark overlay over the whole window, for the modal boxes.
    void OnShowMask(bool isShow);

private:
    MaskLabel* mask = nullptr;
};
