#pragma once
// What the audio-thread check programs share: the preloaded interposer's two functions, its report
// of the counts, and the planted calls that check the check (one of each kind it counts).

#include "tests/realtime/AudioThreadCalls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace gorak::realtime {

struct Interposer {
    void (*watch)(bool) = nullptr;
    int64_t (*count)(int) = nullptr;

    /// False, with a message, when the interposer is not preloaded.
    bool find()
    {
        watch = reinterpret_cast<void (*)(bool)>(dlsym(RTLD_DEFAULT, "gorak_audio_thread_watch"));
        count = reinterpret_cast<int64_t (*)(int)>(dlsym(RTLD_DEFAULT, "gorak_audio_thread_count"));
        if (watch != nullptr && count != nullptr)
            return true;
        std::fprintf(stderr, "the audio-thread interposer is not preloaded (LD_PRELOAD)\n");
        return false;
    }

    /// Prints the counts of the watched thread; the exit status: with planted calls, 0 when every
    /// kind was counted, otherwise 0 when none was.
    int report(bool planted) const
    {
        int64_t total = 0;
        int32_t missed = 0;
        for (int i = 0; i < kCallKinds; ++i) {
            const int64_t calls = count(i);
            std::printf("  %-16s %lld\n", kCallNames[i], static_cast<long long>(calls));
            total += calls;
            missed += calls == 0;
        }
        if (planted) {
            std::printf(missed == 0 ? "every planted call was counted\n" : "%d kinds of planted call were not counted\n",
                        missed);
            return missed == 0 ? 0 : 1;
        }
        std::printf(total == 0 ? "no heap, lock or system call\n" : "the processing thread made calls it must not make\n");
        return total == 0 ? 0 : 1;
    }
};

/// One call of each kind the interposer counts, on the calling thread.
inline void makePlantedCalls()
{
    static pthread_mutex_t plantedMutex = PTHREAD_MUTEX_INITIALIZER;
    static const int devNull = open("/dev/null", O_WRONLY);
    static std::FILE* const plantedFile = std::fopen("/dev/null", "w");
    void* volatile block = malloc(16);
    free(block);
    int* volatile number = new int(1);
    delete number;
    pthread_mutex_lock(&plantedMutex);
    pthread_mutex_unlock(&plantedMutex);
    if (write(devNull, "x", 1) < 0)
        std::abort();
    syscall(SYS_getpid);
    std::fwrite("x", 1, 1, plantedFile);
}

}  // namespace gorak::realtime
