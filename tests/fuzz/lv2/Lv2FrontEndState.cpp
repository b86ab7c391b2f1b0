// The LV2 front end's state requests: the state saved into a store that may fail, and restored
// from the saved state, from nothing or from hostile answers.

#include "tests/fuzz/lv2/Lv2FrontEnd.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cstring>

namespace gorak::fuzz {

void Lv2FrontEnd::saveState()
{
    const uint8_t b = in().byte();
    if (instance == nullptr)
        return;
    const auto* state = static_cast<const LV2_State_Interface*>(plugin.extension_data(LV2_STATE__interface));
    if (state == nullptr) {
        note("save skipped: no state interface");
        return;
    }
    // The store fails from its (b % 4)th call on when b says so, as a host's full disk would.
    failingStoreFrom = b < 200 ? -1 : b % 4;
    storeCalls = 0;
    saved.clear();
    const LV2_Feature map{LV2_URID__map, &urids.map};
    const LV2_Feature* features[] = {&map, nullptr};
    note("save%s", failingStoreFrom >= 0 ? ", the store failing" : "");
    const LV2_State_Status status = state->save(instance, &Lv2FrontEnd::store, this,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, (b & 1) != 0 ? features : nullptr);
    note("  save gave %d", static_cast<int>(status));
}

LV2_State_Status Lv2FrontEnd::store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                    uint32_t type, uint32_t /*flags*/)
{
    auto& self = *static_cast<Lv2FrontEnd*>(handle);
    const char* name = self.urids.uri(key);
    self.note("  <- store %s: %zu bytes of type %u", name != nullptr ? name : "an unknown key", size, type);
    if (key == 0)
        self.fault("save stored a value under key 0");
    if (value == nullptr && size > 0)
        self.fault("save stored " + std::to_string(size) + " bytes from a null pointer");
    if (self.faulted())
        return LV2_STATE_ERR_UNKNOWN;
    // Copied whole, as a host does: a size larger than the value reads past it.
    const auto* bytes = static_cast<const uint8_t*>(value);
    Bytes copy(bytes, bytes + size);
    if (type == self.urids.id(LV2_ATOM__String) && (copy.empty() || copy.back() != 0))
        self.fault("save stored a string of " + std::to_string(size) + " bytes without its terminating zero");
    const int32_t call = self.storeCalls++;
    if (self.failingStoreFrom >= 0 && call >= self.failingStoreFrom)
        return LV2_STATE_ERR_NO_SPACE;
    self.saved.push_back(Stored{key, std::move(copy), type});
    return LV2_STATE_SUCCESS;
}

void Lv2FrontEnd::restoreState()
{
    const uint8_t b = in().byte();
    if (instance == nullptr)
        return;
    const auto* state = static_cast<const LV2_State_Interface*>(plugin.extension_data(LV2_STATE__interface));
    if (state == nullptr)
        return;
    // The saved state as it is, a retrieve function that returns nothing, or one that answers
    // each key with whatever the input says.
    retrieveMode = b < 100 ? kRetrieveSaved : (b < 140 ? kRetrieveNothing : kRetrieveHostile);
    static const char* const kModes[] = {"the saved state", "nothing", "hostile answers"};
    note("restore from %s (%zu values saved)", kModes[retrieveMode], saved.size());
    const LV2_State_Status status =
        state->restore(instance, &Lv2FrontEnd::retrieve, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    note("  restore gave %d", static_cast<int>(status));
    answers.clear();
}

const void* Lv2FrontEnd::retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                  uint32_t* flags)
{
    auto& self = *static_cast<Lv2FrontEnd*>(handle);
    if (size == nullptr || type == nullptr || flags == nullptr) {
        self.fault("restore asked with a null size, type or flags");
        return nullptr;
    }
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    const void* found = self.answer(key, size, type);
    const char* name = self.urids.uri(key);
    self.note("  <- retrieve %s: %s, %zu bytes of type %u", name != nullptr ? name : "an unknown key",
              found != nullptr ? "given" : "nothing", found != nullptr ? *size : 0, found != nullptr ? *type : 0);
    return found;
}

