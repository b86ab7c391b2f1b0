#pragma once
// The plug-in's saved state as an LV2 host keeps it: properties stored and retrieved through the
// host's functions.
//
// Saved: the whole state (plugin/StateFormat.h: the current program and all 64 programs) as an
// atom:Chunk under #bank, and beside it the current program's number, name and values under
// #program, #programName and #values, the properties Gorak saved before it kept every program,
// so that an older Gorak still finds the program that played.
//
// Restored: #bank when it is there and its reading is accepted (repairs are logged). Otherwise,
// and when it is refused (logged too), the three older properties, each as far as it is there
// and well formed: #program makes that program current, #values (an atom:Vector of 62 floats)
// become its values, NaN and infinities leaving a value as it was, and #programName its name,
// cut to 31 characters. These change the current program alone and leave the other 63 as they
// are: they come from states saved before, and from the factory presets, which carry a number
// and a name. Either way the state reaches the live programs in one step, after it was read in
// full; a state with none of these properties changes nothing.

#include "lv2/Lv2Log.h"
#include "lv2/Lv2Uris.h"
#include "plugin/SynthCore.h"

#include <lv2/state/state.h>

namespace gorak::lv2 {

/// Any thread, also beside run.
LV2_State_Status saveState(const SynthCore& core, const Lv2Uris& uris, LV2_State_Store_Function store,
                           LV2_State_Handle handle);

/// While run does not run.
void restoreState(SynthCore& core, const Lv2Uris& uris, LV2_State_Retrieve_Function retrieve,
                  LV2_State_Handle handle, const Lv2Log& log);

}  // namespace gorak::lv2
