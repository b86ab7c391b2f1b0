/*
 * A second caller of the same helper, in a separate object.
 */
#include "SharedInline.h"

float plantedBaselineCaller(float x)
{
    return plantedSharedHelper(x);
}
