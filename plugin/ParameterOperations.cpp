// SynthCore's parameter and program operations.
//
// paramValues always holds the current program's values: setParameter writes both, and
// setProgram loads all 62 from the program's record. Values are stored as they come, unclamped.
// Values cross threads as single relaxed 32-bit stores, read by the engine at its next tick.

#include "plugin/HostText.h"
#include "plugin/SynthCore.h"

#include <atomic>
#include <cstdio>

namespace gorak {

namespace {

float loadValue(float& value)
{
    return std::atomic_ref<float>(value).load(std::memory_order_relaxed);
}

void storeValue(float& destination, float value)
{
    std::atomic_ref<float>(destination).store(value, std::memory_order_relaxed);
}

}  // namespace

const SynthProgram& SynthCore::programRecord(int32_t program) const
{
    return programBank != nullptr ? (*programBank)[program] : FactoryBank[program];
}

void SynthCore::setParameter(int32_t index, float value)
{
    if (!isParameterIndex(index))
        return;
    paramValues[index].store(value, std::memory_order_relaxed);
    if (programBank != nullptr)
        storeValue((*programBank)[getProgram()].values[index], value);
}

float SynthCore::getParameter(int32_t index)
{
    return isParameterIndex(index) ? param(index) : 0.0f;
}

void SynthCore::getParameterName(int32_t index, char* name)
{
    copyText(name, parameterName(index), kParameterTextCapacity);
}

void SynthCore::getParameterDisplay(int32_t index, char* text)
{
    if (!isParameterIndex(index)) {
        copyText(text, "", kParameterTextCapacity);
        return;
    }
    // Wide enough for "%.2f" of any float; the host receives at most 23 characters of it.
    char formatted[64];
    snprintf(formatted, sizeof formatted, "%.2f", static_cast<double>(param(index)));
    copyText(text, formatted, kParameterTextCapacity);
}

void SynthCore::getParameterLabel(int32_t /*index*/, char* label)
{
    copyText(label, "", kParameterTextCapacity);
}

void SynthCore::setProgram(int32_t program)
{
    if (!isProgramIndex(program))
        return;
    curProgram.store(program, std::memory_order_relaxed);
    for (int32_t i = 0; i < kNumParameters; ++i) {
        // Each call writes the value back into the same record (no change there).
        const float value = programBank != nullptr ? loadValue((*programBank)[program].values[i])
                                                   : FactoryBank[program].values[i];
        setParameter(i, value);
    }
}

void SynthCore::setProgramName(const char* name)
{
    // Without a working bank the names are the built-in ones and cannot change.
    if (programBank == nullptr || name == nullptr)
        return;
    copyText((*programBank)[getProgram()].name, name, kProgramNameFieldSize);
}

void SynthCore::getProgramName(char* name)
{
    copyText(name, currentProgramName(), kProgramNameCapacity);
}

const char* SynthCore::currentProgramName() const
{
    return programRecord(getProgram()).name;
}

bool SynthCore::getProgramNameIndexed(int32_t /*category*/, int32_t index, char* name)
{
    if (!isProgramIndex(index)) {
        copyText(name, "", kProgramNameCapacity);
        return false;
    }
    copyText(name, programRecord(index).name, kProgramNameCapacity);
    return true;
}

}  // namespace gorak
