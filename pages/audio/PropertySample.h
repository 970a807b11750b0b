#pragma once
// Stands in for the page until its own part of the program is built.
#include "pages/audio/PagePlaceholder.h"

class PropertySample : public PagePlaceholder {
    Q_OBJECT
public:
    PropertySample(QObject* parent, bool render, ParamSynCenter* paramCenter);

    bool IsRender() const { return render; }

private:
    bool render;
};
