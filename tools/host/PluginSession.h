#pragma once
// What gorak-host's commands ask of a plug-in, whatever its format: a module (the plug-in file,
// opened once) makes sessions (one plug-in object each, driven as a DAW drives it: set up,
// switched on, fed blocks of events and time, switched off). A format is one front end behind
// these two interfaces; VST 2 is VstSession.h. The commands never see a format's own records.

#include "tools/host/EventSchedule.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gorak::host {

class HostWindow;

/// A parameter given by number ("12") or by the name the plug-in reports ("CUTOFF12").
struct ParameterSetting {
    std::string parameter;
    float value = 0.0f;
};

struct SessionSettings {
    float sampleRate = 44100.0f;
    int32_t blockSize = 512;
    /// A program's number or name (see ProgramChoice.h); empty keeps the plug-in's own.
    std::string program;
    bool programOptional = false;  // a program the plug-in lacks is skipped instead of an error
    std::vector<ParameterSetting> parameters;
    bool accumulate = false;  // the accumulating process into zeroed buffers
};

/// Why start() failed: the plug-in itself, or a setting it does not have (program, parameter).
enum class StartFailure { None, Plugin, Setting };

/// Where a block starts on the host's time line.
struct BlockTransport {
    int64_t samplePosition = 0;
    double sampleRate = 44100.0;
    double beat = 0.0;  // in quarter notes
    double beatsPerMinute = 120.0;
};

/// A key sent to an editor: a character, or one of the named keys.
enum class NamedKey { None, Left, Right, Up, Down, Return, Escape, Tab, Back };
struct EditorKey {
    char character = 0;
    NamedKey named = NamedKey::None;
};

class PluginSession {
public:
    virtual ~PluginSession() = default;

    /// Everything up to switching on; false with the reason in error.
    virtual bool start(const SessionSettings& settings, std::string& error) = 0;
    virtual StartFailure failure() const = 0;
    /// After start: the program it plays from the start (-1 for a plug-in without programs),
    /// its name, and the names of all programs.
    virtual int32_t program() const = 0;
    virtual std::string programName() const = 0;
    virtual std::vector<std::string> programNames() = 0;

    /// The next block's events (from next on, which moves past those that fall into it) and
    /// time, made ready outside the plug-in's calls, so that these can be timed alone.
    virtual void prepareBlock(const BlockTransport& transport, const std::vector<ScheduledEvent>& events,
                              size_t& next, int32_t frames) = 0;
    /// The plug-in's calls for the prepared block.
    virtual void runBlock() = 0;
    /// The first two outputs of the last block; a plug-in with one output plays it on both.
    virtual const float* left() const = 0;
    virtual const float* right() const = 0;
    /// Switches off and closes the plug-in object; also done when the session goes.
    virtual void stop() = 0;

    /// The editor, for a plug-in that has one.
    virtual bool hasEditor() const = 0;
    /// What the plug-in says of its editor when it has none, for a message.
    virtual std::string editorAbsence() const = 0;
    /// The editor's size; false with the reason when the plug-in gives none.
    virtual bool editorSize(int32_t& width, int32_t& height, std::string& error) = 0;
    /// The editor opened inside the host's window; false with the reason when it refuses.
    virtual bool openEditor(HostWindow& window, std::string& error) = 0;
    virtual void idleEditor() = 0;
    virtual void sendEditorKey(const EditorKey& key) = 0;
    virtual void closeEditor() = 0;

    /// What the plug-in asked of the host so far, by request: "audioMasterGetTime x86 ...".
    virtual std::string hostCallTally() const = 0;
};

class PluginModule {
public:
    virtual ~PluginModule() = default;

    /// A session for one run; its start() makes the plug-in object.
    virtual std::unique_ptr<PluginSession> newSession() = 0;
    /// Everything a host sees of the plug-in without playing it, printed to standard output as
    /// text or JSON; false with the reason when the plug-in fails to answer.
    virtual bool printReport(const std::string& path, bool json, std::string& error) = 0;
};

/// The plug-in file at path, opened by the front end of its format; null with the reason in
/// error when it cannot be read or is not a plug-in this build can load.
std::unique_ptr<PluginModule> openPluginModule(const std::string& path, std::string& error);

}  // namespace gorak::host
