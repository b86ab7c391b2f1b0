/*
 * Links the editor to the plug-in through the host's write function: single values travel as plain
 * floats, programs and patches as forged atoms. What the plug-in says comes back through
 * portEvent, which passes atoms on to readProgramState. Both directions share portValues: a report
 * is compared with it, and the ports that differ are written. create ends by asking for a report,
 * since the port values alone do not tell which program plays.
 */
#include "lv2/Lv2Ui.h"

#include "gui/X11Window.h"
#include "lv2/AtomReader.h"
#include "lv2/Lv2Names.h"
#include "plugin/FactoryBank.h"

#include <lv2/atom/forge.h>

#include <cstring>
#include <new>

namespace gorak::lv2 {

namespace {

// Compares bits, not numbers: a NaN equals itself, so a repeated report does not write it again,
// while 0.0 and -0.0 count as different.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Room for the largest message the UI sends: a patch:Put of 62 values and a name.
constexpr uint32_t kMessageCapacity = 1024;

}  // namespace

// The map struct is copied because every later message initialises its forge from it.
Lv2Ui::Lv2Ui(LV2UI_Write_Function writeFunction, LV2UI_Controller uiController, const LV2_URID_Map& urids)
    : write(writeFunction), controller(uiController), uris(urids), map(urids)
{
    // The plug-in's values arrive as port events; until then the editor shows the first program.
    std::memcpy(portValues, FactoryBank[0].values, sizeof portValues);
}

std::unique_ptr<Lv2Ui> Lv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                     const LV2_Feature* const* features, EditorServices services)
{
    const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (map == nullptr || parent == nullptr || write == nullptr)
        return nullptr;
    // The constructor is private, which rules out std::make_unique; nothrow turns a failed
    // allocation into the null result.
    std::unique_ptr<Lv2Ui> ui(new (std::nothrow) Lv2Ui(write, controller, *map));
    if (ui == nullptr)
        return nullptr;
    ui->touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));
    // The editor takes the UI as its controller, so the UI has to exist first. When open fails,
    // returning destroys the UI, and its destructor calls close on this editor too.
    ui->synthEditor.reset(new (std::nothrow) SynthEditor(*ui, std::move(services)));
    if (ui->synthEditor == nullptr || !ui->synthEditor->open(parent))
        return nullptr;
    if (const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize)))
        resize->ui_resize(resize->handle, kEditorWidth, kEditorHeight);
    ui->askForReport();  // which program does the plug-in play?
    return ui;
}

Lv2Ui::~Lv2Ui()
{
    if (synthEditor != nullptr)
        synthEditor->close();
}

LV2UI_Widget Lv2Ui::widget() const
{
    // The widget is the X11 window's number carried in a pointer type, not an address to follow.
    const auto* window = static_cast<const X11Window*>(synthEditor->getFrame()->getWindow());
    return reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(window->windowId()));
}

void Lv2Ui::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    if (buffer == nullptr)
        return;
    // Format 0 is LV2's plain float protocol. Parameters occupy the first ports, so a port number
    // below kNumParameters is also the parameter's index.
    if (format == 0 && size == sizeof(float)) {
        float value = 0.0f;
        std::memcpy(&value, buffer, sizeof value);
        if (port < static_cast<uint32_t>(kNumParameters)) {
            portValues[port] = value;
            synthEditor->setParameter(static_cast<int32_t>(port), value);
        } else if (port == kLeftMeterPort || port == kRightMeterPort) {
            synthEditor->setMeter(port == kLeftMeterPort ? 0 : 1, value);
        }
    } else if (format == uris.atomEventTransfer && port == kNotifyPort && size >= sizeof(LV2_Atom)) {
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        // An atom's size leaves out its 8-byte header: a 48-byte buffer may hold a body of at most
        // 40 bytes.
        if (sizeof(LV2_Atom) + atom->size <= size)
            readProgramState(*atom);
    }
}

void Lv2Ui::readProgramState(const LV2_Atom& atom)
{
    const LV2_Atom_Object* object = asObject(atom, uris.atomObject, uris.atomBlank);
    if (object == nullptr || object->body.otype != uris.programState)
        return;
    const LV2_Atom* reportedProgram = propertyValue(*object, uris.program);
    const LV2_Atom* reported = propertyValue(*object, uris.values);
    double number = -1.0;
    // The range is checked before the cast, which is undefined for numbers an int32_t cannot hold;
    // NaN fails both comparisons. A bad number leaves playedProgram alone, and the values are
    // still read.
    if (uris.readNumber(reportedProgram, number) && number >= 0.0 && number < kNumPrograms)
        playedProgram = static_cast<int32_t>(number);
    float reportedValues[kNumParameters];
    if (reported == nullptr || reported->type != uris.atomVector
        || !uris.readValues(LV2_ATOM_BODY_CONST(reported), reported->size, reportedValues))
        return;
    // The controls show what plays, and the host's ports take it, so that the host shows and saves
    // it too.
    for (int32_t i = 0; i < kNumParameters; ++i) {
        // Set even when the port already agrees, because applyRandomPatch moves controls without
        // touching portValues. If a control went from 0.2 to 0.9 and the report says 0.2, no port
        // is written, but the control must return.
        synthEditor->setParameter(i, reportedValues[i]);
        if (!sameBits(portValues[i], reportedValues[i])) {
            portValues[i] = reportedValues[i];
            writeParameterPort(i, reportedValues[i]);
        }
    }
}

