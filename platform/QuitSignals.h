#pragma once
// SIGTERM, SIGHUP and SIGINT (the system or the session ending the program, a terminal closed,
// Ctrl+C) end the program through its own shutdown, not at once: the handler only writes the
// signal's number to a pipe, and the event loop of the thread that installed it reads it there.
#include <functional>

class QObject;

namespace platform {

// The first step, for the start of main (before anything is written that an end by default
// would leave behind): from now on those signals are caught and kept until HandleQuitSignals
// takes them; a signal blocked by whoever started the process is let through. False when the
// pipe cannot be made (the signals then end the process as before).
bool CatchQuitSignals();

// From now on each of those signals, and each caught since CatchQuitSignals, calls `onSignal`
// with its number from the event loop of the calling thread, while `context` lives. Once per
// process (it catches them first when that was not done); false when the pipe cannot be made.
bool HandleQuitSignals(QObject* context, std::function<void(int signal)> onSignal);

} // namespace platform
