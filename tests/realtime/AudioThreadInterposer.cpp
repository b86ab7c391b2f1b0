// A preloaded library (LD_PRELOAD) that stands in front of the C library's heap, lock, sleep and
// system-call functions and of C++'s new and delete. On a thread that has asked to be watched it
// counts every call; on every other thread, and while no thread watches, it only passes the call
// on. The check program marks its processing thread and reads the counts afterwards.
//
// The heap goes straight to glibc's own entry points (__libc_malloc and the rest), everything else
// to the next definition after this library (dlsym RTLD_NEXT).

#include "tests/realtime/AudioThreadCalls.h"

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

extern "C" {
// glibc exports these names but its public headers do not declare them. Calling them directly
// means the heap functions below need no dlsym lookup, which could itself allocate and come back
// into malloc before a lookup had finished.
void* __libc_malloc(size_t size);
void __libc_free(void* pointer);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {

using gorak::realtime::Call;
using gorak::realtime::kCallKinds;

// One flag per thread, so watching one thread leaves the others uncounted. The initial-exec model
// reads it at a fixed offset from the thread pointer; the dynamic models may allocate a thread's
// storage at first access, which inside malloc would recurse.
__attribute__((tls_model("initial-exec"))) thread_local bool watched = false;
// Indexed by Call. Static storage starts at zero, so calls arriving before any constructor has run
// find usable counters.
std::atomic<int64_t> counts[kCallKinds];

// Runs at the start of each wrapper, so it must not allocate, lock or call anything that is
// wrapped here. Relaxed order is enough because the counters order no other data; the check
// program joins its thread before it reads them.
inline void seen(Call call)
{
    if (watched)
        counts[static_cast<int>(call)].fetch_add(1, std::memory_order_relaxed);
}

// RTLD_NEXT starts the search after this library. A default search could find the wrapper itself,
// which would then call itself without end.
template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// One slot for each function that is forwarded through dlsym. A slot is null until its wrapper is
// first called; the heap functions have none, since they go to glibc by name.
struct Real {
    int (*mutexLock)(pthread_mutex_t*);
    int (*mutexTrylock)(pthread_mutex_t*);
    int (*mutexTimedlock)(pthread_mutex_t*, const timespec*);
    int (*mutexUnlock)(pthread_mutex_t*);
    int (*rwlockRdlock)(pthread_rwlock_t*);
    int (*rwlockWrlock)(pthread_rwlock_t*);
    int (*rwlockUnlock)(pthread_rwlock_t*);
    int (*spinLock)(pthread_spinlock_t*);
    int (*condWait)(pthread_cond_t*, pthread_mutex_t*);
    int (*condTimedwait)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
    int (*condSignal)(pthread_cond_t*);
    int (*condBroadcast)(pthread_cond_t*);
    int (*semWait)(sem_t*);
    int (*semPost)(sem_t*);
    // Declared with seven fixed longs, the number and six arguments, to match how the wrapper
    // below passes them.
    long (*syscall)(long, long, long, long, long, long, long);
    ssize_t (*write)(int, const void*, size_t);
    ssize_t (*read)(int, void*, size_t);
    int (*open)(const char*, int, ...);
    int (*openat)(int, const char*, int, ...);
    int (*close)(int);
    void* (*mmap)(void*, size_t, int, int, int, off_t);
    int (*munmap)(void*, size_t);
    int (*mprotect)(void*, size_t, int);
    int (*nanosleep)(const timespec*, timespec*);
    int (*clockNanosleep)(clockid_t, int, const timespec*, timespec*);
    int (*usleep)(useconds_t);
    int (*schedYield)();
    int (*poll)(pollfd*, nfds_t, int);
    int (*select)(int, fd_set*, fd_set*, fd_set*, timeval*);
    int (*ioctl)(int, unsigned long, ...);
    FILE* (*fopen)(const char*, const char*);
    size_t (*fwrite)(const void*, size_t, size_t, FILE*);
    int (*fflush)(FILE*);
    // Serves vfprintf, fprintf and printf alike.
    int (*vfprintf)(FILE*, const char*, va_list);
};

// Zero-initialised before any code runs, which is what lets a null slot mean "not looked up yet".
Real real;

/// The next definition of a function, looked up at its first call: other libraries' constructors
/// may lock or write before this library's would run.
template <typename Function>
Function& resolved(Function& slot, const char* name)
{
    // The slot's own type is the cast's target, so a field's declaration in Real must match the
    // function named beside it.
    if (slot == nullptr)
        slot = next<Function>(name);
    return slot;
}

// The field and the symbol name are given separately and nothing checks that they agree: a wrong
// string would forward to another function.
#define GORAK_REAL(field, name) resolved(real.field, name)

// The common part of the throwing forms of new. It calls glibc rather than the malloc below, so
// one new counts once as kNew and not again as kMalloc.
void* allocate(size_t size)
{
    // new must return a non-null pointer even for size 0, whereas malloc(0) may return null, which
    // would be taken for exhaustion here. A request for 0 bytes therefore becomes one for 1 byte.
    void* pointer = __libc_malloc(size == 0 ? 1 : size);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

void* allocateAligned(size_t size, std::align_val_t alignment)
{
    // align_val_t is a scoped enumeration, so it needs a cast to become the byte count memalign
    // expects.
    void* pointer = __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

}  // namespace

// -- What the check program calls ----------------------------------------------------------------

extern "C" __attribute__((visibility("default"))) void gorak_audio_thread_watch(bool on)
{
    // Changes the calling thread's flag alone, so the thread to be watched must make this call
    // itself. Counts are kept when watching stops, and starting again adds to them.
    watched = on;
}

extern "C" __attribute__((visibility("default"))) int64_t gorak_audio_thread_count(int call)
{
    // Valid kinds are 0 to kCallKinds - 1. With seven kinds, 6 reads the stdio counter, while 7
    // and -1 both give -1, which no real count can be.
    return call >= 0 && call < kCallKinds ? counts[call].load() : -1;
}

// -- The heap ----------------------------------------------------------------------------------------

#define GORAK_EXPORT extern "C" __attribute__((visibility("default")))

GORAK_EXPORT void* malloc(size_t size)
{
    seen(Call::kMalloc);
    return __libc_malloc(size);
}

GORAK_EXPORT void free(void* pointer)
{
    // Counted for a null pointer too, although freeing null does nothing.
    seen(Call::kFree);
    __libc_free(pointer);
}

GORAK_EXPORT void* calloc(size_t count, size_t size)
{
    // Passed on as two factors, not as a product, so the check for an overflowing multiplication
    // stays with glibc.
    seen(Call::kMalloc);
    return __libc_calloc(count, size);
}

GORAK_EXPORT void* realloc(void* pointer, size_t size)
{
    // One count per call, whether the block grows in place, moves or is released.
    seen(Call::kMalloc);
    return __libc_realloc(pointer, size);
}

GORAK_EXPORT void* memalign(size_t alignment, size_t size)
{
    seen(Call::kMalloc);
    return __libc_memalign(alignment, size);
}

GORAK_EXPORT void* aligned_alloc(size_t alignment, size_t size)
{
    seen(Call::kMalloc);
    // glibc's memalign serves this form as well; blocks from either are released by the same free.
    return __libc_memalign(alignment, size);
}

GORAK_EXPORT int posix_memalign(void** result, size_t alignment, size_t size)
{
    seen(Call::kMalloc);
    // Held in a local first: on failure the caller's *result keeps its old value, and the error
    // comes back as the return value.
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

GORAK_EXPORT void* valloc(size_t size)
{
    seen(Call::kMalloc);
    return __libc_valloc(size);
}

GORAK_EXPORT void* pvalloc(size_t size)
{
    seen(Call::kMalloc);
    return __libc_pvalloc(size);
}

// -- C++'s new and delete, every form ---------------------------------------------------------------

__attribute__((visibility("default"))) void* operator new(size_t size)
{
    // The kind is counted before the attempt, so an allocation that ends in bad_alloc is included.
    seen(Call::kNew);
    return allocate(size);
}
__attribute__((visibility("default"))) void* operator new[](size_t size)
{
    seen(Call::kNew);
    return allocate(size);
}
__attribute__((visibility("default"))) void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    seen(Call::kNew);
    // Goes to glibc directly instead of through allocate, which throws: this form is noexcept and
    // reports failure as null.
    return __libc_malloc(size == 0 ? 1 : size);
}
__attribute__((visibility("default"))) void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    seen(Call::kNew);
    return __libc_malloc(size == 0 ? 1 : size);
}
__attribute__((visibility("default"))) void* operator new(size_t size, std::align_val_t alignment)
{
    seen(Call::kNew);
    return allocateAligned(size, alignment);
}
__attribute__((visibility("default"))) void* operator new[](size_t size, std::align_val_t alignment)
{
    seen(Call::kNew);
    return allocateAligned(size, alignment);
}
__attribute__((visibility("default"))) void* operator new(size_t size, std::align_val_t alignment,
                                                         const std::nothrow_t&) noexcept
{
    seen(Call::kNew);
    // The same rule as the unaligned nothrow form: null on failure, and size 0 raised to 1.
    return __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
}
__attribute__((visibility("default"))) void* operator new[](size_t size, std::align_val_t alignment,
                                                           const std::nothrow_t&) noexcept
{
    seen(Call::kNew);
    return __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
}

// Each use defines the single and the array form for one parameter list. The list must name its
// first parameter pointer, because the body refers to it; sizes and alignments stay unnamed, since
// glibc's free needs neither.
#define GORAK_DELETE(...)                                                          \
    __attribute__((visibility("default"))) void operator delete(__VA_ARGS__) noexcept \
    {                                                                              \
        seen(Call::kDelete);                                                       \
        __libc_free(pointer);                                                      \
    }                                                                              \
    __attribute__((visibility("default"))) void operator delete[](__VA_ARGS__) noexcept \
    {                                                                              \
        seen(Call::kDelete);                                                       \
        __libc_free(pointer);                                                      \
    }
// Six lists give twelve operators. The sized and aligned forms are needed as well, because the
// compiler chooses among them by type and language options, and one left out would not be counted
// here.
GORAK_DELETE(void* pointer)
GORAK_DELETE(void* pointer, size_t)
GORAK_DELETE(void* pointer, const std::nothrow_t&)
GORAK_DELETE(void* pointer, std::align_val_t)
GORAK_DELETE(void* pointer, size_t, std::align_val_t)
GORAK_DELETE(void* pointer, std::align_val_t, const std::nothrow_t&)
#undef GORAK_DELETE

// -- Locks and waits ------------------------------------------------------------------------------------

GORAK_EXPORT int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    // Counted whether or not the mutex is contended: the call itself is what is being looked for,
    // not the time spent waiting.
    seen(Call::kLock);
    return GORAK_REAL(mutexLock, "pthread_mutex_lock")(mutex);
}

GORAK_EXPORT int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    // Counts even though it never waits, and also when the mutex was busy.
    seen(Call::kLock);
    return GORAK_REAL(mutexTrylock, "pthread_mutex_trylock")(mutex);
}

