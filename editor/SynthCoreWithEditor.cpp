#include "editor/SynthCoreWithEditor.h"

namespace gorak {

void SynthCoreWithEditor::setParameter(int32_t index, float value)
{
    // A value the core ignores does not move a control either.
    if (!isParameterValue(value))
        return;
    SynthCore::setParameter(index, value);
    if (attached != nullptr)
        attached->setParameter(index, value);
}

void SynthCoreWithEditor::setProgram(int32_t program)
{
    if (!isProgramIndex(program))
        return;
    SynthCore::setProgram(program);
    // The controls follow the loaded values, whichever thread changed the program.
    if (attached != nullptr) {
        for (int32_t i = 0; i < kNumParameters; ++i)
            attached->setParameter(i, param(i));
    }
}

void SynthCoreWithEditor::meterChanged(int32_t index, float value)
{
    if (attached != nullptr)
        attached->setMeter(index, value);
}

}  // namespace gorak
