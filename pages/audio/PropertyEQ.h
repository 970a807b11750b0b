#pragma once
// Stands in for the page until its own part of the program is built.
#include "pages/audio/PagePlaceholder.h"

class PropertyEQ : public PagePlaceholder {
    Q_OBJECT
public:
    PropertyEQ(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex, bool capture);

    bool IsCapture() const { return capture; }

private:
    bool capture;
};
