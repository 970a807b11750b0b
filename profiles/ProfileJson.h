#pragma once
// The reader of profile file bytes, apart from the store so that it builds on its own (fuzzing).
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Outcomes of reading a profile file.
enum ProfileReadOutcome { kProfileOpenFailed = 0, kProfileOk = 1, kProfileEmpty = 2, kProfileInvalid = -1 };

// Larger profile files are not read. A profile is a few kilobytes; a mouse's with every macro slot
// filled stays well under one megabyte.
inline constexpr qint64 kMaxProfileFileSize = 4 * 1024 * 1024;

// Empty (white space only), invalid (not JSON, or not an object; `error` says why) or ok (`out`
// receives the object). `out` is not touched unless ok.
int ParseProfileJson(const QByteArray& bytes, QJsonObject& out, QString& error);

// The fields of `profile` whose JSON type is not that of the same field in `defaults` (the device's
// default configuration) take the default's value; objects found in both are compared field by
// field; a bool and a number pass for each other. Returns the fields replaced ("EQ1",
// "MouseConfig.dpi"), in key order. Fields the defaults do not have, or have as null, are no one's
// to judge and stay as they are.
QStringList MendProfileFields(QJsonObject& profile, const QJsonObject& defaults);
