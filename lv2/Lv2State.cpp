/*
 * Turns the core's programs into LV2 state properties and back, with a BankState as the
 * go-between. Saving takes one snapshot and stores the current program as separate number, name
 * and values, then the whole bank as a chunk of bytes. Restoring tries the chunk first and turns
 * to the separate properties only when it is missing or refused. Either way the core changes
 * through a single loadState at the end, so a state from which nothing can be taken leaves it as
 * it was. Trouble with the input goes to the host's log, not to the caller.
 */
#include "lv2/Lv2State.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace gorak::lv2 {

namespace {

constexpr uint32_t kStateFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

/// The values as the state and the reports carry them: an atom:Vector body of 62 floats.
struct ValuesVector {
    // The floats must follow this header without a gap, as the struct is stored as it lies in
    // memory: 8 + 62 * 4 = 256 bytes.
    LV2_Atom_Vector_Body body;
    float values[kNumParameters];
};

void logReading(const StateReading& reading, const Lv2Log& log)
{
    // Faults of 5 visit bits 1, 2 and 4 and log the first and last. The test for zero ends the
    // loop when the top bit is shifted out, where bit <= faults alone would hold forever.
    for (uint32_t bit = 1; bit != 0 && bit <= reading.faults; bit <<= 1) {
        if ((reading.faults & bit) == 0)
            continue;
        const auto fault = static_cast<StateFault>(bit);
        char line[256];
        if (fault == kStateValueNotFinite)
            std::snprintf(line, sizeof line, "%s (%d values)", stateFaultText(fault), reading.valuesReplaced);
        else if (fault == kStateNameUnterminated)
            std::snprintf(line, sizeof line, "%s (%d names)", stateFaultText(fault), reading.namesCut);
        else
            std::snprintf(line, sizeof line, "%s", stateFaultText(fault));
        // An accepted state was at most repaired, which is a warning; a refused one is an error.
        if (reading.accepted)
            log.warning(line);
        else
            log.error(line);
    }
}

/// The whole state under #bank; false when it is missing or refused.
bool takeBank(SynthCore& core, const Lv2Uris& uris, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
              const Lv2Log& log, BankState& state)
{
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* bytes = retrieve(handle, uris.bank, &size, &type, &flags);
    if (bytes == nullptr)
        return false;
    if (type != uris.atomChunk) {
        log.error("the saved state under #bank is not a chunk of bytes; it is refused and nothing of it is taken");
        return false;
    }
    const StateReading reading = readState(static_cast<const uint8_t*>(bytes), size, state);
    logReading(reading, log);
    if (!reading.accepted)
        return false;
    core.loadState(state);
    return true;
}

/// The current program's number, name and values, as Gorak saved them before #bank.
void takeCurrentProgram(SynthCore& core, const Lv2Uris& uris, LV2_State_Retrieve_Function retrieve,
                        LV2_State_Handle handle, const Lv2Log& log, BankState& state)
{
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    // Starts from what the core holds, so whatever is not found below keeps its present value and
    // the other programs survive the load. It also replaces anything a refused bank left in state.
    core.saveState(state);
    bool found = false;

    if (const void* program = retrieve(handle, uris.program, &size, &type, &flags)) {
        // Stays -1 when the type or the size is wrong, so that one range check covers every bad
        // case.
        int32_t number = -1;
        if (type == uris.atomInt && size == sizeof number)
            std::memcpy(&number, program, sizeof number);
        if (isProgramIndex(number)) {
            state.currentProgram = number;
            found = true;
        } else {
            log.warning("the saved program number is not one of 0 to 63; the current program stays");
        }
    }
    // Picked only after the number is settled: with a saved program 5 the values and name below go
    // to program 5, without one to the core's current program.
    SynthProgram& current = state.programs[static_cast<size_t>(state.currentProgram)];
    if (const void* values = retrieve(handle, uris.values, &size, &type, &flags)) {
        float read[kNumParameters];
        if (type == uris.atomVector && uris.readValues(values, size, read)) {
            int32_t notFinite = 0;
            for (int32_t i = 0; i < kNumParameters; ++i) {
                // Judged value by value: with two NaNs among the 62, the other 60 are still taken.
                if (std::isfinite(read[i]))
                    current.values[i] = read[i];
                else
                    ++notFinite;
            }
            if (notFinite > 0)
                log.warning("saved parameter values that are not numbers (NaN or infinite) are left as they were");
            found = true;
        } else {
            log.warning("the saved parameter values are not 62 floats; the program's values stay");
        }
    }
    if (const void* name = retrieve(handle, uris.programName, &size, &type, &flags)) {
        if (type == uris.atomString) {
            copyStringBody(name, size, current.name, sizeof current.name);
            found = true;
        } else {
            log.warning("the saved program name is not a string; the name stays");
        }
    }
    // With nothing usable found the core is not touched at all.
    if (found)
        core.loadState(state);
}

}  // namespace

LV2_State_Status saveState(const SynthCore& core, const Lv2Uris& uris, LV2_State_Store_Function store,
                           LV2_State_Handle handle)
{
    // Neither is for the stack of a host's thread; the host copies what it is given.
    const auto state = std::make_unique<BankState>();
    const auto bytes = std::make_unique<StateBytes>();
    // Everything stored below comes from this one snapshot, so the separate properties and the
    // bank agree even if the core changes meanwhile.
    core.saveState(*state);
    writeState(*state, *bytes);

    const int32_t program = state->currentProgram;
    const SynthProgram& current = state->programs[static_cast<size_t>(program)];
    ValuesVector values{};
    values.body.child_size = sizeof(float);
    values.body.child_type = uris.atomFloat;
    std::memcpy(values.values, current.values, sizeof values.values);

    // Each store runs only if the one before succeeded, and the first failure is what the host
    // gets back.
    LV2_State_Status status = store(handle, uris.program, &program, sizeof program, uris.atomInt, kStateFlags);
    // An atom string's size counts its terminating null: a name of 4 characters is stored as 5
    // bytes.
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, uris.programName, current.name, std::strlen(current.name) + 1, uris.atomString,
                       kStateFlags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, uris.values, &values, sizeof values, uris.atomVector, kStateFlags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, uris.bank, bytes->data(), bytes->size(), uris.atomChunk, kStateFlags);
    return status;
}

void restoreState(SynthCore& core, const Lv2Uris& uris, LV2_State_Retrieve_Function retrieve,
                  LV2_State_Handle handle, const Lv2Log& log)
{
    const auto state = std::make_unique<BankState>();
    if (!takeBank(core, uris, retrieve, handle, log, *state))
        takeCurrentProgram(core, uris, retrieve, handle, log, *state);
}

}  // namespace gorak::lv2
