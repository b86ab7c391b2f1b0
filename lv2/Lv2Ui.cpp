#include "lv2/Lv2Ui.h"

#include "gui/X11Window.h"
#include "lv2/AtomReader.h"
#include "lv2/Lv2Names.h"
#include "plugin/FactoryBank.h"
#include "plugin/HostText.h"

#include <lv2/atom/forge.h>

#include <cstring>
#include <new>

namespace gorak::lv2 {

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Room for the largest message the UI sends: a patch:Set of a program name.
constexpr uint32_t kMessageCapacity = 256;

}  // namespace

Lv2Ui::Lv2Ui(LV2UI_Write_Function writeFunction, LV2UI_Controller uiController, const LV2_URID_Map& urids)
    : PluginBase(this, kNumPrograms, kNumParameters), write(writeFunction), controller(uiController), uris(urids),
      map(urids)
{
    // The plug-in's values arrive as port events; until then the editor shows the first program.
    const SynthProgram& first = FactoryBank[0];
    std::memcpy(values, first.values, sizeof values);
    copyText(programName, first.name, sizeof programName);
}

std::unique_ptr<Lv2Ui> Lv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                     const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (map == nullptr || parent == nullptr || write == nullptr)
        return nullptr;
    std::unique_ptr<Lv2Ui> ui(new (std::nothrow) Lv2Ui(write, controller, *map));
    if (ui == nullptr)
        return nullptr;
    ui->touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));
    std::unique_ptr<SynthEditor> editor(new (std::nothrow) SynthEditor(ui.get()));
    if (editor == nullptr)
        return nullptr;
    ui->synthEditor = editor.get();
    ui->setEditor(std::move(editor));
    if (!ui->synthEditor->open(parent))
        return nullptr;
    if (const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize)))
        resize->ui_resize(resize->handle, kEditorWidth, kEditorHeight);
    ui->sendPatch(nullptr, nullptr);  // a patch:Get: which program does the plug-in play?
    return ui;
}

Lv2Ui::~Lv2Ui()
{
    if (synthEditor != nullptr)
        synthEditor->close();
}

LV2UI_Widget Lv2Ui::widget() const
{
    const auto* window = static_cast<const X11Window*>(synthEditor->getFrame()->getWindow());
    return reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(window->windowId()));
}

void Lv2Ui::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    if (buffer == nullptr)
        return;
    if (format == 0 && size == sizeof(float)) {
        float value = 0.0f;
        std::memcpy(&value, buffer, sizeof value);
        if (port < static_cast<uint32_t>(kNumParameters)) {
            values[port] = value;
            synthEditor->setParameter(static_cast<int32_t>(port), value);
        } else if (port == kLeftMeterPort || port == kRightMeterPort) {
            synthEditor->setMeter(port == kLeftMeterPort ? 0 : 1, value);
        }
    } else if (format == uris.atomEventTransfer && port == kNotifyPort && size >= sizeof(LV2_Atom)) {
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        if (sizeof(LV2_Atom) + atom->size <= size)
            readProgramState(*atom);
    }
}

void Lv2Ui::readProgramState(const LV2_Atom& atom)
{
    const LV2_Atom_Object* object = asObject(atom, uris.atomObject, uris.atomBlank);
    if (object == nullptr || object->body.otype != uris.programState)
        return;
    const LV2_Atom* name = propertyValue(*object, uris.programName);
    double number = -1.0;
    if (uris.readNumber(propertyValue(*object, uris.program), number) && number >= 0.0 && number < kNumPrograms)
        PluginBase::setProgram(static_cast<int32_t>(number));
    if (name != nullptr && name->type == uris.atomString) {
        const auto* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(name));
        const size_t length = strnlen(text, name->size < sizeof programName ? name->size : sizeof programName - 1);
        std::memcpy(programName, text, length);
        programName[length] = '\0';
    }
    uint32_t count = 0;
    const float* reportedValues =
        floatVector(propertyValue(*object, uris.values), uris.atomVector, uris.atomFloat, count);
    if (count != static_cast<uint32_t>(kNumParameters))
        return;
    // The plug-in changed program by itself: the host's ports take the new values, so that the
    // host shows and saves what plays.
    for (int32_t i = 0; i < kNumParameters; ++i) {
        if (!sameBits(values[i], reportedValues[i])) {
            values[i] = reportedValues[i];
            synthEditor->setParameter(i, values[i]);
            writeParameterPort(i, values[i]);
        }
    }
}

int Lv2Ui::idleWindow()
{
    synthEditor->idle();
    return 0;
}

void Lv2Ui::setParameter(int32_t index, float value)
{
    if (!isParameterIndex(index))
        return;
    values[index] = value;
    synthEditor->setParameter(index, value);
    writeParameterPort(index, value);
}

float Lv2Ui::getParameter(int32_t index)
{
    return isParameterIndex(index) ? values[index] : 0.0f;
}

void Lv2Ui::setProgram(int32_t program)
{
    if (!isProgramIndex(program))
        return;
    // Counted here at once, so that quick steps go on from this one; the plug-in's report brings
    // the program's values and name.
    PluginBase::setProgram(program);
    sendPatch(&program, nullptr);
}

void Lv2Ui::setProgramName(const char* name)
{
    if (name == nullptr)
        return;
    copyText(programName, name, sizeof programName);
    sendPatch(nullptr, programName);
}

void Lv2Ui::getProgramName(char* name)
{
    copyText(name, programName, kProgramNameCapacity);
}

void Lv2Ui::beginEdit(int32_t index)
{
    if (touch != nullptr && isParameterIndex(index))
        touch->touch(touch->handle, static_cast<uint32_t>(index), true);
}

void Lv2Ui::endEdit(int32_t index)
{
    if (touch != nullptr && isParameterIndex(index))
        touch->touch(touch->handle, static_cast<uint32_t>(index), false);
}

void Lv2Ui::writeParameterPort(int32_t index, float value)
{
    write(controller, static_cast<uint32_t>(index), sizeof value, 0, &value);
}

void Lv2Ui::sendPatch(const int32_t* program, const char* name)
{
    alignas(8) uint8_t message[kMessageCapacity];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, message, sizeof message);
    LV2_Atom_Forge_Frame frame;
    const bool isGet = program == nullptr && name == nullptr;
    if (lv2_atom_forge_object(&forge, &frame, 0, isGet ? uris.patchGet : uris.patchSet) == 0)
        return;
    if (!isGet) {
        lv2_atom_forge_key(&forge, uris.patchProperty);
        lv2_atom_forge_urid(&forge, program != nullptr ? uris.program : uris.programName);
        lv2_atom_forge_key(&forge, uris.patchValue);
        const LV2_Atom_Forge_Ref written = program != nullptr
                                               ? lv2_atom_forge_int(&forge, *program)
                                               : lv2_atom_forge_string(&forge, name, static_cast<uint32_t>(strlen(name)));
        if (written == 0)
            return;
    }
    lv2_atom_forge_pop(&forge, &frame);
    const auto* atom = reinterpret_cast<const LV2_Atom*>(message);
    write(controller, kEventsInPort, static_cast<uint32_t>(sizeof(LV2_Atom) + atom->size), uris.atomEventTransfer, atom);
}

}  // namespace gorak::lv2
