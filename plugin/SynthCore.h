#pragma once
// The whole instrument: parameters, programs, the sound engine and its effects. Host-independent:
// it takes plain indices, floats, text buffers and channel arrays, and reaches its host only
// through HostCallbacks.
//
// Threads: processEvents, process and processReplacing run on the host's audio thread, which
// alone touches the engine state below. Parameter values and the current program number are
// atomics that any thread may set. setSampleRate, setBlockSize, suspend and resume reallocate or
// clear engine memory; hosts issue them while no block is being processed.

#include "engine/EngineTuning.h"
#include "engine/EventQueue.h"
#include "engine/GlideCursor.h"
#include "engine/NoteStack.h"
#include "engine/VoiceSection.h"
#include "plugin/FactoryBank.h"
#include "plugin/Parameters.h"
#include "plugin/PluginBase.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace gorak {

struct StereoDelay;
struct Reverb;
struct ShelvingEq;

/// The unique ID "GORK", first letter in the most significant byte.
constexpr int32_t kGorakUniqueID = ('G' << 24) | ('O' << 16) | ('R' << 8) | 'K';

class SynthCore : public PluginBase {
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
    virtual void meterChanged(int32_t index, float value);

    void resetEngine();
    void resetControllers();

    /// The current program's name as stored (up to 31 characters), for callers inside Gorak.
    const char* currentProgramName() const;

    // Engine steps, called by the block renderer (public for tests and benchmarks).
    void noteOn(const QueuedEvent& record);
    void noteOff(const QueuedEvent& record);
    void controlUpdate();
    void renderSections(float* const outputs[2], int32_t start, int32_t count);
    void renderEffects(float* const outputs[2], int32_t start, int32_t count);

    /// A parameter value as the engine reads it.
    float param(int32_t index) const { return paramValues[index].load(std::memory_order_relaxed); }
    float getSampleRate() const { return sampleRate; }

    // Engine state. Public so that tests and benchmarks can observe the engine as one record;
    // only the audio thread writes it, apart from the lifecycle calls above.
    float bendCurrent = 0.5f;
    float bendTarget = 0.5f;
    float bendFactor = 1.0f;
    std::unique_ptr<ProgramBank> programBank;
    float channelVolume = 1.0f;
    float sampleRate = 44100.0f;
    int32_t activityCountdown = 0;
    int32_t activityReported = 0;
    VoiceSection sections[2]{};  // section 12, section 34
    float glideFreq = 0.0f;
    float glideTarget = 0.0f;
    float glideStep = 0.0f;
    float tempo = 120.0f;
    std::atomic<float> paramValues[kNumParameters]{};
    float tickCountdown = 0.0f;
    EventQueue eventQueue{};
    NoteStack noteStack{};
    TimeInfo defaultTimeInfo{};
    float meterLevels[2]{};
    float meterSums[2]{};
    std::unique_ptr<float[]> scratch;
    int32_t scratchLength = 0;
    float* scratchChannels[2]{};
    float panCosTable[kQuarterWaveTableSize]{};
    float panSinTable[kQuarterWaveTableSize]{};
    StereoDelay* delay = nullptr;  // owned
    Reverb* reverb = nullptr;      // owned
    ShelvingEq* equaliser = nullptr;  // owned
    float lastDelayLevel = 0.0f;
    float lastReverbLevel = 0.0f;
    SliceProgress slice{};
    int32_t nextSliceLength = 0;  // set at each tick: the samples until the next one

private:
    // Used by accumulating processing when the host has not given a block size (no scratch).
    static constexpr int32_t kFallbackScratchFrames = 256;

    /// What a block does with the host's output buffers.
    enum class BlockOutput { kReplace, kAccumulate };
    /// The host's output channels of a block (either may be missing) and what the block does to them.
    struct BlockTarget {
        float* channels[2];
        BlockOutput output;
    };

    std::atomic<uint32_t> programLoads{0};  // counts setProgram calls; see setProgram
    float fallbackScratch[2 * kFallbackScratchFrames]{};

    void renderBlock(float** outputs, int32_t sampleFrames, BlockOutput output);
    void dispatch(const QueuedEvent& record);
    void updateMeters(int32_t sliceLength);
    void renderSlice(const BlockTarget& target, int32_t start, int32_t count);
    void beginSlice(int32_t count);
    void finishSlice();
    void renderSection(VoiceSection& section, GlideCursor& glide, float* const outputs[2], int32_t start,
                       int32_t count);
    /// The program whose values and name the operations read: the working copy when the bank
    /// exists, otherwise the read-only factory program.
    const SynthProgram& programRecord(int32_t program) const;
};

}  // namespace gorak
