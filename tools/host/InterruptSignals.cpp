#include "tools/host/InterruptSignals.h"

#include <csignal>
#include <cstddef>
#include <iterator>
#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32)
#include <signal.h>
#include <unistd.h>
#endif

namespace gorak::host {

namespace {

#if defined(_WIN32)
constexpr int kSignals[] = {SIGINT, SIGTERM};
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

volatile std::sig_atomic_t receivedSignal = 0;
const char* volatile temporaryFile = nullptr;

#if !defined(_WIN32)
/// A plug-in that crashes takes the host with it; the unfinished file goes first, and a line
/// says what happened before the shell's "Segmentation fault".
struct FaultSignal {
    int signal;
    const char* message;
};
constexpr FaultSignal kFaultSignals[] = {
    {SIGSEGV, "gorak-host: SIGSEGV, a segmentation fault (an access to memory that is not there), most likely in the plug-in"},
    {SIGBUS, "gorak-host: SIGBUS, a bus error (a read of a file or memory that is gone), most likely in the plug-in"},
    {SIGFPE, "gorak-host: SIGFPE, an arithmetic fault (a division by zero), most likely in the plug-in"},
    {SIGILL, "gorak-host: SIGILL, an illegal instruction (code for another processor?), most likely in the plug-in"},
    {SIGABRT, "gorak-host: SIGABRT, the program aborted itself, most likely in the plug-in"},
};
struct sigaction previousFaultActions[std::size(kFaultSignals)];

/// write() is safe in a signal handler; the stdio functions are not.
void writeText(const char* text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    if (write(STDERR_FILENO, text, length) < 0)
        return;
}

extern "C" void onFault(int signal, siginfo_t* information, void*)
{
    for (const FaultSignal& fault : kFaultSignals)
        if (fault.signal == signal)
            writeText(fault.message);
    if (const char* path = temporaryFile) {
        unlink(path);
        writeText("; the unfinished file is removed");
    }
    writeText("\n");
    // Whoever handled the signal before (the default action, or a sanitizer's report) takes
    // over: a fault happens again when the instruction is retried, abort() raises once more
    // on its own, and a signal sent from outside is sent again.
    for (size_t i = 0; i < std::size(kFaultSignals); ++i)
        if (kFaultSignals[i].signal == signal)
            sigaction(signal, &previousFaultActions[i], nullptr);
    if (information == nullptr || information->si_code <= 0)
        raise(signal);
}
#endif

extern "C" void onSignal(int signal)
{
    if (receivedSignal == 0) {
        receivedSignal = signal;
#if defined(_WIN32)
        std::signal(signal, onSignal);  // the C runtime resets the handler before calling it
#endif
        return;
    }
    if (const char* path = temporaryFile) {
#if defined(_WIN32)
        std::remove(path);
#else
        unlink(path);  // remove() is not safe inside a signal handler; unlink is
#endif
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

InterruptSignals::InterruptSignals()
{
    receivedSignal = 0;
    for (const int signal : kSignals)
        std::signal(signal, onSignal);
#if !defined(_WIN32)
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFaultSignals); ++i)
        sigaction(kFaultSignals[i].signal, &action, &previousFaultActions[i]);
#endif
}

InterruptSignals::~InterruptSignals()
{
    temporaryFile = nullptr;
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
#if !defined(_WIN32)
    for (size_t i = 0; i < std::size(kFaultSignals); ++i)
        sigaction(kFaultSignals[i].signal, &previousFaultActions[i], nullptr);
#endif
}

int InterruptSignals::received()
{
    return receivedSignal;
}

void InterruptSignals::setTemporaryFile(const char* path)
{
    temporaryFile = path;
}

void InterruptSignals::endBySignal()
{
    const int signal = receivedSignal != 0 ? receivedSignal : SIGTERM;
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);  // where raising it does not end the process
}

}  // namespace gorak::host