GORAK_EXPORT int pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* until)
{
    seen(Call::kLock);
    return GORAK_REAL(mutexTimedlock, "pthread_mutex_timedlock")(mutex, until);
}

GORAK_EXPORT int pthread_mutex_unlock(pthread_mutex_t* mutex)
{
    // Releasing counts as well, so one lock and unlock pair adds 2 to kLock.
    seen(Call::kLock);
    return GORAK_REAL(mutexUnlock, "pthread_mutex_unlock")(mutex);
}

GORAK_EXPORT int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
{
    seen(Call::kLock);
    return GORAK_REAL(rwlockRdlock, "pthread_rwlock_rdlock")(lock);
}

GORAK_EXPORT int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
{
    seen(Call::kLock);
    return GORAK_REAL(rwlockWrlock, "pthread_rwlock_wrlock")(lock);
}

GORAK_EXPORT int pthread_rwlock_unlock(pthread_rwlock_t* lock)
{
    seen(Call::kLock);
    return GORAK_REAL(rwlockUnlock, "pthread_rwlock_unlock")(lock);
}

GORAK_EXPORT int pthread_spin_lock(pthread_spinlock_t* lock)
{
    // Spinning enters no kernel wait but can still hold up the thread, so it shares the lock
    // counter.
    seen(Call::kLock);
    return GORAK_REAL(spinLock, "pthread_spin_lock")(lock);
}