int Lv2Ui::idleWindow()
{
    synthEditor->idle();
    return 0;
}

float Lv2Ui::parameterValue(int32_t index)
{
    return isParameterIndex(index) ? portValues[index] : 0.0f;
}

void Lv2Ui::setParameterAutomated(int32_t index, float value)
{
    if (!isParameterIndex(index) || !isParameterValue(value))
        return;
    // Recorded before the report can echo it, so that an equal value there causes no second write.
    portValues[index] = value;
    synthEditor->setParameter(index, value);
    writeParameterPort(index, value);
}

void Lv2Ui::beginEdit(int32_t index)
{
    // Touch is an optional host feature; without it gestures still write their values.
    if (touch != nullptr && isParameterIndex(index))
        touch->touch(touch->handle, static_cast<uint32_t>(index), true);
}

void Lv2Ui::endEdit(int32_t index)
{
    if (touch != nullptr && isParameterIndex(index))
        touch->touch(touch->handle, static_cast<uint32_t>(index), false);
}

void Lv2Ui::selectProgram(int32_t next)
{
    if (!isProgramIndex(next))
        return;
    // Counted here at once, so that quick steps go on from this one; the plug-in's report brings
    // the program's values.
    playedProgram = next;
    alignas(8) uint8_t message[kMessageCapacity];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, message, sizeof message);
    LV2_Atom_Forge_Frame frame;
    // A forge call returns 0 when the buffer is full, and the chain then stops with nothing sent.
    // Each key must come directly before its value.
    if (lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet) == 0 || lv2_atom_forge_key(&forge, uris.patchProperty) == 0
        || lv2_atom_forge_urid(&forge, uris.program) == 0 || lv2_atom_forge_key(&forge, uris.patchValue) == 0
        || lv2_atom_forge_int(&forge, next) == 0)
        return;
    lv2_atom_forge_pop(&forge, &frame);
    sendMessage(*reinterpret_cast<const LV2_Atom*>(message));
}

// portValues stays as it was on purpose: were it updated here, the report would find no difference
// and the host's ports would never get the patch.
void Lv2Ui::applyRandomPatch(const RandomPatch& patch)
{
    // The controls move at once; the ports follow the plug-in's report of the patch.
    for (int32_t i = 0; i < kNumParameters; ++i)
        synthEditor->setParameter(i, patch.values[static_cast<size_t>(i)]);
    alignas(8) uint8_t message[kMessageCapacity];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, message, sizeof message);
    LV2_Atom_Forge_Frame put;
    LV2_Atom_Forge_Frame body;
    const char* name = patch.name.data();
    // The vector takes 8 + 8 + 62 * 4 = 264 bytes, well within the buffer. The name's length stops
    // one short of its array, so an unterminated name is cut, not overrun.
    if (lv2_atom_forge_object(&forge, &put, 0, uris.patchPut) == 0 || lv2_atom_forge_key(&forge, uris.patchBody) == 0
        || lv2_atom_forge_object(&forge, &body, 0, 0) == 0 || lv2_atom_forge_key(&forge, uris.values) == 0
        || lv2_atom_forge_vector(&forge, sizeof(float), uris.atomFloat, kNumParameters, patch.values.data()) == 0
        || lv2_atom_forge_key(&forge, uris.programName) == 0
        || lv2_atom_forge_string(&forge, name, static_cast<uint32_t>(strnlen(name, patch.name.size() - 1))) == 0)
        return;
    // Frames form a stack, so the inner object closes before the outer.
    lv2_atom_forge_pop(&forge, &body);
    lv2_atom_forge_pop(&forge, &put);
    sendMessage(*reinterpret_cast<const LV2_Atom*>(message));
}

void Lv2Ui::askForReport()
{
    // A Get without properties is 16 bytes: the atom's header, then the object's id and type.
    alignas(8) uint8_t message[64];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, message, sizeof message);
    LV2_Atom_Forge_Frame frame;
    if (lv2_atom_forge_object(&forge, &frame, 0, uris.patchGet) == 0)
        return;
    lv2_atom_forge_pop(&forge, &frame);
    sendMessage(*reinterpret_cast<const LV2_Atom*>(message));
}

void Lv2Ui::writeParameterPort(int32_t index, float value)
{
    write(controller, static_cast<uint32_t>(index), sizeof value, 0, &value);
}

void Lv2Ui::sendMessage(const LV2_Atom& message)
{
    // The forge has kept the size in the first header up to date, so header plus body is exactly
    // what was written.
    write(controller, kEventsInPort, static_cast<uint32_t>(sizeof(LV2_Atom) + message.size), uris.atomEventTransfer,
          &message);
}

}  // namespace gorak::lv2
