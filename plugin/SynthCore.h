#pragma once
// The instrument as every plug-in format presents it: the 62 parameter values, the 64 programs
// and their names, the saved state, the lifecycle and the audio, around the SoundEngine that
// makes the sound. It knows no format and no host: each format's adapter turns its host's
// requests into these calls (plain indices, floats, text buffers, channel arrays) and hands over
// the host's tempo with each block. Nothing here calls back into a host.
//
// Threads: processEvents, process and processReplacing run on the host's audio thread, which
// alone touches the engine. Parameter values and the current program number are atomics that
// any thread may set; the engine reads the values at its next control tick. Names and saved
// states cross threads too (see ParameterOperations.cpp); the audio thread never touches names.
// setSampleRate, setBlockSize, suspend and resume reallocate or clear engine memory; hosts issue
// them while no block is being processed.

#include "engine/EngineListener.h"
#include "engine/MidiEvent.h"
#include "engine/SoundEngine.h"
#include "plugin/FactoryBank.h"
#include "plugin/Parameters.h"
#include "plugin/StateFormat.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace gorak {

class SynthCore : private EngineListener {
public:
    /// Program 0 loaded, 44100 Hz, no scratch, both sections releasing (silent).
    SynthCore();
    virtual ~SynthCore();
    SynthCore(const SynthCore&) = delete;
    SynthCore& operator=(const SynthCore&) = delete;

    // Parameters, from any thread. Text buffers are the host's: see HostText.h.
    /// Stores a finite value of index 0..61 in the values and in the current program; NaN, the
    /// infinities and other indices change nothing.
    virtual void setParameter(int32_t index, float value);
    /// The value of index 0..61, else 0.
    float getParameter(int32_t index) const;
    void getParameterName(int32_t index, char* name) const;
    /// "%.2f" of the value.
    void getParameterDisplay(int32_t index, char* text) const;
    /// Empty for every index.
    void getParameterLabel(int32_t index, char* label) const;

    // Programs, from any thread.
    /// Makes program 0..63 current and loads its 62 values; other numbers change nothing.
    virtual void setProgram(int32_t program);
    int32_t getProgram() const { return curProgram.load(std::memory_order_relaxed); }
    /// Renames the current program (at most 31 characters are kept).
    void setProgramName(const char* name);
    /// The current program's name, cut to a host's buffer.
    void getProgramName(char* name) const;
    /// The name of program index, whatever the category, cut to a host's buffer; false (and an
    /// empty text) for an index outside 0..63.
    bool getProgramNameIndexed(int32_t category, int32_t index, char* name) const;
    /// A program's name as stored (up to 31 characters), for callers inside Gorak; program must
    /// be 0..63.
    ProgramName programName(int32_t program) const;
    ProgramName currentProgramName() const { return programName(getProgram()); }

    // The saved state (StateFormat.h), from any thread but the audio thread.
    /// The current program number and every program's name and values.
    void saveState(BankState& state) const;
    /// Takes a whole state: every program's name and values, then the current program, loaded
    /// like setProgram. A state comes here only once read in full (readState), so a refused one
    /// never reaches the live programs.
    void loadState(const BankState& state);

    // Lifecycle, while no block runs.
    /// Rates from 8 kHz to 1536 kHz; another rate is refused and the previous one stays.
    virtual void setSampleRate(float rate);
    float getSampleRate() const { return engine.getSampleRate(); }
    /// The largest block a host will ask for, for the scratch of accumulating blocks.
    virtual void setBlockSize(int32_t frames);
    /// Switching off changes nothing.
    void suspend();
    /// Switching on silences the voice, the delay and the reverb; values, programs, controllers,
    /// glide and tempo stay.
    void resume();

    // The audio thread.
    /// The block's MIDI messages, each with its frame in the block; returns 1. MidiHandOver.h
    /// hands a host's event list over in pieces.
    int32_t processEvents(const MidiEvent* events, int32_t count);
    /// Renders frames samples into outputs[0] and outputs[1], overwriting them, at the host's
    /// tempo in beats per minute; without one from the host, at 120.
    void processReplacing(float* const* outputs, int32_t frames, std::optional<double> tempo);
    /// The same, adding into the outputs.
    void process(float* const* outputs, int32_t frames, std::optional<double> tempo);

    /// Output levels (index 0 left, 1 right) and the event-activity signal (-1), from the audio
    /// thread once per control tick. Does nothing here: a format that shows levels overrides it.
    void meterChanged(int32_t index, float value) override;

    /// A parameter value as the engine reads it; index must be 0..61.
    float param(int32_t index) const { return paramValues[index].load(std::memory_order_relaxed); }
    /// False when there was no memory for the working copy of the programs: the factory programs
    /// stand in, read-only, and names cannot change.
    bool hasProgramBank() const { return programBank != nullptr; }

private:
    /// A MIDI program change, applied at the engine's tick: loads the program like the host's.
    void programChangeReceived(int32_t program) override;
    /// The program whose values and name the operations read: the working copy when the bank
    /// exists, otherwise the read-only factory program.
    const SynthProgram& programRecord(int32_t program) const;
    void writeProgramName(int32_t program, const char* name);

    /// The working copy of the 64 programs; absent when there was no memory for it.
    std::unique_ptr<ProgramBank> programBank;
    std::atomic<int32_t> curProgram{0};
    std::atomic<float> paramValues[kNumParameters]{};
    std::atomic<uint32_t> programLoads{0};  // counts setProgram calls; see setProgram
    // One version per program name, odd while the name is being written; see setProgramName.
    std::array<std::atomic<uint32_t>, kNumPrograms> nameVersions{};
    SoundEngine engine;
};

}  // namespace gorak
