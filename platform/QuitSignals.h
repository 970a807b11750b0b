#pragma once
// SIGTERM, SIGHUP and SIGINT (the system or the session ending the program, a terminal closed,
// Ctrl+C) end the program through its own shutdown, not at once: the handler only writes the
// signal's number to a pipe, and the event loop of the thread that installed it reads it there.
// Until the start has reached its event loop, the first of them also arms a bound: a start that
// has not reached its loop (or ended itself) within it is stuck on something, and the process
// ends by the signal's default action. Nothing stored is left half written by that: every stored
// file is written whole to a temporary and renamed over the old one.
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
// process (it catches them first when that was not done, and then bounds no start: the caller's
// loop takes them); false when the pipe cannot be made.
bool HandleQuitSignals(QObject* context, std::function<void(int signal)> onSignal);

// The first quit signal caught so far, 0 before one: the start looks between its steps and ends
// through its shutdown without going on.
int QuitSignalCaught();

// The start has reached its event loop: a quit signal is the loop's alone from now on, and a
// bound armed by one before is let go.
void StartReachedItsLoop();

// How long a start may take to reach its loop after a quit signal (1500 ms); tests shorten it.
void SetStartQuitBoundMsForTests(int ms);

} // namespace platform
