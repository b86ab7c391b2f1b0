#pragma once
// Stand-ins for the editor's 17 bitmaps: the right ids, sizes and frame layouts, with patterns
// that make every knob frame, lamp state and meter half tell apart from the others and leave the
// corners of every knob frame magenta (transparent).

#include "editor/SynthEditor.h"
#include "gui/Bitmap.h"

#include <cstdint>
#include <map>
#include <vector>

namespace gorak::testing {

class SyntheticArtwork {
public:
    SyntheticArtwork();

    DibBytes find(int32_t id) const;
    /// A source for EditorServices that reads this object (which must outlive the editor).
    BitmapSource source() const;
    /// The decoded bitmap, to compare the window with.
    BitmapPtr decoded(int32_t id) const;

    std::map<int32_t, std::vector<uint8_t>> dibs;
};

}  // namespace gorak::testing
