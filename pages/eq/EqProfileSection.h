#pragma once
// The equaliser pages' share of a stored profile: the keys each page writes and reads, and the
// user-equaliser file a profile deletion removes. Page independent, so every equaliser page uses it.
#include "device/EqConfig.h"
#include "pages/eq/EqUserFile.h"

#include <QJsonObject>
#include <QString>

struct EqProfileSelection {
    int type = 0; // 0 Game, 1 Music, 2 Movie, 3 user equalisers
    int index = 0;
    int sub = 0;
};

namespace eqprofile {
// "EQ_select_type", "EQ_select_index", "EQ_select_sub_index" (microphone: "EQ_mic_…"); 0 when
// missing or not a number.
EqProfileSelection ReadSelection(const QJsonObject& profile, bool mic);
void WriteSelection(QJsonObject& profile, const EqProfileSelection& selection, bool mic);
// "EQ_open" (microphone: "EQ_mic_open").
bool ReadOpen(const QJsonObject& profile, bool mic);
void WriteOpen(QJsonObject& profile, bool open, bool mic);
// "newProfile": false when missing.
bool ReadNewProfile(const QJsonObject& profile);
// Sets "newProfile" to true only when the profile already carries the key.
void MarkNewProfile(QJsonObject& profile);
// "current_eq": each of "gain", "q", "frequency" replaces the config's values only with exactly
// ten elements. Values are clamped to the page's ranges (frequency 0..65535 at least), since they
// go to the headset as they stand. Returns whether the key was an object.
bool ReadCurrentEq(const QJsonObject& profile, EqConfig& config, float qMin, float qMax, int frequencyMin,
                   int frequencyMax);
void WriteCurrentEq(QJsonObject& profile, const EqConfig& config);
// "eq_gain": 0 when missing.
float ReadGlobalGain(const QJsonObject& profile);

// Removes the user-equaliser file of the scope's profile after making `folderToEnsure`; only logs
// when the file is missing, the removal fails or the key could reach outside the folder.
bool DeleteSelfDefineEqFile(const EqUserFileScope& scope, const QString& folderToEnsure);
} // namespace eqprofile
