/*
 * Keeps the held notes packed at the front, newest first, by shifting entries on push and remove.
 */
#include "engine/NoteStack.h"

#include <cstring>

namespace gorak {

void NoteStack::clear()
{
    memset(noteEntries, kNoNote, sizeof noteEntries);
    heldCount = 0;
    lastHeldCount = 0;
}

void NoteStack::push(uint8_t note)
{
    // Runs downwards so that no entry is overwritten before it moves; with 20 held, index 19 goes
    // to 20.
    for (int32_t i = heldCount; i > 0; --i)
        noteEntries[i] = noteEntries[i - 1];
    noteEntries[0] = note;
    if (heldCount < kMaxHeld)
        ++heldCount;
}

bool NoteStack::remove(uint8_t note)
{
    for (int32_t i = 0; i < heldCount; ++i) {
        if (noteEntries[i] != note)
            continue;
        for (int32_t j = i; j < heldCount - 1; ++j)
            noteEntries[j] = noteEntries[j + 1];
        noteEntries[heldCount - 1] = kNoNote;
        --heldCount;
        return true;
    }
    return false;
}

}  // namespace gorak