const void* Lv2FrontEnd::answer(uint32_t key, size_t* size, uint32_t* type)
{
    const Stored* stored = nullptr;
    for (const Stored& value : saved) {
        if (value.key == key)
            stored = &value;
    }
    if (retrieveMode == kRetrieveNothing || (retrieveMode == kRetrieveSaved && stored == nullptr))
        return nullptr;
    Bytes bytes;
    LV2_URID answeredType = 0;
    bool fromThePlugin = false;
    if (retrieveMode == kRetrieveSaved) {
        bytes = stored->value;
        answeredType = stored->type;
        fromThePlugin = true;
    } else {
        const uint8_t a = in().byte();
        if (a < 40) {
            return nullptr;
        } else if (a < 120 && stored != nullptr) {
            // The saved value with another type, cut short, with bytes after it, or with a few of
            // its bytes changed.
            bytes = stored->value;
            answeredType = a < 70 ? urids.pick(in()) : stored->type;
            if (a >= 100 && !bytes.empty()) {
                for (uint32_t i = 0, changes = 1 + a % 4; i < changes; ++i) {
                    const uint32_t at = in().bits32() % static_cast<uint32_t>(bytes.size());
                    bytes[at] = in().byte();
                }
            } else if (a >= 70 && (a & 1) != 0) {
                bytes.resize(bytes.size() * (a % 4) / 4);
            } else if (a >= 70) {
                for (uint32_t i = 0, extra = 1 + a % 16; i < extra; ++i)
                    bytes.push_back(in().byte());
            }
        } else if (a < 170) {
            // A vector of values of any shape: mostly 62 floats, some not finite or out of range.
            const uint8_t shape = in().byte();
            AtomWriter::appendUint32(bytes, shape < 200 ? 4 : shape % 9);
            AtomWriter::appendUint32(bytes, shape < 220 ? urids.id(LV2_ATOM__Float) : urids.pick(in()));
            const uint32_t count = shape < 128 ? 62 : shape % 70;
            for (uint32_t i = 0; i < count; ++i) {
                const float value = chooseValue();
                uint8_t raw[sizeof value];
                std::memcpy(raw, &value, sizeof value);
                bytes.insert(bytes.end(), raw, raw + sizeof value);
            }
            answeredType = shape < 240 ? urids.id(LV2_ATOM__Vector) : urids.pick(in());
        } else if (a < 200) {
            // A number: a program that may not exist, in 4 bytes or another size.
            const int32_t number = chooseIndex();
            const size_t width = (a & 3) == 0 ? 8 : ((a & 3) == 1 ? 2 : 4);
            bytes.resize(width, 0);
            std::memcpy(bytes.data(), &number, std::min(width, sizeof number));
            answeredType = (a & 4) != 0 ? urids.pick(in()) : urids.id(LV2_ATOM__Int);
        } else if (a < 230) {
            // A name of any length, with or without its zero.
            const uint32_t length = in().below(70);
            for (uint32_t i = 0; i < length; ++i)
                bytes.push_back(in().byte());
            if ((a & 1) != 0)
                bytes.push_back(0);
            answeredType = urids.id(LV2_ATOM__String);
        } else {
            const uint32_t length = a >= 250 ? 1024 : in().below(64);
            for (uint32_t i = 0; i < length; ++i)
                bytes.push_back(in().byte());
            answeredType = urids.pick(in());
        }
    }
    // What the host hands over may be read as parameter values: a finite one outside 0..1 makes
    // the life unclean, unless it came from the plug-in itself.
    if (!fromThePlugin) {
        for (size_t offset = 0; offset + sizeof(float) <= bytes.size(); offset += sizeof(float)) {
            float value;
            std::memcpy(&value, bytes.data() + offset, sizeof value);
            sentValue(value);
        }
    }
    answers.push_back(std::make_unique<GuardedBuffer>(bytes.size()));
    GuardedBuffer& buffer = *answers.back();
    if (!bytes.empty())
        std::memcpy(buffer.bytes(), bytes.data(), bytes.size());
    *size = bytes.size();
    *type = answeredType;
    return buffer.bytes();
}

}  // namespace gorak::fuzz
