#pragma once
// The volume page of a headset without an audio chip driver: the system volume and mute of its
// playback and microphone endpoints, through an endpoint object of the page's own; the playback
// mute also goes to the headset.
#include "pages/Property.h"

class LabeledSlider;
class SysAudioHelper;
class TipCheckLabel;
class VolumeSlider;

class PropertyVolumeObelyx : public Property {
    Q_OBJECT
public:
    PropertyVolumeObelyx(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;
    void SaveProfile(QJsonObject& profile, const QString& profileFile) override;

    SysAudioHelper* sysAudio = nullptr;
    TipCheckLabel* playbackRow = nullptr;
    VolumeSlider* playbackSlider = nullptr;
    TipCheckLabel* micRow = nullptr;
    LabeledSlider* micSlider = nullptr;

private:
    void OnVolumeChanged(int type, bool bMute, float volume);
    void ApplyMuteIcon();
    void SendDeviceMute(bool mute);

    int deviceIndex;
    bool reportedPlaybackMute = false;
};
