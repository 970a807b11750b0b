#pragma once
// The maker's equaliser presets of a simulated audio device (preseteq.json of its resource
// package), built from the program's default preset file in the form of the equaliser page the
// device's descriptor leads to.
#include <QByteArray>
#include <QJsonObject>

namespace simresources {

enum class PresetEqForm {
    None,    // no equaliser page
    Graphic, // chip-driver headsets: band gains in whole dB, as the chips take them, with the package's own labels
    Obelyx,  // parametric page on the device's own band layout
    Thx,     // parametric page on octave centres
};

// Which page the descriptor's provider and capabilities give its equaliser.
PresetEqForm PresetEqFormOf(const QJsonObject& descriptor);

// The file's text: a "render" section for the page's form and the graphic "capture" section of
// the microphone page. `defaults` is the parsed default file.
QByteArray PresetEqFile(PresetEqForm form, const QJsonObject& defaults);

} // namespace simresources