GORAK_EXPORT int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    seen(Call::kLock);
    return GORAK_REAL(condWait, "pthread_cond_wait")(condition, mutex);
}

GORAK_EXPORT int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
{
    seen(Call::kLock);
    return GORAK_REAL(condTimedwait, "pthread_cond_timedwait")(condition, mutex, until);
}

GORAK_EXPORT int pthread_cond_signal(pthread_cond_t* condition)
{
    // Waking others counts like waiting does, even when nobody waits on the condition.
    seen(Call::kLock);
    return GORAK_REAL(condSignal, "pthread_cond_signal")(condition);
}

GORAK_EXPORT int pthread_cond_broadcast(pthread_cond_t* condition)
{
    seen(Call::kLock);
    return GORAK_REAL(condBroadcast, "pthread_cond_broadcast")(condition);
}

GORAK_EXPORT int sem_wait(sem_t* semaphore)
{
    seen(Call::kLock);
    return GORAK_REAL(semWait, "sem_wait")(semaphore);
}

GORAK_EXPORT int sem_post(sem_t* semaphore)
{
    // Posting is in the same group as waiting, as with signals on a condition.
    seen(Call::kLock);
    return GORAK_REAL(semPost, "sem_post")(semaphore);
}

// -- System calls and the C library's wrappers of them ------------------------------------------------

