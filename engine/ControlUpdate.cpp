#include "plugin/SynthCore.h"

namespace gorak {

void SynthCore::controlUpdate() {}

}  // namespace gorak
