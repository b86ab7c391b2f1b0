// SynthCore's parameter and program operations.
//
// paramValues holds the current program's values: setParameter writes both, and setProgram loads
// all 62 from the program's record. Finite values are stored as they come, unclamped; NaN and the
// infinities are ignored. Values cross threads as single 32-bit stores, read by the engine at its
// next tick.
//
// Program changes may come from two threads at once (the editor's arrow keys on the
// user-interface thread, a MIDI program change on the audio thread). Loading a program therefore
// writes no record: a record changes only through setParameter, which writes the one record of
// the program current when it is called.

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
    if (!isParameterIndex(index) || !isParameterValue(value))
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
    programLoads.fetch_add(1);
    // Each pass loads the program current at its start. When another load began during the pass,
    // this one may have written over some of its values, so it runs again: once the loads are
    // done, paramValues holds the values of the program that is current. A pass repeats only for
    // a load begun meanwhile, never waits, and takes no lock. The order is sequentially
    // consistent so that an overtaken pass always sees the newer load when it checks.
    uint32_t loadsAtStart = 0;
    do {
        loadsAtStart = programLoads.load();
        const int32_t current = getProgram();
        for (int32_t i = 0; i < kNumParameters; ++i) {
            const float value = programBank != nullptr ? loadValue((*programBank)[current].values[i])
                                                       : FactoryBank[current].values[i];
            paramValues[i].store(value);
        }
    } while (programLoads.load() != loadsAtStart);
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
