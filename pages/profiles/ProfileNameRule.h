#pragma once
class QLineEdit;

// Profile names: at most this many characters, none that file systems refuse.
constexpr int kProfileNameMaxLength = 16;

// Puts the name rule on an entry: length limit and a validator refusing / : * ? < > |.
void ApplyProfileNameRule(QLineEdit* edit);
