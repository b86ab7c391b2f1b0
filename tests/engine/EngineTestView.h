#pragma once
// The engine's state and steps as the tests see them. The engine keeps its state to itself; this
// view, its friend, lets a test watch a field, set up a state that would take many notes to
// reach, or run one step (a note event, a control tick, a slice) on its own.

#include "engine/SoundEngine.h"
#include "engine/effects/EffectsChain.h"

namespace gorak::testing {

class EngineTestView {
public:
    explicit EngineTestView(SoundEngine& observed) : engine(observed) {}

    VoiceSection& section(int32_t s) { return engine.sections[s]; }
    VoiceSection (&sections())[2] { return engine.sections; }
    NoteStack& noteStack() { return engine.noteStack; }
    EventQueue& eventQueue() { return engine.eventQueue; }
    float& glideFreq() { return engine.glideFreq; }
    float& glideTarget() { return engine.glideTarget; }
    float& glideStep() { return engine.glideStep; }
    float& bendCurrent() { return engine.bendCurrent; }
    float& bendTarget() { return engine.bendTarget; }
    float& bendFactor() { return engine.bendFactor; }
    float& channelVolume() { return engine.channelVolume; }
    float& tempo() { return engine.tempo; }
    float& tickCountdown() { return engine.tickCountdown; }
    float& meterLevel(int32_t channel) { return engine.meterLevels[channel]; }
    float& meterSum(int32_t channel) { return engine.meterSums[channel]; }
    int32_t& activityCountdown() { return engine.activityCountdown; }
    float sampleRate() const { return engine.sampleRate; }
    const float* panCosTable() const { return engine.panCosTable; }
    const float* panSinTable() const { return engine.panSinTable; }
    int32_t scratchLength() const { return engine.scratchLength; }
    float* scratchChannel(int32_t channel) const { return engine.scratchChannels[channel]; }
    EffectsChain& effects() { return engine.effects; }

    void noteOn(const QueuedEvent& record) { engine.noteOn(record); }
    void noteOff(const QueuedEvent& record) { engine.noteOff(record); }
    /// Call under the engine's rounding (TruncationRounding), as the block renderer does.
    void controlUpdate() { engine.controlUpdate(); }
    void renderSections(float* const outputs[2], int32_t start, int32_t count)
    {
        engine.renderSections(outputs, start, count);
    }
    void renderEffects(float* const outputs[2], int32_t start, int32_t count)
    {
        engine.renderEffects(outputs, start, count);
    }

private:
    SoundEngine& engine;
};

/// The effect records inside a chain.
class EffectsChainTestView {
public:
    explicit EffectsChainTestView(EffectsChain& observed) : chain(observed) {}

    StereoDelay* delay() { return chain.delay.get(); }
    Reverb* reverb() { return chain.reverb.get(); }
    ShelvingEq* equaliser() { return chain.equaliser.get(); }
    float lastDelayLevel() const { return chain.lastDelayLevel; }
    float lastReverbLevel() const { return chain.lastReverbLevel; }

private:
    EffectsChain& chain;
};

}  // namespace gorak::testing
