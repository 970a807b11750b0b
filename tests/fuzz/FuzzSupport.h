#pragma once
// What every fuzz target shares: a quiet Qt application, and the splitting of one input into
// the several files or fields a parser reads.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Makes the application object (once) and turns log lines and Qt messages off.
void InitApplication();

// The input cut at its first `parts - 1` NUL bytes; always `parts` pieces, the missing ones empty.
QList<QByteArray> Split(const uint8_t* data, size_t size, int parts);

// Writes (or replaces) a file; false when it cannot be written.
bool WriteFile(const QString& path, const QByteArray& content);

} // namespace fuzzsupport
