#pragma once
// gorak-host's side of a CLAP plug-in: the host record the plug-in gets, the host extensions it
// can ask for (thread check, log, parameters, state, note ports, editor, timers and, on Linux,
// file descriptors), and the host's main loop, which serves the plug-in's timers, descriptors and
// requested callbacks the way a DAW's event loop does. It keeps count of every call the plug-in
// makes, and of every call made on a thread CLAP does not allow for it.
//
// Threads: the thread that makes the ClapHost is the main thread; while an audio call runs (see
// AudioCall) the thread making it is the audio thread, and then the main thread is not.

#include "clap/ClapExtensions.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

class ClapInstance;

/// The host calls a plug-in can make, for the tally.
enum class ClapHostCall : uint8_t {
    GetExtension,
    RequestRestart,
    RequestProcess,
    RequestCallback,
    Log,
    IsMainThread,
    IsAudioThread,
    ParamsRescan,
    ParamsClear,
    ParamsRequestFlush,
    StateMarkDirty,
    NotePortsSupportedDialects,
    NotePortsRescan,
    AudioPortsIsRescanFlagSupported,
    AudioPortsRescan,
    GuiResizeHintsChanged,
    GuiRequestResize,
    GuiRequestShow,
    GuiRequestHide,
    GuiClosed,
    RegisterTimer,
    UnregisterTimer,
    RegisterFd,
    ModifyFd,
    UnregisterFd,
    Count
};

const char* clapHostCallName(ClapHostCall call);

struct ClapLogMessage {
    clap::log_severity severity = clap::LOG_INFO;
    std::string text;
};

class ClapHost {
public:
    /// offerFileDescriptors: whether posix-fd-support is offered (never on Windows).
    explicit ClapHost(bool offerFileDescriptors = true);
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap::host_t* record() const { return &host; }
    /// The plug-in the main loop serves; null before it exists and after it is gone.
    void attach(ClapInstance* plugin) { instance = plugin; }

    /// Marks the calling thread as the audio thread for as long as it lives.
    class AudioCall {
    public:
        explicit AudioCall(ClapHost& host);
        ~AudioCall();
        AudioCall(const AudioCall&) = delete;
        AudioCall& operator=(const AudioCall&) = delete;

    private:
        ClapHost& host;
    };

    bool onMainThread() const;
    bool onAudioThread() const;

    /// One round of the main loop, on the main thread: the callback the plug-in asked for, a
    /// flush it asked for while inactive (an active plug-in's next process does the flush), the
    /// file descriptors that are ready (waiting up to waitMilliseconds for one), and the timers
    /// that are due.
    void runMainLoop(int32_t waitMilliseconds);

    // What the plug-in did, for reports and tests.
    int64_t calls(ClapHostCall call) const { return callCounts[static_cast<size_t>(call)].load(std::memory_order_relaxed); }
    /// "params.rescan x2 timer-support.register_timer x1 ...".
    std::string tally() const;
    /// Calls made on a thread CLAP does not allow for them, each once: "params.rescan off the main thread".
    std::vector<std::string> threadFaults() const;
    std::vector<ClapLogMessage> logMessages() const;
    clap::param_rescan_flags rescanFlags() const { return rescannedFlags.load(std::memory_order_relaxed); }
    size_t timerCount() const { return timers.size(); }
    size_t fileDescriptorCount() const { return descriptors.size(); }
    /// Timer and descriptor calls made to the plug-in by the main loop.
    int64_t timerCallbacks() const { return timerCallbackCount; }
    int64_t fileDescriptorCallbacks() const { return descriptorCallbackCount; }
    /// What the plug-in asked the host's editor window to do: the last requested size.
    uint32_t requestedWidth() const { return resizeWidth; }
    uint32_t requestedHeight() const { return resizeHeight; }

private:
    struct Timer {
        clap::clap_id id;
        uint32_t periodMilliseconds;
        int64_t dueMilliseconds;
    };
    struct Descriptor {
        int fd;
        clap::posix_fd_flags_t flags;
    };

