#pragma once
// Stands in for the page until its own part of the program is built.
#include "pages/audio/PagePlaceholder.h"

class SysAudioHelper;

class PropertyVolumeTHX : public PagePlaceholder {
    Q_OBJECT
public:
    PropertyVolumeTHX(QObject* parent, ParamSynCenter* paramCenter, SysAudioHelper* sysAudio, int deviceIndex);
};