GORAK_EXPORT long syscall(long number, ...)
{
    seen(Call::kSystemCall);
    va_list arguments;
    va_start(arguments, number);
    // The number is not decoded, so the wrapper cannot tell how many arguments belong to it. Linux
    // system calls take at most six, so six are passed on; for SYS_getpid, which takes none, the
    // kernel ignores them.
    long a[6];
    for (long& argument : a)
        argument = va_arg(arguments, long);
    va_end(arguments);
    return GORAK_REAL(syscall, "syscall")(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

GORAK_EXPORT ssize_t write(int file, const void* bytes, size_t count)
{
    seen(Call::kSystemCall);
    // Nothing runs after the real call, so the errno it sets reaches the caller unchanged.
    return GORAK_REAL(write, "write")(file, bytes, count);
}

GORAK_EXPORT ssize_t read(int file, void* bytes, size_t count)
{
    seen(Call::kSystemCall);
    return GORAK_REAL(read, "read")(file, bytes, count);
}

GORAK_EXPORT int open(const char* path, int flags, ...)
{
    seen(Call::kSystemCall);
    va_list arguments;
    va_start(arguments, flags);
    // Fetched whatever the flags say and handed on; the real open uses it only when the flags can
    // create a file.
    const int mode = va_arg(arguments, int);
    va_end(arguments);
    return GORAK_REAL(open, "open")(path, flags, mode);
}

GORAK_EXPORT int openat(int folder, const char* path, int flags, ...)
{
    seen(Call::kSystemCall);
    va_list arguments;
    va_start(arguments, flags);
    // The mode is treated as in open above.
    const int mode = va_arg(arguments, int);
    va_end(arguments);
    return GORAK_REAL(openat, "openat")(folder, path, flags, mode);
}

GORAK_EXPORT int close(int file)
{
    seen(Call::kSystemCall);
    return GORAK_REAL(close, "close")(file);
}

GORAK_EXPORT void* mmap(void* address, size_t length, int protection, int flags, int file, off_t offset)
{
    seen(Call::kSystemCall);
    // Covers direct calls to mmap; memory that malloc obtains is counted under the heap instead.
    return GORAK_REAL(mmap, "mmap")(address, length, protection, flags, file, offset);
}

GORAK_EXPORT int munmap(void* address, size_t length)
{
    seen(Call::kSystemCall);
    return GORAK_REAL(munmap, "munmap")(address, length);
}

GORAK_EXPORT int mprotect(void* address, size_t length, int protection)
{
    seen(Call::kSystemCall);
    return GORAK_REAL(mprotect, "mprotect")(address, length, protection);
}

GORAK_EXPORT int nanosleep(const timespec* duration, timespec* remaining)
{
    seen(Call::kSystemCall);
    return GORAK_REAL(nanosleep, "nanosleep")(duration, remaining);
}

GORAK_EXPORT int clock_nanosleep(clockid_t clock, int flags, const timespec* duration, timespec* remaining)
{
    // Sleeps share the system call counter, so a watched thread that sleeps is reported under that
    // name.
    seen(Call::kSystemCall);
    return GORAK_REAL(clockNanosleep, "clock_nanosleep")(clock, flags, duration, remaining);
}

GORAK_EXPORT int usleep(useconds_t microseconds)
{
    seen(Call::kSystemCall);
    return GORAK_REAL(usleep, "usleep")(microseconds);
}

GORAK_EXPORT int sched_yield()
{
    // Giving up the processor counts even if the scheduler lets the thread run on at once.
    seen(Call::kSystemCall);
    return GORAK_REAL(schedYield, "sched_yield")();
}

GORAK_EXPORT int poll(pollfd* files, nfds_t count, int timeout)
{
    seen(Call::kSystemCall);
    return GORAK_REAL(poll, "poll")(files, count, timeout);
}

GORAK_EXPORT int select(int count, fd_set* reading, fd_set* writing, fd_set* failing, timeval* timeout)
{
    seen(Call::kSystemCall);
    return GORAK_REAL(select, "select")(count, reading, writing, failing, timeout);
}

GORAK_EXPORT int ioctl(int file, unsigned long request, ...)
{
    seen(Call::kSystemCall);
    va_list arguments;
    va_start(arguments, request);
    // The request's one optional argument may be an integer or an address; it is carried at
    // pointer width and passed on without being interpreted.
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return GORAK_REAL(ioctl, "ioctl")(file, request, argument);
}

GORAK_EXPORT FILE* fopen(const char* path, const char* mode)
{
    // Opening for reading counts here too, since the mode is not examined.
    seen(Call::kFileOutput);
    return GORAK_REAL(fopen, "fopen")(path, mode);
}

GORAK_EXPORT size_t fwrite(const void* bytes, size_t size, size_t count, FILE* file)
{
    seen(Call::kFileOutput);
    return GORAK_REAL(fwrite, "fwrite")(bytes, size, count, file);
}

GORAK_EXPORT int fflush(FILE* file)
{
    // A null file, which asks for all output streams to be flushed, is passed on like any other.
    seen(Call::kFileOutput);
    return GORAK_REAL(fflush, "fflush")(file);
}

GORAK_EXPORT int vfprintf(FILE* file, const char* format, va_list arguments)
{
    seen(Call::kFileOutput);
    return GORAK_REAL(vfprintf, "vfprintf")(file, format, arguments);
}

GORAK_EXPORT int fprintf(FILE* file, const char* format, ...)
{
    seen(Call::kFileOutput);
    va_list arguments;
    va_start(arguments, format);
    // A variable argument list cannot be forwarded to another variadic function, so it goes to the
    // real vfprintf as a va_list. Using the slot rather than the wrapper above keeps this at one
    // count instead of two.
    const int written = GORAK_REAL(vfprintf, "vfprintf")(file, format, arguments);
    va_end(arguments);
    return written;
}

GORAK_EXPORT int printf(const char* format, ...)
{
    seen(Call::kFileOutput);
    va_list arguments;
    va_start(arguments, format);
    // printf is fprintf to stdout, so it shares the vfprintf slot and needs none of its own.
    const int written = GORAK_REAL(vfprintf, "vfprintf")(stdout, format, arguments);
    va_end(arguments);
    return written;
}
