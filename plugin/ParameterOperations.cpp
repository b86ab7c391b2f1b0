// SynthCore's parameter, program and state operations.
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
//
// Program names cross threads as well: the editor's random patch renames the current program on
// the user-interface thread while the host reads names on another, and a host may rename from
// any thread. The audio thread never touches names. Each name has a version that is odd while
// the name is written: a writer makes it odd (writers wait for one another for the time a
// 32-byte copy takes), and a reader copies the bytes and starts again when the version was odd
// or has changed meanwhile. The bytes are atomics of their own, stored with release and loaded
// with acquire order, so that a reader that sees a byte of a newer name also sees its version.
//
// A saved state is taken and given as a whole (saveState, loadState). Taking it reads every value
// and name through the same atomics, so a host may save while a block renders; giving it writes
// every program's record and name, then loads the current program.

#include "plugin/HostText.h"
#include "plugin/SynthCore.h"

#include <atomic>
#include <cstdio>
#include <cstring>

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

float SynthCore::getParameter(int32_t index) const
{
    return isParameterIndex(index) ? param(index) : 0.0f;
}

void SynthCore::getParameterName(int32_t index, char* name) const
{
    copyText(name, parameterName(index), kParameterTextCapacity);
}

void SynthCore::getParameterDisplay(int32_t index, char* text) const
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

void SynthCore::getParameterLabel(int32_t /*index*/, char* label) const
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
    writeProgramName(getProgram(), name);
}

void SynthCore::writeProgramName(int32_t program, const char* name)
{
    std::atomic<uint32_t>& version = nameVersions[static_cast<size_t>(program)];
    uint32_t stable = 0;
    do {
        stable = version.load(std::memory_order_relaxed) & ~1u;
    } while (!version.compare_exchange_weak(stable, stable + 1, std::memory_order_acquire, std::memory_order_relaxed));
    // At most 31 characters; the rest of the field is zero, as in the factory bank.
    char* stored = (*programBank)[static_cast<size_t>(program)].name;
    const size_t length = strnlen(name, kProgramNameFieldSize - 1);
    for (size_t i = 0; i < kProgramNameFieldSize; ++i)
        std::atomic_ref<char>(stored[i]).store(i < length ? name[i] : '\0', std::memory_order_release);
    version.store(stable + 2, std::memory_order_release);
}

ProgramName SynthCore::programName(int32_t program) const
{
    ProgramName copy{};
    if (programBank == nullptr) {
        copyText(copy.data(), FactoryBank[static_cast<size_t>(program)].name, copy.size());
        return copy;
    }
    char* stored = (*programBank)[static_cast<size_t>(program)].name;
    const std::atomic<uint32_t>& version = nameVersions[static_cast<size_t>(program)];
    for (;;) {
        const uint32_t before = version.load(std::memory_order_acquire);
        if ((before & 1) != 0)
            continue;  // being written
        for (size_t i = 0; i < copy.size(); ++i)
            copy[i] = std::atomic_ref<char>(stored[i]).load(std::memory_order_acquire);
        if (version.load(std::memory_order_relaxed) == before)
            break;
    }
    copy.back() = '\0';
    return copy;
}

void SynthCore::getProgramName(char* name) const
{
    copyText(name, currentProgramName().data(), kProgramNameCapacity);
}

bool SynthCore::getProgramNameIndexed(int32_t /*category*/, int32_t index, char* name) const
{
    if (!isProgramIndex(index)) {
        copyText(name, "", kProgramNameCapacity);
        return false;
    }
    copyText(name, programName(index).data(), kProgramNameCapacity);
    return true;
}

void SynthCore::saveState(BankState& state) const
{
    state.currentProgram = getProgram();
    for (int32_t p = 0; p < kNumPrograms; ++p) {
        SynthProgram& saved = state.programs[static_cast<size_t>(p)];
        const ProgramName name = programName(p);
        std::memcpy(saved.name, name.data(), sizeof saved.name);
        for (int32_t i = 0; i < kNumParameters; ++i) {
            // Without a bank the current program's edits live in the values alone.
            saved.values[i] = programBank != nullptr ? loadValue((*programBank)[static_cast<size_t>(p)].values[i])
                              : p == state.currentProgram ? param(i)
                                                          : FactoryBank[static_cast<size_t>(p)].values[i];
        }
    }
}

void SynthCore::loadState(const BankState& state)
{
    // Without a bank only the program number can be taken.
    if (programBank != nullptr) {
        for (int32_t p = 0; p < kNumPrograms; ++p) {
            const SynthProgram& saved = state.programs[static_cast<size_t>(p)];
            for (int32_t i = 0; i < kNumParameters; ++i)
                storeValue((*programBank)[static_cast<size_t>(p)].values[i], saved.values[i]);
            writeProgramName(p, saved.name);
        }
    }
    setProgram(state.currentProgram);
}

}  // namespace gorak
