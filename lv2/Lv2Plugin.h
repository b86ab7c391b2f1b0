#pragma once
// Presents SynthCore to an LV2 host: the 62 parameters as control input ports, MIDI and the
// host's tempo (time:Position) through an atom input port, two audio outputs, the output levels
// as two control output ports, the saved state (Lv2State.h), and reports to the UI of the
// program the plug-in plays. The engine stays in SynthCore; this class only translates.
//
// Threads. run is the audio thread, and alone touches the engine; it allocates nothing, takes no
// lock and makes no system call. save may run beside run: it reads the programs through their
// atomics. instantiate, activate, deactivate, restore and cleanup run while run does not.
//
// Parameter ports and the engine. The host owns the input ports; at the start of each run the
// value of every port that changed since it was last applied (or every port after a restore) goes
// to setParameter. Programs that the engine selects itself (a MIDI program change, the UI's
// program keys) change the engine's values without touching the ports.
//
// The UI's messages and the reports. The plug-in owns the program number, its name and the values
// it plays. The UI sends a program step as a patch:Set of #program, and a random patch as one
// patch:Put whose body holds the 62 #values and the #programName together, so that no part of it
// can reach the plug-in before another, whatever the order in which a host delivers the UI's
// messages and its port writes. After each change of program or name, after a random patch and
// when asked by a patch:Get, the plug-in reports a ProgramState (the program, its name and all 62
// values) through its notify port; the UI writes the reported values into the host's ports that
// differ, so that the host shows and saves what plays. Those writes carry what the plug-in
// already plays: applying them changes nothing.

#include "lv2/Lv2Log.h"
#include "lv2/Lv2Names.h"
#include "lv2/Lv2Uris.h"
#include "plugin/MidiHandOver.h"
#include "plugin/SynthCore.h"

#include <lv2/atom/forge.h>
#include <lv2/state/state.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace gorak::lv2 {

/// SynthCore whose output levels go to the meter ports.
class Lv2Synth final : public SynthCore {
public:
    void meterChanged(int32_t index, float value) override
    {
        if (index == 0 || index == 1)
            meters[index] = value;
    }
    float meters[2]{};
};

class Lv2Plugin {
public:
    /// Null when the host gives no URID map or memory is short.
    static std::unique_ptr<Lv2Plugin> create(double sampleRate, const LV2_Feature* const* features);

    void connectPort(uint32_t port, void* data);
    void activate();
    void deactivate();
    void run(uint32_t frames);
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    SynthCore& synth() { return core; }
    /// The tempo the engine plays at: the last time:Position's, none before the first.
    std::optional<double> tempo() const { return hostTempo; }

private:
    Lv2Plugin(const LV2_URID_Map& map, const LV2_Feature* const* features);

    void applyParameterPorts();
    void readEvents();
    /// The host's time:Position and the UI's messages, in the order they come.
    void readObject(const LV2_Atom_Object& object);
    /// A random patch from the UI: the values and the name of a patch:Put's body.
    void takePatch(const LV2_Atom_Object& object);
    /// Reports the program, its name and its values to the UI when they changed or were asked for.
    void writeReport();

    Lv2Uris uris;
    Lv2Log log;
    Lv2Synth core;

    const float* parameterPorts[kNumParameters]{};
    const LV2_Atom_Sequence* eventsIn = nullptr;
    float* outputs[2]{};
    float* meterPorts[2]{};
    LV2_Atom_Sequence* notifyOut = nullptr;

    float appliedValues[kNumParameters]{};  // the value last applied from each port
    bool portPending[kNumParameters]{};     // apply this port at the next run, whatever its value

    std::optional<double> hostTempo;

    LV2_Atom_Forge forge{};
    bool reportRequested = true;  // the UI learns the program at the first run
    int32_t reportedProgram = -1;
    char reportedName[kProgramNameFieldSize]{};
};

}  // namespace gorak::lv2
