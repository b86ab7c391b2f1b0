#pragma once
// The plug-in object a host talks to: its requests, the 62 parameter values, the program bank
// and the lifecycle, around the SoundEngine that makes the sound. Host-independent: it takes
// plain indices, floats, text buffers and channel arrays, and reaches its host only through
// HostCallbacks.
//
// Threads: processEvents, process and processReplacing run on the host's audio thread, which
// alone touches the engine. Parameter values and the current program number are atomics that
// any thread may set; the engine reads the values at its next control tick. setSampleRate,
// setBlockSize, suspend and resume reallocate or clear engine memory; hosts issue them while no
// block is being processed.

#include "engine/EngineListener.h"
#include "engine/MidiEvent.h"
#include "engine/SoundEngine.h"
#include "plugin/FactoryBank.h"
#include "plugin/Parameters.h"
#include "plugin/PluginBase.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace gorak {

/// The unique ID "GORK", first letter in the most significant byte.
constexpr int32_t kGorakUniqueID = ('G' << 24) | ('O' << 16) | ('R' << 8) | 'K';

class SynthCore : public PluginBase, private EngineListener {
public:
    explicit SynthCore(HostCallbacks* host);
    ~SynthCore() override;

    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    void setProgram(int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* name) override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    void suspend() override;
    void resume() override;
    int32_t processEvents(const MidiEvent* events, int32_t count) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* name) override;
    bool getOutputProperties(int32_t index, PinProperties* properties) override;
    int32_t canDo(const char* text) override;

    /// Output levels (index 0 left, 1 right) and the event-activity signal (-1), from the audio
    /// thread once per control tick. Does nothing here.
    void meterChanged(int32_t index, float value) override;

    /// The current program's name as stored (up to 31 characters), for callers inside Gorak; any
    /// thread but the audio thread, which never touches names.
    ProgramName currentProgramName() const;

    /// A parameter value as the engine reads it.
    float param(int32_t index) const { return paramValues[index].load(std::memory_order_relaxed); }
    float getSampleRate() const { return engine.getSampleRate(); }

    /// The working copy of the 64 programs; absent when there was no memory for it.
    std::unique_ptr<ProgramBank> programBank;

private:
    /// A MIDI program change, applied at the engine's tick: loads the program like the host's.
    void programChangeReceived(int32_t program) override;
    void renderBlock(float** outputs, int32_t sampleFrames, BlockOutput output);
    /// The program whose values and name the operations read: the working copy when the bank
    /// exists, otherwise the read-only factory program.
    const SynthProgram& programRecord(int32_t program) const;
    ProgramName readProgramName(int32_t program) const;

    std::atomic<float> paramValues[kNumParameters]{};
    std::atomic<uint32_t> programLoads{0};  // counts setProgram calls; see setProgram
    // One version per program name, odd while the name is being written; see setProgramName.
    std::array<std::atomic<uint32_t>, kNumPrograms> nameVersions{};
    /// Stands in for the host's time information when the host gives none.
    TimeInfo defaultTimeInfo{};
    SoundEngine engine;
};

}  // namespace gorak
