#pragma once
// The virtual 7.1 surround page of the C-Media and Xear headsets: on/off, game or movie mode, room
// size and the channel expansion, with the speaker test beside the tabs.
#include "pages/Property.h"

#include <QString>

#include <array>

class ImageTextButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class SurroundTestView;
class TipCheckLabel;

struct SpeakerTestInfo {
    const char* position;
    const char* waveFile;     // in "CMSDK/sound" of the program folder
    unsigned int channelMask; // the speaker-position bits of the wave format
};
// Indexed by the direction the test view reports.
inline constexpr std::array<SpeakerTestInfo, 8> g_speakerTests{{
    {"Center", "Center.wav", 0x4},
    {"Right", "R-Front.wav", 0x2},
    {"Right Side", "R-Surround.wav", 0x400},
    {"Right Back", "R-BackSurround.wav", 0x20},
    {"Woofer", "Subwoofer.wav", 0x8},
    {"Left Back", "L-BackSurround.wav", 0x10},
    {"Left Side", "L-Surround.wav", 0x200},
    {"Left", "L-Front.wav", 0x1},
}};

class PropertyXearSurroundHeadphone : public Property {
    Q_OBJECT
public:
    PropertyXearSurroundHeadphone(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    // Plays the test sound of a direction through the chip library of the device's provider.
    void PlayTest(int direction);

    TipCheckLabel* enableRow = nullptr;
    QLabel* wireNote = nullptr;
    TipCheckLabel* maxRow = nullptr;
    ImageTextButton* gameButton = nullptr;
    ImageTextButton* movieButton = nullptr;
    QLabel* roomLabel = nullptr;
    QPushButton* smallButton = nullptr;
    QPushButton* mediumButton = nullptr;
    QPushButton* largeButton = nullptr;
    SurroundTestView* testView = nullptr;

private:
    bool WireControl() const;
    void SetOpen(bool on);

    int deviceIndex;
    QString gameText;
    QString movieText;
};
