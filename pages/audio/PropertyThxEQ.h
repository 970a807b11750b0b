#pragma once
// Stands in for the page until its own part of the program is built.
#include "pages/audio/PagePlaceholder.h"

class PropertyThxEQ : public PagePlaceholder {
    Q_OBJECT
public:
    PropertyThxEQ(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);
};
