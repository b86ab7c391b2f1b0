/*
 * The host side of CLAP: the record of functions a plug-in calls, the extensions it can ask for,
 * and the main-thread loop that answers its requests. Each callback finds its ClapHost through
 * host_data and counts itself; calls made on the wrong thread are noted but still carried out.
 * Requests that may come from other threads only set atomic flags, which runMainLoop takes up
 * later, along with timers and file descriptors. Those two lists have no lock and belong to the
 * main thread, while the log has a spin lock of its own.
 */
#include "tools/host/ClapHost.h"

#include "tools/host/ClapInstance.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <poll.h>
#include <pthread.h>
#endif

namespace gorak::host {

namespace {

// Indexed by ClapHostCall, so the order must be that of the enum. The assertion below checks only
// the number of names: two swapped names would compile and mislabel the tally.
constexpr const char* kCallNames[] = {
    "get_extension",
    "request_restart",
    "request_process",
    "request_callback",
    "log.log",
    "thread-check.is_main_thread",
    "thread-check.is_audio_thread",
    "params.rescan",
    "params.clear",
    "params.request_flush",
    "state.mark_dirty",
    "note-ports.supported_dialects",
    "note-ports.rescan",
    "audio-ports.is_rescan_flag_supported",
    "audio-ports.rescan",
    "gui.resize_hints_changed",
    "gui.request_resize",
    "gui.request_show",
    "gui.request_hide",
    "gui.closed",
    "timer-support.register_timer",
    "timer-support.unregister_timer",
    "posix-fd-support.register_fd",
    "posix-fd-support.modify_fd",
    "posix-fd-support.unregister_fd",
};
static_assert(std::size(kCallNames) == static_cast<size_t>(ClapHostCall::Count));

/// CLAP hosts may raise short timer periods; a period under this is served at this.
constexpr uint32_t kShortestTimerMilliseconds = 10;

// Steady rather than wall-clock time, so setting the system clock neither delays timers nor fires
// them early.
int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

const char* clapHostCallName(ClapHostCall call)
{
    return kCallNames[static_cast<size_t>(call)];
}

// The thread that constructs the host counts as the main thread from then on, so build it on the
// thread that will call runMainLoop.
ClapHost::ClapHost(bool offerFileDescriptors)
#if defined(_WIN32)
    // File descriptors are POSIX's: a Windows host offers none.
    : offersFileDescriptors((static_cast<void>(offerFileDescriptors), false)),
#else
    : offersFileDescriptors(offerFileDescriptors),
#endif
      mainThread(currentThread())
{
    host.clap_version = clap::VERSION;
    // The way back from the C record to this object: the callbacks are static and get nothing but
    // the record. The object must therefore keep its address while a plug-in holds the record.
    host.host_data = this;
    host.name = "gorak-host";
    host.vendor = "The Gorak developers";
    host.url = "";
    host.version = "1";
    host.get_extension = getExtension;
    host.request_restart = requestRestart;
    host.request_process = requestProcess;
    host.request_callback = requestCallback;
}

// Good only for comparing with another result of this function; audioThread uses 0 for no thread.
uint64_t ClapHost::currentThread()
{
#if defined(_WIN32)
    return GetCurrentThreadId();
#else
    return static_cast<uint64_t>(pthread_self());
#endif
}

// Marks the calling thread as the audio thread for as long as the object lives. Do not nest them:
// the end of the inner one stores 0 and so ends the outer one's mark as well.
ClapHost::AudioCall::AudioCall(ClapHost& audioHost) : host(audioHost)
{
    host.audioThread.store(currentThread(), std::memory_order_relaxed);
}

ClapHost::AudioCall::~AudioCall()
{
    host.audioThread.store(0, std::memory_order_relaxed);
}

bool ClapHost::onAudioThread() const
{
    return audioThread.load(std::memory_order_relaxed) == currentThread();
}

// A thread has one role at a time. If the main thread itself makes an audio call, it counts as the
// audio thread until that AudioCall ends, and main-thread functions called meanwhile are noted as
// faults.
bool ClapHost::onMainThread() const
{
    return currentThread() == mainThread && !onAudioThread();
}

ClapHost& ClapHost::of(const clap::host_t* host)
{
    return *static_cast<ClapHost*>(host->host_data);
}

// Callbacks can arrive on several threads at once, so the counters are atomic. Relaxed order is
// enough, as no other data is published through them.
void ClapHost::count(ClapHostCall call)
{
    callCounts[static_cast<size_t>(call)].fetch_add(1, std::memory_order_relaxed);
}

// Only notes the fault and lets the caller go on. The mark is never taken back, so one wrong call
// is enough to show up in threadFaults.
void ClapHost::requireMainThread(ClapHostCall call)
{
    if (!onMainThread())
        wrongThread[static_cast<size_t>(call)].store(true, std::memory_order_relaxed);
}

// Functions that were called, in the order of the enum, such as "get_extension x3 log.log x1"; an
// empty string if there were none.
std::string ClapHost::tally() const
{
    std::string text;
    for (size_t i = 0; i < callCounts.size(); ++i) {
        const int64_t calls = callCounts[i].load(std::memory_order_relaxed);
        if (calls > 0)
            text += std::string(text.empty() ? "" : " ") + kCallNames[i] + " x" + std::to_string(calls);
    }
    return text;
}

// One entry per function however often it was misused, such as "params.rescan off the main
// thread".
std::vector<std::string> ClapHost::threadFaults() const
{
    std::vector<std::string> faults;
    for (size_t i = 0; i < wrongThread.size(); ++i)
        if (wrongThread[i].load(std::memory_order_relaxed))
            faults.push_back(std::string(kCallNames[i]) + " off the main thread");
    return faults;
}

std::vector<ClapLogMessage> ClapHost::logMessages() const
{
    // Spins until the flag was found clear. The holder only copies or appends messages, so the
    // wait is short.
    while (logLock.test_and_set(std::memory_order_acquire)) {
    }
    // Copied under the lock, so the caller can read at leisure while the plug-in goes on logging.
    std::vector<ClapLogMessage> copy = messages;
    logLock.clear(std::memory_order_release);
    return copy;
}

// One pass of the main loop, to be repeated by the caller: the requested callback, a requested
// flush, a wait for descriptors or the next timer, then the timers that are due. waitMilliseconds
// is the longest wait and must not be negative, as it is the upper bound of a clamp that starts at
// 0. Without an instance the pass returns at once, without waiting.
void ClapHost::runMainLoop(int32_t waitMilliseconds)
{
    if (instance == nullptr)
        return;
    // The flag is cleared before the call, so a request made from inside on_main_thread is kept
    // for the next pass.
    if (callbackRequested.exchange(false, std::memory_order_acquire))
        instance->plugin()->on_main_thread(instance->plugin());
    // isActive is asked first on purpose: while the instance is active the flag is not touched,
    // and the request waits for a pass that finds the instance inactive.
    if (!instance->isActive() && flushRequested.exchange(false, std::memory_order_acquire))
        instance->flush();
    if (!timers.empty()) {
        int64_t nextDue = timers.front().dueMilliseconds;
        for (const Timer& timer : timers)
            nextDue = std::min(nextDue, timer.dueMilliseconds);
        // Waits no longer than until the earliest timer: with 50 ms allowed and a timer due in 7
        // ms it waits 7, and with one overdue it does not wait at all.
        waitMilliseconds = static_cast<int32_t>(std::clamp<int64_t>(nextDue - nowMilliseconds(), 0, waitMilliseconds));
    }
    // Timers run after the wait, so one that falls due during it is served in this same pass.
    pollDescriptors(waitMilliseconds);
    runDueTimers();
}

void ClapHost::runDueTimers()
{
    if (instance == nullptr || instance->timerSupport == nullptr)
        return;
    // Read once for the whole walk, so all timers are judged by the same moment, however long the
    // callbacks take.
    const int64_t now = nowMilliseconds();
    // A timer the plug-in registers or removes from inside on_timer changes the list: walk a copy.
    const std::vector<Timer> due = timers;
    for (const Timer& timer : due) {
        if (timer.dueMilliseconds > now)
            continue;
        // Set again before the callback, in the live list and not in the copy. The next time
        // counts from now: a 20 ms timer due at 100 but served at 155 is next due at 175, so a
        // late timer fires once and does not catch up on the periods it missed.
        for (Timer& entry : timers)
            if (entry.id == timer.id)
                entry.dueMilliseconds = now + entry.periodMilliseconds;
        ++timerCallbackCount;
        instance->timerSupport->on_timer(instance->plugin(), timer.id);
    }
}

void ClapHost::pollDescriptors(int32_t waitMilliseconds)
{
#if defined(_WIN32)
    (void)waitMilliseconds;
#else
    // With nothing to watch, poll on no descriptors serves as a plain sleep, which keeps the
    // caller's loop from spinning.
    if (instance == nullptr || instance->fdSupport == nullptr || descriptors.empty()) {
        if (waitMilliseconds > 0)
            poll(nullptr, 0, waitMilliseconds);
        return;
    }
    // Built anew in each pass, since the plug-in may have changed its registrations since the last
    // one. It also stays unchanged while the callbacks below edit descriptors.
    std::vector<pollfd> watched;
    for (const Descriptor& descriptor : descriptors) {
        short events = 0;
        if (descriptor.flags & clap::POSIX_FD_READ)
            events |= POLLIN;
        if (descriptor.flags & clap::POSIX_FD_WRITE)
            events |= POLLOUT;
        watched.push_back(pollfd{descriptor.fd, events, 0});
    }
    // 0 is a timeout and a negative result an error, such as an interrupting signal. Neither
    // leaves anything to report, and the next pass polls again.
    if (poll(watched.data(), watched.size(), waitMilliseconds) <= 0)
        return;
    for (const pollfd& ready : watched) {
        clap::posix_fd_flags_t flags = 0;
        if (ready.revents & POLLIN)
            flags |= clap::POSIX_FD_READ;
        if (ready.revents & POLLOUT)
            flags |= clap::POSIX_FD_WRITE;
        // poll reports these three even though they were not asked for in events, so a plug-in
        // hears of errors whatever flags it registered.
        if (ready.revents & (POLLERR | POLLHUP | POLLNVAL))
            flags |= clap::POSIX_FD_ERROR;
        // Only descriptors still registered: a callback may have removed the next one.
        const bool registered = std::any_of(descriptors.begin(), descriptors.end(),
                                            [&](const Descriptor& d) { return d.fd == ready.fd; });
        if (flags != 0 && registered) {
            ++descriptorCallbackCount;
            instance->fdSupport->on_fd(instance->plugin(), ready.fd, flags);
        }
    }
#endif
}

// ---- The host record and its extensions -------------------------------------------------------

const void* CLAP_CALL ClapHost::getExtension(const clap::host_t* record, const char* id)
{
    // The extension records are static because the plug-in may keep the pointers it gets; they
    // hold only functions, so all hosts can share them.
    static const clap::host_log_t kLog = {log};
    static const clap::host_thread_check_t kThreadCheck = {isMainThread, isAudioThread};
    static const clap::host_params_t kParams = {paramsRescan, paramsClear, paramsRequestFlush};
    static const clap::host_state_t kState = {stateMarkDirty};
    static const clap::host_note_ports_t kNotePorts = {notePortsSupportedDialects, notePortsRescan};
    static const clap::host_audio_ports_t kAudioPorts = {audioPortsIsRescanFlagSupported, audioPortsRescan};
    static const clap::host_gui_t kGui = {guiResizeHintsChanged, guiRequestResize, guiRequestShow, guiRequestHide,
                                          guiClosed};
    static const clap::host_timer_support_t kTimers = {registerTimer, unregisterTimer};
    static const clap::host_posix_fd_support_t kDescriptors = {registerFd, modifyFd, unregisterFd};

    ClapHost& self = of(record);
    self.count(ClapHostCall::GetExtension);
    if (id == nullptr)
        return nullptr;
    // The descriptor entry is null when descriptors are not offered, so asking for it gives the
    // same answer as an unknown id. The names are compared as text, since the plug-in's string is
    // not the same pointer.
    const struct {
        const char* id;
        const void* extension;
    } offered[] = {
        {clap::EXT_LOG, &kLog},
        {clap::EXT_THREAD_CHECK, &kThreadCheck},
        {clap::EXT_PARAMS, &kParams},
        {clap::EXT_STATE, &kState},
        {clap::EXT_NOTE_PORTS, &kNotePorts},
        {clap::EXT_AUDIO_PORTS, &kAudioPorts},
        {clap::EXT_GUI, &kGui},
        {clap::EXT_TIMER_SUPPORT, &kTimers},
        {clap::EXT_POSIX_FD_SUPPORT, self.offersFileDescriptors ? &kDescriptors : nullptr},
    };
    for (const auto& extension : offered)
        if (std::strcmp(id, extension.id) == 0)
            return extension.extension;
    return nullptr;
}

// Counted only: the plug-in is not restarted here.
void CLAP_CALL ClapHost::requestRestart(const clap::host_t* record)
{
    of(record).count(ClapHostCall::RequestRestart);
}

void CLAP_CALL ClapHost::requestProcess(const clap::host_t* record)
{
    of(record).count(ClapHostCall::RequestProcess);
}

// CLAP allows this on any thread, so the work is left to the main thread: runMainLoop sees the
// flag and calls on_main_thread. Several requests before that pass lead to one call.
void CLAP_CALL ClapHost::requestCallback(const clap::host_t* record)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::RequestCallback);
    // The release pairs with the acquire in runMainLoop: what the plug-in wrote before asking is
    // visible in on_main_thread.
    self.callbackRequested.store(true, std::memory_order_release);
}

