#pragma once
// Stands in for the page until its own part of the program is built.
#include "pages/audio/PagePlaceholder.h"

class PropertyEQVolumeObelyx : public PagePlaceholder {
    Q_OBJECT
public:
    PropertyEQVolumeObelyx(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);
};
