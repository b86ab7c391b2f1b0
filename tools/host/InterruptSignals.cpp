#include "tools/host/InterruptSignals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32)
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
}

InterruptSignals::~InterruptSignals()
{
    temporaryFile = nullptr;
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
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
