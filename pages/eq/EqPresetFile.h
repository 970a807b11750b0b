#pragma once
// Reader of the maker's equaliser presets (preseteq.json of a device's resource package, or the
// program's default file): three categories of presets, each with one or more band sets, plus
// the graphic page's band count, slider scale and band labels.
#include "pages/eq/EqEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// Which page reads the file: the band-set and name rules differ per page.
enum class EqPageKind {
    Graphic, // PropertyEQ: plain gain lists, the section's scale values
    Obelyx,  // PropertyEQVolumeObelyx: alternative-layout records, "band_count" must be 10
    Thx,     // PropertyThxEQ: standard-layout records, names in 13 languages
};

struct EqPresetSet {
    static constexpr int kCategories = 3; // 0 Game, 1 Music, 2 Movie

    std::array<QList<EqEntry>, kCategories> entries;
    // The graphic page's scale.
    int bandCount = 10;
    int precision = 10; // 10 / precision slider steps per dB
    int maxDb = 20;
    QStringList bandLabels;

    EqPresetSet();
};

// "30Hz", "60Hz", … "16KHz": the labels of ten bands when the file gives none.
QStringList DefaultEqBandLabels();

// The resource package's file of this model when it exists, else the program's default file.
QString EqPresetFilePath(const QString& deviceId);

// Fills `out` from the file's text for a page of `kind` reading `endpoint` ("render" or
// "capture"). A failure (the Obelyx page's band count) leaves `out` as it was and says why;
// `source` names the file in log lines.
bool ParseEqPresets(const QByteArray& json, EqPageKind kind, const QString& endpoint, int languageIndex,
                    EqPresetSet& out, QString* failure, const QString& source = QString());

// The step of a page's constructor: the device's file, read once; failures go to the log.
// Returns whether presets were read.
bool LoadEqPresetFile(const QString& path, EqPageKind kind, const QString& endpoint, int languageIndex,
                      EqPresetSet& out);
bool LoadEqPresets(int deviceIndex, EqPageKind kind, bool capture, EqPresetSet& out);
