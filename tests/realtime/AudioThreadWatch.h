#pragma once
// What the audio-thread checks of every format share: the interposer's two entry points, found
// in the preloaded library; the planted calls that prove it counts each kind; and the report of
// the counts, which gives the check's exit status.

#include "tests/realtime/AudioThreadCalls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace gorak::realtime {

class AudioThreadWatch {
public:
    /// False when the interposer is not preloaded (LD_PRELOAD).
    bool find()
    {
        watch = reinterpret_cast<void (*)(bool)>(dlsym(RTLD_DEFAULT, "gorak_audio_thread_watch"));
        count = reinterpret_cast<int64_t (*)(int)>(dlsym(RTLD_DEFAULT, "gorak_audio_thread_count"));
        return watch != nullptr && count != nullptr;
    }

    /// On the thread to watch, before and after its work.
    void start() { watch(true); }
    void stop() { watch(false); }

    /// One call of each kind, on the watched thread: what the check must see.
    void plantOneCallOfEachKind()
    {
        void* volatile block = malloc(16);
        free(block);
        int* volatile number = new int(1);
        delete number;
        pthread_mutex_lock(&plantedMutex);
        pthread_mutex_unlock(&plantedMutex);
        const ssize_t written = write(devNull, "x", 1);
        (void)written;
        syscall(SYS_getpid);
        std::fwrite("x", 1, 1, plantedFile);
    }

    /// Prints the counts of the watched thread's calls under the heading; returns the exit
    /// status: 0 when it made none (with planted, when it made some of every kind).
    int report(const char* heading, bool planted)
    {
        int64_t total = 0;
        int32_t missed = 0;
        std::printf("%s:\n", heading);
        for (int i = 0; i < kCallKinds; ++i) {
            const int64_t calls = count(i);
            std::printf("  %-16s %lld\n", kCallNames[i], static_cast<long long>(calls));
            total += calls;
            missed += calls == 0;
        }
        if (planted) {
            std::printf(missed == 0 ? "every planted call was counted\n"
                                    : "%d kinds of planted call were not counted\n",
                        missed);
            return missed == 0 ? 0 : 1;
        }
        std::printf(total == 0 ? "no heap, lock or system call\n" : "the audio thread made calls it must not make\n");
        return total == 0 ? 0 : 1;
    }

    ~AudioThreadWatch()
    {
        if (plantedFile != nullptr)
            std::fclose(plantedFile);
        if (devNull >= 0)
            close(devNull);
    }

private:
    void (*watch)(bool) = nullptr;
    int64_t (*count)(int) = nullptr;
    // Made before the watched thread starts.
    pthread_mutex_t plantedMutex = PTHREAD_MUTEX_INITIALIZER;
    int devNull = open("/dev/null", O_WRONLY);
    std::FILE* plantedFile = std::fopen("/dev/null", "w");
};

}  // namespace gorak::realtime
