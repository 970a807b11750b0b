#pragma once
// The reader of profile file bytes, apart from the store so that it builds on its own (fuzzing).
#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Outcomes of reading a profile file.
enum ProfileReadOutcome { kProfileOpenFailed = 0, kProfileOk = 1, kProfileEmpty = 2, kProfileInvalid = -1 };

// Empty (white space only), invalid (not JSON, or not an object; `error` says why) or ok (`out`
// receives the object). `out` is not touched unless ok.
int ParseProfileJson(const QByteArray& bytes, QJsonObject& out, QString& error);
