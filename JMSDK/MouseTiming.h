#pragma once
// The pauses and time limits of the mouse layer in one place, so tests can shorten them; the
// shipped values are the defaults. Set them before the objects that use them are made: each
// thread takes its copy when it is created.
struct MouseTiming {
    int loadRetryPauseMs = 50;     // between failed settings loads of the reader thread
    int pairPollPauseMs = 200;     // between pairing status reads
    int pairPollLimit = 100;       // pauses before pairing counts as failed
    int threadStopWaitMs = 5000;   // destructor's wait for each thread
    int mismatchStopWaitMs = 2000; // wait for the reader when another mouse answers
    int searchIntervalMs = 1000;   // connecter's retry while the receiver mouse is not open
    int openIntervalMs = 5000;     // and while it is open

    static MouseTiming Get();
    static void Set(const MouseTiming& timing);
};
