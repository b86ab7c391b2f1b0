#include "plugin/SynthCore.h"

#include <new>

namespace gorak {

static_assert(kHighestMidiProgram == kNumPrograms - 1, "MIDI program changes reach every program");

// The bank is created before the engine and its effects, as the members are declared.
SynthCore::SynthCore() : programBank(new (std::nothrow) ProgramBank), engine(ParameterView(paramValues), *this)
{
    setSampleRate(kConstructionSampleRateHz);

    if (programBank != nullptr)
        *programBank = FactoryBank;
    // Without a bank the plug-in still starts on factory program 0, read from the built-in table.
    curProgram.store(0, std::memory_order_relaxed);
    const SynthProgram& first = programRecord(0);
    for (int32_t i = 0; i < kNumParameters; ++i)
        SynthCore::setParameter(i, first.values[i]);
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

void SynthCore::processReplacing(float* const* outputs, int32_t frames, std::optional<double> tempo)
{
    engine.process(outputs, frames, tempo.value_or(kDefaultTempoBpm), BlockOutput::kReplace);
}

void SynthCore::process(float* const* outputs, int32_t frames, std::optional<double> tempo)
{
    engine.process(outputs, frames, tempo.value_or(kDefaultTempoBpm), BlockOutput::kAccumulate);
}

}  // namespace gorak
