/*
 * Hands out URIDs by counting up from 1 and keeps both directions: ids finds the number of a text,
 * and uris holds the text of number n at n - 1. The plug-in reaches the same table through the C
 * callbacks set up in the constructor.
 */
#include "tests/fuzz/lv2/HostUrids.h"

#include "lv2/Lv2Names.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>

namespace gorak::fuzz {

namespace {

// The order fixes the numbers: Blank is 1, Bool is 2. A change here shifts what stored inputs
// pick.
const char* const kKnownUris[] = {
    LV2_ATOM__Blank, LV2_ATOM__Bool, LV2_ATOM__Chunk, LV2_ATOM__Double, LV2_ATOM__Event, LV2_ATOM__Float,
    LV2_ATOM__Int, LV2_ATOM__Literal, LV2_ATOM__Long, LV2_ATOM__Object, LV2_ATOM__Path, LV2_ATOM__Property,
    LV2_ATOM__Sequence, LV2_ATOM__String, LV2_ATOM__Tuple, LV2_ATOM__URI, LV2_ATOM__URID, LV2_ATOM__Vector,
    LV2_ATOM__atomTransfer, LV2_ATOM__beatTime, LV2_ATOM__eventTransfer, LV2_ATOM__frameTime, LV2_MIDI__MidiEvent,
    LV2_PATCH__Get, LV2_PATCH__Set, LV2_PATCH__Put, LV2_PATCH__Patch, LV2_PATCH__property, LV2_PATCH__value,
    LV2_PATCH__subject, LV2_PATCH__body, LV2_PATCH__add, LV2_PATCH__remove, LV2_TIME__Position,
    LV2_TIME__beatsPerMinute, LV2_TIME__speed, LV2_TIME__frame, LV2_TIME__bar, LV2_TIME__barBeat,
    LV2_TIME__beatUnit, LV2_TIME__beatsPerBar, LV2_TIME__framesPerSecond, lv2::kPluginUri, lv2::kProgramUri,
    lv2::kProgramNameUri, lv2::kValuesUri, lv2::kProgramStateUri, "urn:gorak:synth#unknown",
    "http://example.org/another-plugin#state",
};

}  // namespace

HostUrids::HostUrids()
{
    // The callbacks get the table back through the handle, so the object must stay at its address.
    // A null text maps to 0, LV2's mark for no URID.
    map.handle = this;
    map.map = [](LV2_URID_Map_Handle handle, const char* text) {
        return text != nullptr ? static_cast<HostUrids*>(handle)->id(text) : LV2_URID{0};
    };
    unmap.handle = this;
    unmap.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        return static_cast<const HostUrids*>(handle)->uri(urid);
    };
    for (const char* known : kKnownUris)
        id(known);
}

LV2_URID HostUrids::id(const char* text)
{
    // The new number is computed before the insertion and discarded if the text is already there,
    // so a repeated text keeps its first number.
    const auto [found, added] = ids.emplace(text, static_cast<LV2_URID>(uris.size() + 1));
    if (added)
        uris.push_back(text);
    return found->second;
}

const char* HostUrids::uri(LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

LV2_URID HostUrids::pick(FuzzInput& in)
{
    const uint8_t b = in.byte();
    // The constructor has filled uris, so the modulus is never zero.
    if (b < 240)
        return static_cast<LV2_URID>(1 + b % uris.size());
    if (b < 244)
        return 0;
    // The next four numbers, not given yet.
    if (b < 248)
        return static_cast<LV2_URID>(uris.size() + 1 + b % 4);
    return in.bits32();
}

}  // namespace gorak::fuzz
