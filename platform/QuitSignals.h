#pragma once
// SIGTERM, SIGHUP and SIGINT (the system or the session ending the program, a terminal closed,
// Ctrl+C) end the program through its own shutdown, not at once: the handler only writes the
// signal's number to a pipe, and the event loop of the thread that installed it reads it there.
#include <functional>

class QObject;

namespace platform {

// From now on each of those signals calls `onSignal` with its number from the event loop of the
// calling thread, while `context` lives. Once per process; false when the pipe cannot be made
// (the signals then end the process as before).
bool HandleQuitSignals(QObject* context, std::function<void(int signal)> onSignal);

} // namespace platform
