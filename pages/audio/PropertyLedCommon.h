#pragma once
// Stands in for the page until its own part of the program is built.
#include "pages/audio/PagePlaceholder.h"

class PropertyLedCommon : public PagePlaceholder {
    Q_OBJECT
public:
    PropertyLedCommon(QObject* parent, int deviceIndex);

signals:
    void jumpToLedSynView();
};