// May be called on any thread, the audio thread included, so the list is changed only under
// logLock. A null message is kept as an empty one.
void CLAP_CALL ClapHost::log(const clap::host_t* record, clap::log_severity severity, const char* message)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::Log);
    while (self.logLock.test_and_set(std::memory_order_acquire)) {
    }
    self.messages.push_back(ClapLogMessage{severity, message != nullptr ? message : ""});
    self.logLock.clear(std::memory_order_release);
}

bool CLAP_CALL ClapHost::isMainThread(const clap::host_t* record)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::IsMainThread);
    return self.onMainThread();
}

bool CLAP_CALL ClapHost::isAudioThread(const clap::host_t* record)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::IsAudioThread);
    return self.onAudioThread();
}

void CLAP_CALL ClapHost::paramsRescan(const clap::host_t* record, clap::param_rescan_flags flags)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::ParamsRescan);
    self.requireMainThread(ClapHostCall::ParamsRescan);
    // Collects the flags of all calls: a rescan with 1 and another with 4 leave 5.
    self.rescannedFlags.fetch_or(flags, std::memory_order_relaxed);
}

void CLAP_CALL ClapHost::paramsClear(const clap::host_t* record, clap::clap_id, clap::param_clear_flags)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::ParamsClear);
    self.requireMainThread(ClapHostCall::ParamsClear);
}

