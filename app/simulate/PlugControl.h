#pragma once
// The simulated run's hot-plug control: a local socket in the user's private runtime folder that
// takes one command a line, "plug <model>" or "unplug <model>" (the model key of the device's
// descriptor), and answers each with "ok" or "error: <why>" on a line of its own. Listened on only
// in a simulated run (ARVELO_SIMULATE=1); `arvelo-hotplug` beside the program sends one line.
#include <QByteArray>
#include <QString>

#include <optional>

namespace simplug {

// The longest line taken, line end included; a longer one ends the connection.
constexpr int kMaxLineBytes = 128;

// Where the control listens: the runtime folder the single-instance lock uses. Empty when the
// user has no private folder.
QString ControlPath();

struct Command {
    bool plug = false; // false: unplug
    QString model;
};

// One line without its line end (a trailing carriage return is allowed): the verb, one space and
// a valid model key, nothing else. Nothing, with the reason in `why`, for anything else.
std::optional<Command> ParseLine(const QByteArray& line, QString* why);

} // namespace simplug
