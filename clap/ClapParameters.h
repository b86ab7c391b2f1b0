#pragma once
// Gorak's 62 parameters as a CLAP host sees them. A parameter's id is its index, for good: hosts
// store automation by id. A continuous parameter's value is its own 0..1 value, as the engine reads
// it; a stepped knob or lamp is a whole number of choices, 0 .. N - 1 (PARAM_IS_STEPPED), whose
// words are the editor's ("1 octave up", "1/8 note", "High-pass"). A host's choice k selects the
// value choiceValue gives (k / (N - 1)), as the editor's lamps set it; a value set elsewhere shows
// as the choice the engine hears for it. The four unused parameters are hidden; every parameter is
// automatable. The default is the value in the "Init" program.

#include "clap/ClapExtensions.h"

#include <cstdint>

namespace gorak::clap_parameters {

/// Whether id names one of the 62 parameters.
bool isParameter(clap::clap_id id);

/// The information of the parameter with id index.
void describe(int32_t index, clap::param_info_t& info);

/// What a host sees as the parameter's value for the engine's value.
double plainValue(int32_t index, float value);

/// The engine's value for a host's value, held within the parameter's range (a stepped one's
/// truncated to a choice); false for a value that is no number.
bool engineValue(int32_t index, double plain, float& value);

/// A host's value as text: a stepped parameter's word, a continuous one's value to two decimals
/// (the VST 2 display's "%.2f", with a point whatever the host's locale). False for no number.
bool valueText(int32_t index, double plain, char* buffer, uint32_t capacity);

/// The host's value of a text: a choice's word (in any case) or a number; false for neither. A
/// number is held within the parameter's range.
bool textValue(int32_t index, const char* text, double& plain);

}  // namespace gorak::clap_parameters
