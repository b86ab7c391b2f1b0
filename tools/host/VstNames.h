#pragma once
// Readable names for the numbers that cross the VST 2 boundary.

#include <cstdint>
#include <string>
#include <vector>

namespace gorak::host {

/// "audioMasterVersion", or "audioMaster#N" for an opcode this table does not know.
std::string hostOpcodeName(int32_t opcode);

/// Names of the set bits of AEffect::flags; unknown bits as "bit N".
std::vector<std::string> effectFlagNames(int32_t flags);

/// Names of the set bits of VstPinProperties::flags; unknown bits as "bit N".
std::vector<std::string> pinFlagNames(int32_t flags);

/// The four bytes of a packed four-character code, most significant first; bytes outside
/// printable ASCII are shown as '.'.
std::string fourCharacterText(int32_t code);

}  // namespace gorak::host
