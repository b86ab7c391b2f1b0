/*
 * Passes x to the shared inline helper: 3 gives 7.
 */
#include "SharedInline.h"

float plantedAvx2Caller(float x)
{
    return plantedSharedHelper(x);
}
