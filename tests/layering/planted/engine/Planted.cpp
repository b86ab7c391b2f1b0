// A planted fault for the layering tests: an engine source that reaches into the plug-in.
#include "engine/SoundEngine.h"
#include "plugin/SynthCore.h"
