#include "plugin/SynthCore.h"

#include "engine/EngineTuning.h"
#include "engine/effects/Reverb.h"
#include "engine/effects/ShelvingEq.h"
#include "engine/effects/StereoDelay.h"
#include "plugin/HostText.h"

#include <cmath>
#include <cstring>
#include <new>

namespace gorak {

namespace {

constexpr const char* kCanDoTexts[] = {
    "receiveVstEvents",
    "receiveVstMidiEvent",
    "receiveVstTimeInfo",
    "sendVstMidiEvent",
};

constexpr const char* kOutputPinLabel = "Gorak";
constexpr int32_t kNumOutputs = 2;

}  // namespace

SynthCore::SynthCore(HostCallbacks* hostCallbacks)
    : PluginBase(hostCallbacks, kNumPrograms, kNumParameters)
{
    defaultTimeInfo.tempo = 120.0;
    programBank.reset(new (std::nothrow) ProgramBank);

    if (host != nullptr) {
        setNumInputs(0);
        setNumOutputs(kNumOutputs);
        canProcessReplacing();
        setUniqueID(kGorakUniqueID);
        isSynth();
    }

    scratch.reset();
    scratchLength = 0;

    delay = createStereoDelay(kConstructionSampleRateHz, kDelayMaxMilliseconds);
    reverb = createReverb(kConstructionSampleRateHz);
    equaliser = createShelvingEq(kConstructionSampleRateHz, kLowShelfHz, kLowShelfGainDb, kHighShelfHz,
                                 kHighShelfGainDb);
    lastDelayLevel = 0.0f;
    lastReverbLevel = 0.0f;

    setSampleRate(kConstructionSampleRateHz);

    // Quarter-wave tables for the pan law and the drive curve. The angle step and pi/2 are
    // single-precision constants; the products and the functions are taken in double precision.
    for (int32_t i = 0; i < kQuarterWaveTableSize; ++i) {
        const double angle = static_cast<double>(i) * static_cast<double>(kQuarterWaveAngleStep)
                             * static_cast<double>(kHalfPi);
        panCosTable[i] = static_cast<float>(std::cos(angle));
        panSinTable[i] = static_cast<float>(std::sin(angle));
    }

    eventQueue.reset();
    resetEngine();
    resetControllers();
    tickCountdown = 0.0f;

    if (programBank != nullptr)
        *programBank = FactoryBank;
    // Without a bank the plug-in still starts on factory program 0, read from the built-in table.
    curProgram.store(0, std::memory_order_relaxed);
    const SynthProgram& first = programRecord(0);
    for (int32_t i = 0; i < kNumParameters; ++i)
        setParameter(i, first.values[i]);
}

SynthCore::~SynthCore()
{
    destroy(delay);
    destroy(reverb);
    destroy(equaliser);
    programBank.reset();
    scratch.reset();
}

void SynthCore::meterChanged(int32_t /*index*/, float /*value*/) {}

void SynthCore::resetEngine()
{
    sections[0].envState = kEnvelopeRelease;
    sections[1].envState = kEnvelopeRelease;
    sections[0].panSide = 0;
    sections[1].panSide = 1;
    noteStack.clear();
    activityCountdown = 0;
    activityReported = 0;
    bendCurrent = 0.5f;
}

void SynthCore::resetControllers()
{
    channelVolume = 1.0f;
    bendFactor = 1.0f;
    bendTarget = 0.5f;
}

void SynthCore::suspend() {}

void SynthCore::resume()
{
    clear(delay);
    clear(reverb);
    sections[0] = VoiceSection{};
    sections[1] = VoiceSection{};
    sections[1].panSide = 1;
    noteStack.clear();
    activityCountdown = 0;
    activityReported = 0;
    meterLevels[0] = meterLevels[1] = 0.0f;
    meterSums[0] = meterSums[1] = 0.0f;
    // The slice in progress starts over with the cleared sections.
    slice = SliceProgress{};
    nextSliceLength = static_cast<int32_t>(tickCountdown);
    wantEvents(1);
}

void SynthCore::setSampleRate(float rate)
{
    if (!(rate >= kLowestSampleRateHz && rate <= kHighestSampleRateHz))
        return;
    sampleRate = rate;
    gorak::setSampleRate(delay, rate);
    gorak::setSampleRate(reverb, rate);
    gorak::setSampleRate(equaliser, rate);
}

void SynthCore::setBlockSize(int32_t frames)
{
    if (frames == scratchLength)
        return;
    scratch.reset();
    scratchLength = 0;
    scratchChannels[0] = scratchChannels[1] = nullptr;
    if (frames <= 0)
        return;
    scratch.reset(new (std::nothrow) float[2 * static_cast<size_t>(frames)]);
    if (scratch == nullptr)
        return;
    scratchLength = frames;
    scratchChannels[0] = scratch.get();
    scratchChannels[1] = scratch.get() + frames;
}

int32_t SynthCore::canDo(const char* text)
{
    if (text == nullptr)
        return -1;
    for (const char* known : kCanDoTexts) {
        if (strcmp(text, known) == 0)
            return 1;
    }
    return -1;
}

bool SynthCore::getOutputProperties(int32_t index, PinProperties* properties)
{
    if (index < 0 || index >= kNumOutputs || properties == nullptr)
        return false;
    copyText(properties->label, kOutputPinLabel, kPinLabelCapacity);
    properties->flags = kPinIsActive | kPinIsStereo;
    return true;
}

}  // namespace gorak
