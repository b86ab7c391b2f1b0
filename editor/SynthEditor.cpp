#include "editor/SynthEditor.h"

#include "editor/CycleSwitch.h"
#include "editor/LevelMeter.h"
#include "editor/SteppedKnob.h"
#include "gui/AboutBox.h"
#include "gui/NativeWindow.h"
#include "plugin/Parameters.h"
#include "resources/BitmapResources.h"

#include <algorithm>
#include <memory>
#include <new>

namespace gorak {

namespace {

/// The keys that step through the programs, and the step each takes.
struct ProgramStepKey {
    uint8_t virtualKey;
    int32_t step;
};

constexpr ProgramStepKey kProgramStepKeys[] = {
    {kKeyLeft, -1},
    {kKeyUp, -1},
    {kKeyRight, +1},
    {kKeyDown, +1},
};

constexpr int32_t kRandomPatchCharacter = 'r';

DibBytes pluginBitmapResource(int32_t id)
{
    const BitmapResource resource = findBitmapResource(id);
    return DibBytes{resource.data, resource.size};
}

bool isControlledParameter(int32_t index)
{
    static const std::array<bool, kNumParameters> controlled = [] {
        std::array<bool, kNumParameters> result{};
        for (const ControlPlacement& placement : ControlLayout) {
            if (placement.tag >= 0 && placement.tag < kNumParameters)
                result[static_cast<size_t>(placement.tag)] = true;
        }
        return result;
    }();
    return index >= 0 && index < kNumParameters && controlled[static_cast<size_t>(index)];
}

}  // namespace

EditorServices defaultEditorServices()
{
    return EditorServices{&pluginBitmapResource, &createNativeWindow,
                          [source = RandomSource{}]() mutable { return source.next(); }};
}

SynthEditor::SynthEditor(EditorController& editorController, EditorServices editorServices)
    : controller(editorController), services(std::move(editorServices))
{
    EditorServices defaults = defaultEditorServices();
    if (!services.bitmapSource)
        services.bitmapSource = std::move(defaults.bitmapSource);
    if (!services.windowFactory)
        services.windowFactory = std::move(defaults.windowFactory);
    if (!services.random)
        services.random = std::move(defaults.random);
}

SynthEditor::~SynthEditor()
{
    detached = true;
    close();
    retiredFrames.clear();
}

bool SynthEditor::open(void* parentWindow)
{
    // Some hosts open the editor a second time without closing it.
    close();
    bool built = false;
    try {
        built = build(parentWindow);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    if (!built) {
        close();
        return false;
    }
    return true;
}

bool SynthEditor::build(void* parentWindow)
{
    if (!loadBitmaps())
        return false;
    const BitmapPtr& background = getBitmap(kBackgroundBitmapId);
    const Rect frameSize{0, 0, background->width(), background->height()};
    frame = std::make_unique<Frame>(frameSize, this);
    if (!frame->attach(parentWindow, services.windowFactory))
        return false;
    frame->setBackground(background);
    createControls();

    // Updates that arrive from here on are in the slots; the controls start from the values the
    // plug-in holds now, and the meters start dark.
    pendingMask.exchange(0, std::memory_order_acq_rel);
    for (std::atomic<float>& level : meterLevels)
        level.store(0.0f, std::memory_order_relaxed);
    for (int32_t i = 0; i < kNumParameters; ++i) {
        if (Control* control = paramControls[static_cast<size_t>(i)])
            control->setValue(controller.parameterValue(i));
    }
    windowOpen.store(true, std::memory_order_release);
    applyPendingValues();
    frame->update();
    return true;
}

bool SynthEditor::loadBitmaps()
{
    for (int32_t i = 0; i < kBitmapCount; ++i) {
        const int32_t id = kFirstBitmapId + i;
        BitmapPtr bitmap = services.bitmapSource ? Bitmap::fromDib(services.bitmapSource(id)) : nullptr;
        // The layout takes its sizes from the bitmaps: one of another size cannot be laid out.
        const BitmapSize expected = EditorBitmapSizes[static_cast<size_t>(i)];
        if (bitmap == nullptr || bitmap->width() != expected.width || bitmap->height() != expected.height)
            return false;
        bitmap->setTransparentColor(kMagenta);
        bitmaps[static_cast<size_t>(i)] = std::move(bitmap);
    }
    return true;
}

void SynthEditor::createControls()
{
    size_t meterCount = 0;
    for (const ControlPlacement& placement : ControlLayout) {
        const BitmapPtr& bitmap = getBitmap(placement.bitmapId);
        switch (placement.kind) {
        case ControlKind::kLevelMeter: {
            auto* meter = static_cast<LevelMeter*>(frame->addView(std::make_unique<LevelMeter>(
                placement.rect, this, placement.tag, kMeterLevelCount, bitmap, kMeterLitHeights)));
            if (meterCount < meters.size())
                meters[meterCount++] = meter;  // left first
            break;
        }
        case ControlKind::kAboutBox:
            aboutBox = frame->addView(
                std::make_unique<AboutBox>(placement.rect, this, placement.tag, bitmap, kAboutPictureOrigin));
            break;
        case ControlKind::kSteppedKnob: {
            auto knob = std::make_unique<SteppedKnob>(placement.rect, this, placement.tag, kKnobFrameCount,
                                                      bitmap->height() / kKnobGridSize, bitmap,
                                                      Point{0, placement.imageOffsetV});
            knob->setStep(knobStep(placement.tag));
            paramControls[static_cast<size_t>(placement.tag)] = frame->addView(std::move(knob));
            break;
        }
        case ControlKind::kCycleSwitch:
            paramControls[static_cast<size_t>(placement.tag)] = frame->addView(
                std::make_unique<CycleSwitch>(placement.rect, this, placement.tag, bitmap, switchStates(placement.tag)));
            break;
        }
    }
}

void SynthEditor::close()
{
    windowOpen.store(false, std::memory_order_release);
    // The editor is closed before the frame goes: ending a gesture calls the host, which may
    // open the editor again from inside that call.
    std::unique_ptr<Frame> closing = std::move(frame);
    paramControls.fill(nullptr);
    meters.fill(nullptr);
    aboutBox = nullptr;
    for (BitmapPtr& bitmap : bitmaps)
        bitmap.reset();
    if (closing != nullptr && closing->isHandlingInput()) {
        // Closed from inside a callback that one of its controls made: that handler still runs on
        // the frame and the control, so they go once it has returned.
        closing->retire();
        try {
            retiredFrames.push_back(std::move(closing));
        } catch (const std::bad_alloc&) {
            (void)closing.release();  // kept for good rather than destroyed under its handler
        }
    }
    closing.reset();
    releaseRetiredFrames();
}

void SynthEditor::releaseRetiredFrames()
{
    // Destroying a frame may call the host (a gesture in progress ends), and the host may call
    // the editor again: the list is looked at afresh after each.
    for (;;) {
        const auto done = std::find_if(retiredFrames.begin(), retiredFrames.end(),
                                       [](const std::unique_ptr<Frame>& retired) { return !retired->isHandlingInput(); });
        if (done == retiredFrames.end())
            return;
        std::unique_ptr<Frame> finished = std::move(*done);
        retiredFrames.erase(done);
        finished.reset();
    }
}

void SynthEditor::idle()
{
    if (frame != nullptr) {
        applyPendingValues();
        frame->idle();
    }
    releaseRetiredFrames();
}

void SynthEditor::applyPendingValues()
{
    uint64_t changed = pendingMask.exchange(0, std::memory_order_acquire);
    while (changed != 0) {
        const int index = __builtin_ctzll(changed);
        changed &= changed - 1;
        if (Control* control = paramControls[static_cast<size_t>(index)])
            control->setValue(pendingValues[static_cast<size_t>(index)].load(std::memory_order_relaxed));
    }
    for (size_t i = 0; i < meters.size(); ++i) {
        if (meters[i] != nullptr)
            meters[i]->setValue(meterLevels[i].load(std::memory_order_relaxed));
    }
}

void SynthEditor::setParameter(int32_t index, float value)
{
    // Kept while the window is closed too: open starts from the plug-in's values and then takes
    // whatever arrived while it was reading them.
    if (!isControlledParameter(index))
        return;
    pendingValues[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
    pendingMask.fetch_or(uint64_t{1} << index, std::memory_order_release);
}

void SynthEditor::setMeter(int32_t index, float value)
{
    if (index == -1 || !isOpen())
        return;
    meterLevels[static_cast<size_t>(index & 1)].store(value, std::memory_order_relaxed);
}

int32_t SynthEditor::onKeyDown(const KeyStroke& key)
{
    for (const ProgramStepKey& stepKey : kProgramStepKeys) {
        if (key.virtualKey == stepKey.virtualKey) {
            controller.selectProgram((controller.currentProgram() + stepKey.step + kNumPrograms) % kNumPrograms);
            return 1;
        }
    }
    if (key.character == kRandomPatchCharacter) {
        randomPatch();
        return 1;
    }
    return -1;
}

bool SynthEditor::keyPressed(const KeyStroke& key)
{
    if (detached)
        return false;
    return onKeyDown(key) == 1;
}

void SynthEditor::valueChanged(Control* control)
{
    if (detached)
        return;
    const int32_t tag = control->getTag();
    if (tag >= 0 && tag < kNumParameters)
        controller.setParameterAutomated(tag, control->getValue());
}

void SynthEditor::beginEdit(int32_t tag)
{
    if (!detached)
        controller.beginEdit(tag);
}

void SynthEditor::endEdit(int32_t tag)
{
    if (!detached)
        controller.endEdit(tag);
}

Control* SynthEditor::getParamControl(int32_t index) const
{
    return index >= 0 && index < kNumParameters ? paramControls[static_cast<size_t>(index)] : nullptr;
}

LevelMeter* SynthEditor::getMeter(int32_t index) const
{
    return index >= 0 && index < 2 ? meters[static_cast<size_t>(index)] : nullptr;
}

const BitmapPtr& SynthEditor::getBitmap(int32_t id) const
{
    static const BitmapPtr none;
    const int32_t slot = id - kFirstBitmapId;
    return slot >= 0 && slot < kBitmapCount ? bitmaps[static_cast<size_t>(slot)] : none;
}

}  // namespace gorak
