#pragma once
#include <QWidget>

// The main window of the program.
class ARVELOConnect : public QWidget {
    Q_OBJECT
public:
    explicit ARVELOConnect(bool startHidden, QWidget* parent = nullptr);

    // A later start of the program asked this instance to come to the front.
    void OnActivationRequested(int message);
};
