/*
 * Connects the host's calls to the sound engine: setup, MIDI events and audio blocks are passed on
 * to it, while capability and output-pin questions are answered from constants. The constructor
 * fills the parameter values that the engine reads through a view, so they hold a complete program
 * before the first block. Both audio calls meet in renderBlock, which supplies the tempo; they
 * differ only in whether output is replaced or accumulated.
 */
#include "plugin/SynthCore.h"

#include "plugin/HostText.h"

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
constexpr int32_t kTimeInfoMask = kTimeInfoPpqPositionValid | kTimeInfoTempoValid;

static_assert(kHighestMidiProgram == kNumPrograms - 1, "MIDI program changes reach every program");

}  // namespace

// The bank is created before the engine and its effects, as the members are declared.
SynthCore::SynthCore(HostCallbacks* hostCallbacks)
    : PluginBase(hostCallbacks, kNumPrograms, kNumParameters),
      programBank(new (std::nothrow) ProgramBank),
      engine(ParameterView(paramValues), *this)
{
    defaultTimeInfo.tempo = kDefaultTempoBpm;

    // A null host skips these declarations, but the sample rate and the first program are still
    // set below.
    if (host != nullptr) {
        setNumInputs(0);
        setNumOutputs(kNumOutputs);
        canProcessReplacing();
        setUniqueID(kGorakUniqueID);
        isSynth();
    }

    setSampleRate(kConstructionSampleRateHz);

    if (programBank != nullptr)
        *programBank = FactoryBank;
    // Without a bank the plug-in still starts on factory program 0, read from the built-in table.
    curProgram.store(0, std::memory_order_relaxed);
    const SynthProgram& first = programRecord(0);
    // Virtual calls stop at this class during construction, so SynthPlugin's override, whose
    // editor does not exist yet, is not reached.
    for (int32_t i = 0; i < kNumParameters; ++i)
        setParameter(i, first.values[i]);
}

SynthCore::~SynthCore() = default;

void SynthCore::meterChanged(int32_t /*index*/, float /*value*/) {}

void SynthCore::programChangeReceived(int32_t program)
{
    // Dispatches virtually: in a SynthPlugin this also passes the loaded values to the editor,
    // from within the engine's tick.
    setProgram(program);
}

void SynthCore::suspend() {}

void SynthCore::resume()
{
    engine.resume();
    wantEvents(1);
}

void SynthCore::setSampleRate(float rate)
{
    engine.setSampleRate(rate);
}

void SynthCore::setBlockSize(int32_t frames)
{
    engine.setBlockSize(frames);
}

int32_t SynthCore::processEvents(const MidiEvent* events, int32_t count)
{
    return engine.processEvents(events, count);
}

void SynthCore::processReplacing(float** /*inputs*/, float** outputs, int32_t sampleFrames)
{
    renderBlock(outputs, sampleFrames, BlockOutput::kReplace);
}

void SynthCore::process(float** /*inputs*/, float** outputs, int32_t sampleFrames)
{
    renderBlock(outputs, sampleFrames, BlockOutput::kAccumulate);
}

void SynthCore::renderBlock(float** outputs, int32_t sampleFrames, BlockOutput output)
{
    const TimeInfo* time = getTimeInfo(kTimeInfoMask);
    // A null time record falls back to the tempo stored by the constructor.
    engine.process(outputs, sampleFrames, time != nullptr ? time->tempo : defaultTimeInfo.tempo, output);
}

int32_t SynthCore::canDo(const char* text)
{
    if (text == nullptr)
        return -1;
    // Only an exact, case-sensitive match counts; anything else gets the same -1 as null.
    for (const char* known : kCanDoTexts) {
        if (strcmp(text, known) == 0)
            return 1;
    }
    return -1;
}

bool SynthCore::getOutputProperties(int32_t index, PinProperties* properties)
{
    // With two outputs, indices 0 and 1 pass and get the same label and flags.
    if (index < 0 || index >= kNumOutputs || properties == nullptr)
        return false;
    copyText(properties->label, kOutputPinLabel, kPinLabelCapacity);
    properties->flags = kPinIsActive | kPinIsStereo;
    return true;
}

}  // namespace gorak