void CLAP_CALL ClapHost::paramsRequestFlush(const clap::host_t* record)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::ParamsRequestFlush);
    // [thread-safe] but never from the audio thread, which is inside process or flush already.
    if (self.onAudioThread())
        self.wrongThread[static_cast<size_t>(ClapHostCall::ParamsRequestFlush)].store(true, std::memory_order_relaxed);
    // Taken up by runMainLoop, which calls flush once the instance is not active.
    self.flushRequested.store(true, std::memory_order_release);
}

void CLAP_CALL ClapHost::stateMarkDirty(const clap::host_t* record)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::StateMarkDirty);
    self.requireMainThread(ClapHostCall::StateMarkDirty);
}

uint32_t CLAP_CALL ClapHost::notePortsSupportedDialects(const clap::host_t* record)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::NotePortsSupportedDialects);
    self.requireMainThread(ClapHostCall::NotePortsSupportedDialects);
    // Both dialects, as ClapEventList can write notes either way.
    return clap::NOTE_DIALECT_CLAP | clap::NOTE_DIALECT_MIDI;
}

void CLAP_CALL ClapHost::notePortsRescan(const clap::host_t* record, uint32_t)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::NotePortsRescan);
    self.requireMainThread(ClapHostCall::NotePortsRescan);
}

