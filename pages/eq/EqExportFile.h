#pragma once
// The file one user equaliser of a parametric page is exported to and imported from: the model key
// of the device it was made for and one band set.
#include "device/EqConfig.h"

#include <QByteArray>
#include <QString>

// The largest file an import reads: a written one is under 1 KB, so this leaves room for any
// indentation while a link to /dev/zero or a stray large file is refused before it is read.
inline constexpr qint64 kMaxEqImportFileSize = 64 * 1024;

// The ranges an import accepts, per page layout (both bounds allowed, compared in single precision).
struct EqImportRanges {
    float qMin;
    float qMax;
    int frequencyMin;
    int frequencyMax;
    QString qText;         // "[0.3, 10.0]"
    QString frequencyText; // "[32, 16000]"

    // standardBands: the THX page's ranges; else the Obelyx page's.
    static EqImportRanges ForLayout(bool standardBands);
};

// The indented JSON text of the file: "device_name" and "eq_config" ("frequency", "gain",
// "globalGain", "q").
QByteArray EqExportDocument(const QString& deviceId, const EqConfig& config);

// Checks a file's text (the open step is the caller's) against the device's model key and the
// page's ranges. On success `out` holds `base` with every band value and the global gain replaced by
// the file's; on failure `reason` holds the first failing check's text and `out` is unchanged.
bool ParseEqImport(const QByteArray& text, const QString& deviceId, const EqImportRanges& ranges, const EqConfig& base,
                   EqConfig* out, QString* reason);

// A proposed export file name from a user's equaliser name: no folder separators, no "..", never
// empty, so the proposal stays inside the folder it is joined to.
QString SafeExportFileName(const QString& name);

// The path an export is written to: the import lists only names ending in ".eq.json", so a name
// chosen without it gets it ("MyAction" and "MyAction.json" become "MyAction.eq.json").
QString WithExportSuffix(const QString& path);
