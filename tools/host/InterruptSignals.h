#pragma once
// Ctrl-C and its kin (SIGINT, SIGTERM, SIGHUP) during a long job: the first one only raises a
// flag, which the job checks between blocks so that it can stop cleanly and remove what it had
// half written. A second one, for a job stuck inside a plug-in, removes the registered temporary
// file at once and ends the process by that signal. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, on POSIX systems) also removes it and says what happened before the crash takes its
// course.

namespace gorak::host {

class InterruptSignals {
public:
    /// Catches the signals until the object goes.
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    /// The signal that came, or 0.
    static int received();
    /// The file a second signal removes (null: none). The text must outlive the registration.
    static void setTemporaryFile(const char* path);
    /// Ends the process by the signal that came, with its default action, as a shell expects of
    /// an interrupted program (exit status 128 + the signal's number).
    [[noreturn]] static void endBySignal();
};

}  // namespace gorak::host
