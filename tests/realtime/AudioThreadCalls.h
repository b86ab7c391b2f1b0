#pragma once
// The kinds of call the audio-thread interposer counts, shared by the interposer and the program
// that reads its counts.

namespace gorak::realtime {

enum class Call : int {
    kMalloc,      // malloc, calloc, realloc and the aligned forms
    kFree,
    kNew,         // every form of operator new
    kDelete,      // every form of operator delete
    kLock,        // mutexes, read-write locks, spin locks, condition variables, semaphores
    kSystemCall,  // syscall and the C library's wrappers: read, write, open, mmap, sleeps, poll...
    kFileOutput,  // stdio: fopen, fwrite, fflush, printf and fprintf
};

constexpr int kCallKinds = 7;

constexpr const char* kCallNames[kCallKinds] = {
    "malloc", "free", "operator new", "operator delete", "lock or wait", "system call", "stdio output",
};

}  // namespace gorak::realtime
