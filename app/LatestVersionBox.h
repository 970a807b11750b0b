#pragma once
#include <QDialog>

// Tells the user that the running version is the newest one.
class LatestVersionBox : public QDialog {
    Q_OBJECT
public:
    LatestVersionBox();

    static void ShowModal();
};