// Says no to every flag, whatever is asked.
bool CLAP_CALL ClapHost::audioPortsIsRescanFlagSupported(const clap::host_t* record, uint32_t)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::AudioPortsIsRescanFlagSupported);
    self.requireMainThread(ClapHostCall::AudioPortsIsRescanFlagSupported);
    return false;
}

void CLAP_CALL ClapHost::audioPortsRescan(const clap::host_t* record, uint32_t)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::AudioPortsRescan);
    self.requireMainThread(ClapHostCall::AudioPortsRescan);
}

// None of the gui functions checks the thread, because CLAP allows them on any.
void CLAP_CALL ClapHost::guiResizeHintsChanged(const clap::host_t* record)
{
    of(record).count(ClapHostCall::GuiResizeHintsChanged);
}

bool CLAP_CALL ClapHost::guiRequestResize(const clap::host_t* record, uint32_t width, uint32_t height)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::GuiRequestResize);
    // The size asked for is kept although the request is refused; a later request replaces it.
    self.resizeWidth = width;
    self.resizeHeight = height;
    return false;  // the host's window keeps its size
}

// false tells the plug-in that the request was not granted, here and in guiRequestHide.
bool CLAP_CALL ClapHost::guiRequestShow(const clap::host_t* record)
{
    of(record).count(ClapHostCall::GuiRequestShow);
    return false;
}