    /// The calling thread, as a number no other running thread has.
    static uint64_t currentThread();
    static ClapHost& of(const clap::host_t* host);
    void count(ClapHostCall call);
    void requireMainThread(ClapHostCall call);
    void runDueTimers();
    void pollDescriptors(int32_t waitMilliseconds);

    static const void* CLAP_CALL getExtension(const clap::host_t* host, const char* id);
    static void CLAP_CALL requestRestart(const clap::host_t* host);
    static void CLAP_CALL requestProcess(const clap::host_t* host);
    static void CLAP_CALL requestCallback(const clap::host_t* host);
    static void CLAP_CALL log(const clap::host_t* host, clap::log_severity severity, const char* message);
    static bool CLAP_CALL isMainThread(const clap::host_t* host);
    static bool CLAP_CALL isAudioThread(const clap::host_t* host);
    static void CLAP_CALL paramsRescan(const clap::host_t* host, clap::param_rescan_flags flags);
    static void CLAP_CALL paramsClear(const clap::host_t* host, clap::clap_id id, clap::param_clear_flags flags);
    static void CLAP_CALL paramsRequestFlush(const clap::host_t* host);
    static void CLAP_CALL stateMarkDirty(const clap::host_t* host);
    static uint32_t CLAP_CALL notePortsSupportedDialects(const clap::host_t* host);
    static void CLAP_CALL notePortsRescan(const clap::host_t* host, uint32_t flags);
    static bool CLAP_CALL audioPortsIsRescanFlagSupported(const clap::host_t* host, uint32_t flag);
    static void CLAP_CALL audioPortsRescan(const clap::host_t* host, uint32_t flags);
    static void CLAP_CALL guiResizeHintsChanged(const clap::host_t* host);
    static bool CLAP_CALL guiRequestResize(const clap::host_t* host, uint32_t width, uint32_t height);
    static bool CLAP_CALL guiRequestShow(const clap::host_t* host);
    static bool CLAP_CALL guiRequestHide(const clap::host_t* host);
    static void CLAP_CALL guiClosed(const clap::host_t* host, bool wasDestroyed);
    static bool CLAP_CALL registerTimer(const clap::host_t* host, uint32_t periodMilliseconds, clap::clap_id* id);
    static bool CLAP_CALL unregisterTimer(const clap::host_t* host, clap::clap_id id);
    static bool CLAP_CALL registerFd(const clap::host_t* host, int fd, clap::posix_fd_flags_t flags);
    static bool CLAP_CALL modifyFd(const clap::host_t* host, int fd, clap::posix_fd_flags_t flags);
    static bool CLAP_CALL unregisterFd(const clap::host_t* host, int fd);

    clap::host_t host{};
    bool offersFileDescriptors;
    ClapInstance* instance = nullptr;
    uint64_t mainThread;
    std::atomic<uint64_t> audioThread{0};  // 0: no audio call runs

    std::array<std::atomic<int64_t>, static_cast<size_t>(ClapHostCall::Count)> callCounts{};
    std::array<std::atomic<bool>, static_cast<size_t>(ClapHostCall::Count)> wrongThread{};
    std::atomic<bool> callbackRequested{false};
    std::atomic<bool> flushRequested{false};
    std::atomic<clap::param_rescan_flags> rescannedFlags{0};

    // Main thread only.
    std::vector<Timer> timers;
    std::vector<Descriptor> descriptors;
    clap::clap_id nextTimerId = 1;
    int64_t timerCallbackCount = 0;
    int64_t descriptorCallbackCount = 0;
    uint32_t resizeWidth = 0;
    uint32_t resizeHeight = 0;

    // The log is [thread-safe]: a spin lock, as the Windows builds' threads have no std::mutex.
    mutable std::atomic_flag logLock = ATOMIC_FLAG_INIT;
    std::vector<ClapLogMessage> messages;
};

}  // namespace gorak::host
