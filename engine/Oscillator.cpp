#include "engine/OscillatorState.h"

namespace gorak {

const float OctaveFactorTable[kOctaveCount] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

float shapeSplitRamp(float, float) { return 0.5f; }
float shapeGappedSaw(float, float) { return 0.5f; }
float shapeNarrowPulse(float, float) { return 0.5f; }

const OscillatorShape OscShapeTable[kOscillatorShapeCount] = {shapeSplitRamp, shapeGappedSaw,
                                                              shapeNarrowPulse};

void refreshOscillator(OscillatorState&, float, float, float, float, float) {}
void resetPulseWidthLfo(OscillatorState&, float) {}
float stepOscillator(OscillatorState&, float, float) { return 0.0f; }

}  // namespace gorak
