#pragma once
// Stands in for the page until its own part of the program is built.
#include "pages/audio/PagePlaceholder.h"

class PropertyEM : public PagePlaceholder {
    Q_OBJECT
public:
    PropertyEM(QObject* parent, ParamSynCenter* paramCenter);
};