bool CLAP_CALL ClapHost::guiRequestHide(const clap::host_t* record)
{
    of(record).count(ClapHostCall::GuiRequestHide);
    return false;
}

void CLAP_CALL ClapHost::guiClosed(const clap::host_t* record, bool)
{
    of(record).count(ClapHostCall::GuiClosed);
}

bool CLAP_CALL ClapHost::registerTimer(const clap::host_t* record, uint32_t periodMilliseconds, clap::clap_id* id)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::RegisterTimer);
    self.requireMainThread(ClapHostCall::RegisterTimer);
    // Without a place for the id the plug-in could never remove the timer, so none is made.
    if (id == nullptr)
        return false;
    // A period of 1 ms becomes 10 ms, while one of 25 ms stays as it is.
    const uint32_t period = std::max(periodMilliseconds, kShortestTimerMilliseconds);
    *id = self.nextTimerId++;
    // First due one full period from now, not in the next pass.
    self.timers.push_back(Timer{*id, period, nowMilliseconds() + period});
    return true;
}

bool CLAP_CALL ClapHost::unregisterTimer(const clap::host_t* record, clap::clap_id id)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::UnregisterTimer);
    self.requireMainThread(ClapHostCall::UnregisterTimer);
    // An id that is unknown or already removed changes nothing and gives false.
    const auto found = std::find_if(self.timers.begin(), self.timers.end(), [&](const Timer& t) { return t.id == id; });
    if (found == self.timers.end())
        return false;
    self.timers.erase(found);
    return true;
}

bool CLAP_CALL ClapHost::registerFd(const clap::host_t* record, int fd, clap::posix_fd_flags_t flags)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::RegisterFd);
    self.requireMainThread(ClapHostCall::RegisterFd);
    const bool known = std::any_of(self.descriptors.begin(), self.descriptors.end(),
                                   [&](const Descriptor& d) { return d.fd == fd; });
    // Each descriptor is listed once, since modifyFd and unregisterFd look for the first entry
    // with its number. Negative ones are refused because poll ignores them.
    if (fd < 0 || known)
        return false;
    self.descriptors.push_back(Descriptor{fd, flags});
    return true;
}

// Replaces the flags and does not add to them: a descriptor registered for reading and then
// modified to writing is no longer watched for input. An unregistered one gives false.
bool CLAP_CALL ClapHost::modifyFd(const clap::host_t* record, int fd, clap::posix_fd_flags_t flags)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::ModifyFd);
    self.requireMainThread(ClapHostCall::ModifyFd);
    for (Descriptor& descriptor : self.descriptors) {
        if (descriptor.fd == fd) {
            descriptor.flags = flags;
            return true;
        }
    }
    return false;
}

// Can be called from inside on_fd: pollDescriptors walks its own array and looks each descriptor
// up here again before it reports it.
bool CLAP_CALL ClapHost::unregisterFd(const clap::host_t* record, int fd)
{
    ClapHost& self = of(record);
    self.count(ClapHostCall::UnregisterFd);
    self.requireMainThread(ClapHostCall::UnregisterFd);
    const auto found = std::find_if(self.descriptors.begin(), self.descriptors.end(),
                                    [&](const Descriptor& d) { return d.fd == fd; });
    if (found == self.descriptors.end())
        return false;
    self.descriptors.erase(found);
    return true;
}

}  // namespace gorak::host
