// The LV2 UI through its descriptor, in a real X11 window (ctest runs these under xvfb-run;
// without a display they are skipped): what a host sends to port_event is read no further than
// its sizes allow. Each atom below ends where a page ends, so a read past it faults.

#include "gui/KeyStroke.h"
#include "lv2/Lv2Names.h"
#include "lv2/Lv2Ui.h"
#include "lv2/Lv2UiDescriptor.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/lv2/PageEndBuffer.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break it.
#include "tests/support/X11TestWindow.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <vector>

namespace gorak::testing {
namespace {

class X11Lv2Ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!parent.exists())
            GTEST_SKIP() << parent.why;
        const LV2_Feature mapFeature{LV2_URID__map, &urids.feature};
        const LV2_Feature parentFeature{LV2_UI__parent, parent.handle()};
        const LV2_Feature* features[] = {&mapFeature, &parentFeature, nullptr};
        LV2UI_Widget widget = nullptr;
        const LV2UI_Descriptor& descriptor = lv2::uiDescriptor();
        handle = descriptor.instantiate(&descriptor, lv2::kPluginUri, "/nowhere/", &recordWrite, this, &widget,
                                        features);
        ASSERT_NE(handle, nullptr);
        writes = 0;
    }

    void TearDown() override
    {
        if (handle != nullptr)
            lv2::uiDescriptor().cleanup(handle);
    }

    static void recordWrite(LV2UI_Controller controller, uint32_t, uint32_t size, uint32_t format, const void* buffer)
    {
        auto& self = *static_cast<X11Lv2Ui*>(controller);
        ++self.writes;
        if (format == self.id(LV2_ATOM__eventTransfer)) {
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            self.message.assign(bytes, bytes + size);
        }
    }

    LV2_URID id(const char* uri) { return urids(uri); }

    /// A ProgramState report's object header, its size field counting these properties.
    AtomBytes report(const AtomBytes& properties)
    {
        AtomBytes atom;
        atom.u32(static_cast<uint32_t>(sizeof(LV2_Atom_Object_Body) + properties.size()))
            .u32(id(LV2_ATOM__Object))
            .u32(0)
            .u32(id(lv2::kProgramStateUri))
            .then(properties);
        return atom;
    }
    AtomBytes programIs9()
    {
        AtomBytes property;
        property.u32(id(lv2::kProgramUri)).u32(0).u32(4).u32(id(LV2_ATOM__Int)).u32(9).pad();
        return property;
    }

    /// The atom as the host's notify-port event, in a buffer of exactly its size.
    void notify(const AtomBytes& atom)
    {
        PageEndBuffer bytes(atom.bytes);
        lv2::uiDescriptor().port_event(handle, lv2::kNotifyPort, static_cast<uint32_t>(atom.size()),
                                       id(LV2_ATOM__eventTransfer), bytes.data());
    }
    /// The program the UI takes the plug-in to play: the one before the program its "next" key
    /// asks for.
    int32_t program()
    {
        message.clear();
        static_cast<lv2::Lv2Ui*>(handle)->editor().onKeyDown(KeyStroke{0, kKeyRight, 0});
        if (message.empty())
            return -1;
        const auto& set = *reinterpret_cast<const LV2_Atom_Object*>(message.data());
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(&set, id(LV2_PATCH__value), &value, 0);
        if (value == nullptr || value->type != id(LV2_ATOM__Int))
            return -1;
        return (reinterpret_cast<const LV2_Atom_Int*>(value)->body + 63) % 64;
    }

    X11TestWindow parent{720, 201};
    UridMap urids;
    LV2UI_Handle handle = nullptr;
    int writes = 0;
    std::vector<uint8_t> message;  // the UI's last message to the plug-in
};

TEST_F(X11Lv2Ui, NotifyObjectsSmallerThanAnObjectBodyAreNotRead)
{
    notify(AtomBytes().u32(0).u32(id(LV2_ATOM__Object)));
    notify(AtomBytes().u32(4).u32(id(LV2_ATOM__Blank)).u32(0));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(program(), 0);
}

TEST_F(X11Lv2Ui, AValuesVectorWithoutItsBodyIsNotRead)
{
    // The program is read, then a vector atom of size 0, ending the report, whose child type
    // and size would lie past it.
    AtomBytes properties = programIs9();
    properties.u32(id(lv2::kValuesUri)).u32(0).u32(0).u32(id(LV2_ATOM__Vector));
    notify(report(properties));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(program(), 9);
}

TEST_F(X11Lv2Ui, PropertiesClaimingMoreThanTheirObjectHoldsAreNotRead)
{
    // The values, a vector that claims the 256 bytes of 62 floats, none of them inside the report.
    AtomBytes properties = programIs9();
    properties.u32(id(lv2::kValuesUri)).u32(0).u32(256).u32(id(LV2_ATOM__Vector));
    notify(report(properties));
    EXPECT_EQ(program(), 9);
}

}  // namespace
}  // namespace gorak::testing
