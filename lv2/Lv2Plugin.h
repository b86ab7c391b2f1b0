#pragma once
// Presents SynthCore to an LV2 host: the 62 parameters as control input ports, MIDI and the
// host's tempo (time:Position) through an atom input port, two audio outputs, the output levels
// as two control output ports, and the current program's number, name and values in the saved
// state and in reports to the UI. The engine stays in SynthCore; this class only translates.
//
// Threads. run is the audio thread, and alone touches the engine; it allocates nothing, takes no
// lock and makes no system call. save may run beside run: it reads the values through their
// atomics and the program and its name from what run last published. instantiate, activate,
// restore and cleanup run while run does not.
//
// Parameter ports and the engine. The host owns the input ports; at the start of each run the
// value of every port that changed since it was last applied (or every port after a restore) goes
// to setParameter. Programs that the engine selects itself (a MIDI program change, the UI's
// program keys) change the engine's values without touching the ports; the UI, told of the new
// program, writes the new values back into the ports so that the host shows them.

#include "lv2/Lv2Names.h"
#include "lv2/Lv2Uris.h"
#include "lv2/PublishedProgram.h"
#include "plugin/SynthCore.h"

#include <lv2/atom/forge.h>
#include <lv2/state/state.h>

#include <cstdint>
#include <memory>

namespace gorak::lv2 {

/// SynthCore whose output levels go to the meter ports.
class Lv2Synth final : public SynthCore {
public:
    explicit Lv2Synth(HostCallbacks* callbacks) : SynthCore(callbacks) {}
    void meterChanged(int32_t index, float value) override
    {
        if (index == 0 || index == 1)
            meters[index] = value;
    }
    float meters[2]{};
};

class Lv2Plugin final : public HostCallbacks {
public:
    /// Null when the host gives no URID map or memory is short.
    static std::unique_ptr<Lv2Plugin> create(double sampleRate, const LV2_Feature* const* features);

    void connectPort(uint32_t port, void* data);
    void activate();
    void run(uint32_t frames);
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    SynthCore& synth() { return core; }

    // HostCallbacks: what the engine asks of its host.
    void wantEvents(int32_t /*filter*/) override {}
    const TimeInfo* getTimeInfo(int32_t /*mask*/) override { return hostGaveTime ? &hostTime : nullptr; }
    void automate(int32_t /*index*/, float /*value*/) override {}
    void beginEdit(int32_t /*index*/) override {}
    void endEdit(int32_t /*index*/) override {}
    void updateDisplay() override {}
    void idle() override {}

private:
    explicit Lv2Plugin(const LV2_URID_Map& map);

    class MidiChunk;

    void applyParameterPorts();
    void readEvents();
    void readObject(const LV2_Atom_Object& object, int64_t frame, MidiChunk& midi);
    /// Publishes the program and its name for save when they changed, and reports them to the UI.
    void writeReport();

    Lv2Uris uris;
    Lv2Synth core;

    const float* parameterPorts[kNumParameters]{};
    const LV2_Atom_Sequence* eventsIn = nullptr;
    float* outputs[2]{};
    float* meterPorts[2]{};
    LV2_Atom_Sequence* notifyOut = nullptr;

    float appliedValues[kNumParameters]{};  // the value last applied from each port
    bool portPending[kNumParameters]{};     // apply this port at the next run, whatever its value

    TimeInfo hostTime{};
    bool hostGaveTime = false;

    PublishedProgram published;
    LV2_Atom_Forge forge{};
    bool reportRequested = true;  // the UI learns the program at the first run
    int32_t reportedProgram = -1;
    char reportedName[kProgramNameFieldSize]{};
};

}  // namespace gorak::lv2
