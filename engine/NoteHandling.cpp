#include "plugin/SynthCore.h"

namespace gorak {

void SynthCore::noteOn(const QueuedEvent&) {}
void SynthCore::noteOff(const QueuedEvent&) {}

}  // namespace gorak
