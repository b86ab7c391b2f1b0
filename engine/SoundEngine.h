#pragma once
// The instrument's sound: MIDI intake and the event queue, the note stack and glide, the block
// renderer with its control clock, the two voice sections, the effects chain and the output
// meters. It takes plain values (MIDI messages, a tempo, float buffers) and knows no host: it
// reads the 62 parameter values through a ParameterView, and reports meters, activity and MIDI
// program changes to its EngineListener.
//
// Threads: processEvents and process run on the host's audio thread, which alone touches the
// state below while it runs. setSampleRate, setBlockSize, resume and the resets reallocate or
// clear it; the host makes those calls while no block is processed. Nothing here allocates,
// locks or makes a system call on the audio thread: the effect memories are allocated by the
// constructor and setSampleRate, the scratch by setBlockSize.
//
// The steps carry the names the instrument's description gives them: processEvents (event
// intake), process (the block renderer), noteOn and noteOff (note stack and glide),
// controlUpdate (the control tick), renderSections (the voice sections at audio rate) and
// renderEffects (the effects chain and the meter sums).

#include "engine/EngineListener.h"
#include "engine/EngineTuning.h"
#include "engine/EventQueue.h"
#include "engine/GlideCursor.h"
#include "engine/InputMemo.h"
#include "engine/KernelLevel.h"
#include "engine/MidiEvent.h"
#include "engine/NoteStack.h"
#include "engine/ParameterView.h"
#include "engine/RenderRates.h"
#include "engine/voice/VoiceKernels.h"
#include "engine/VoiceSection.h"
#include "engine/effects/EffectsChain.h"

#include <cstdint>
#include <memory>

namespace gorak {

namespace testing {
class EngineTestView;
}

/// What a block does with the host's output buffers.
enum class BlockOutput {
    kReplace,     // overwrites them (processReplacing)
    kAccumulate,  // adds into them (process)
};

class SoundEngine {
public:
    /// A silent engine at kConstructionSampleRateHz: both sections releasing, the queue and the
    /// note stack empty, the controllers reset, the effects created (one that cannot be is left
    /// out), no scratch.
    SoundEngine(ParameterView parameters, EngineListener& listener);
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    /// Gives the rate to the effects (the delay and the reverb size their memories for it); the
    /// voice sections take it up at their next tick. A rate outside kLowestSampleRateHz to
    /// kHighestSampleRateHz is refused: false, and the previous rate stays.
    bool setSampleRate(float rate);
    float getSampleRate() const { return sampleRate; }
    /// The scratch for accumulating blocks: two channels of frames samples, at most
    /// kLargestScratchFrames, kept when the size is unchanged. Without memory, or for 0 frames,
    /// there is none.
    void setBlockSize(int32_t frames);
    /// Silences the voice: clears both sections, the note stack, the meters, the activity signal
    /// and the delay's and the reverb's memories. Parameters, controllers, glide, tempo, the
    /// control clock, the queue and the equaliser stay.
    void resume();
    /// Both sections release, the note stack empties, the activity signal goes off, the smoothed
    /// bend is centred.
    void resetEngine();
    /// Channel volume 1, pitch bend centred.
    void resetControllers();
    /// Which inner loops run (detectedKernelLevel() from construction on). All levels render the
    /// same bytes; a level above the detected one is held to it. Call while no block runs.
    void setKernelLevel(KernelLevel level);
    KernelLevel getKernelLevel() const { return kernelLevel; }

    /// Turns the block's MIDI messages into queued records; the channel-mode controllers reset
    /// at once. Returns 1.
    int32_t processEvents(const MidiEvent* events, int32_t count);
    /// Queues a host's parameter change at its frame of the block, after the events queued so
    /// far: it reaches the listener at the tick that would apply a MIDI event of the same frame
    /// (parameterChangeReceived). Dropped, like MIDI, while 1024 records are pending.
    void queueParameterChange(int32_t frame, int32_t index, float value);
    /// Renders frames samples into outputs (two channels; either, or the pair, may be missing)
    /// at the host's tempo in beats per minute (one that is not a positive number plays at
    /// kDefaultTempoBpm).
    void process(float* const* outputs, int32_t frames, double hostTempo, BlockOutput output);

private:
    friend class testing::EngineTestView;

    /// The host's output channels of a block and what the block does to them.
    struct BlockTarget {
        float* channels[2];
        BlockOutput output;
    };

    // Used by accumulating processing when the host has not given a block size (no scratch).
    static constexpr int32_t kFallbackScratchFrames = 256;

    float param(int32_t index) const { return parameters[index]; }

    void dispatch(const QueuedEvent& record);
    void noteOn(const QueuedEvent& record);
    void noteOff(const QueuedEvent& record);
    void controlUpdate();
    void renderSlice(const BlockTarget& target, int32_t start, int32_t count);
    void renderSections(float* const outputs[2], int32_t start, int32_t count);
    void beginSlice(int32_t count);
    void finishSlice();
    void renderSection(VoiceSection& section, GlideCursor& glide, float* const outputs[2], int32_t start,
                       int32_t count);
    void renderSectionInPasses(VoiceSection& section, GlideCursor& glide, float* const outputs[2], int32_t start,
                               int32_t count);
    void renderBothSectionsInPasses(float* const outputs[2], int32_t start, int32_t count);
    const PassRates& currentPassRates();
    void renderEffects(float* const outputs[2], int32_t start, int32_t count);
    void updateMeters(int32_t sliceLength);

    ParameterView parameters;
    EngineListener& listener;
    KernelLevel kernelLevel = KernelLevel::kScalar;
    const VoiceKernels* kernels = nullptr;  // null: the scalar loops
    PassRates passRates{RenderRates(kConstructionSampleRateHz), 0.0, 0.0f, 0};

    float bendCurrent = 0.5f;
    float bendTarget = 0.5f;
    float bendFactor = 1.0f;
    InputMemo bendOfFactor;  // the bendCurrent bendFactor was computed from
    float channelVolume = 1.0f;
    float sampleRate = kConstructionSampleRateHz;
    int32_t activityCountdown = 0;
    int32_t activityReported = 0;
    VoiceSection sections[2]{};  // section 12, section 34
    float glideFreq = 0.0f;
    float glideTarget = 0.0f;
    float glideStep = 0.0f;
    float tempo = static_cast<float>(kDefaultTempoBpm);
    float tickCountdown = 0.0f;
    EventQueue eventQueue{};
    NoteStack noteStack{};
    float meterLevels[2]{};
    float meterSums[2]{};
    std::unique_ptr<float[]> scratch;
    int32_t scratchLength = 0;
    float* scratchChannels[2]{};
    float panCosTable[kQuarterWaveTableSize]{};
    float panSinTable[kQuarterWaveTableSize]{};
    EffectsChain effects;
    SliceProgress slice{};
    int32_t nextSliceLength = 0;  // set at each tick: the samples until the next one
    float fallbackScratch[2 * kFallbackScratchFrames]{};
};

}  // namespace gorak
