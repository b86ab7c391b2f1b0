#pragma once
// The editor's changes on their way to a CLAP host, which hears of a plug-in's own parameter
// changes only as events the plug-in sends from process or flush. The editor, on the main thread,
// posts the start and the end of each gesture and every value it sets (the value itself is the
// core's at once); the thread that runs process or flush drains them into the host's event list:
// a gesture's begin, its latest value, its end, in order. Values coalesce, so a host that
// processes rarely hears the latest of each; no lock and no allocation on either side.
//
// One producer (the main thread) and one consumer (whichever thread CLAP runs process and flush
// on, never two at once).

#include "plugin/Parameters.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace gorak {

class EditorGestureMailbox {
public:
    enum class Kind { Begin, Value, End };

    // The main thread.
    void begin(int32_t index) { postGesture(index, true); }
    void value(int32_t index, float value)
    {
        if (!isParameterIndex(index))
            return;
        values[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
        serials[static_cast<size_t>(index)].fetch_add(1, std::memory_order_release);
    }
    void end(int32_t index) { postGesture(index, false); }

    /// The consumer: emit(kind, index, value) for everything posted, in order.
    template <class Emit>
    void drain(Emit&& emit)
    {
        uint32_t read = tail.load(std::memory_order_relaxed);
        const uint32_t written = head.load(std::memory_order_acquire);
        for (; read != written; ++read) {
            const Gesture gesture = gestures[read % kGestureCapacity];
            if (gesture.begin) {
                emit(Kind::Begin, gesture.index, 0.0f);
            } else {
                emitValue(gesture.index, emit);
                emit(Kind::End, gesture.index, 0.0f);
            }
        }
        tail.store(read, std::memory_order_release);
        for (int32_t i = 0; i < kNumParameters; ++i)
            emitValue(i, emit);
    }

private:
    struct Gesture {
        int32_t index;
        bool begin;
    };
    // Starts and ends waiting for a host that neither processes nor flushes; past them a gesture's
    // start or end is dropped (its value is not).
    static constexpr uint32_t kGestureCapacity = 256;

    void postGesture(int32_t index, bool begin)
    {
        if (!isParameterIndex(index))
            return;
        const uint32_t written = head.load(std::memory_order_relaxed);
        if (written - tail.load(std::memory_order_acquire) >= kGestureCapacity)
            return;
        gestures[written % kGestureCapacity] = Gesture{index, begin};
        head.store(written + 1, std::memory_order_release);
    }

    template <class Emit>
    void emitValue(int32_t index, Emit& emit)
    {
        const uint32_t serial = serials[static_cast<size_t>(index)].load(std::memory_order_acquire);
        if (serial == emitted[static_cast<size_t>(index)])
            return;
        emitted[static_cast<size_t>(index)] = serial;
        emit(Kind::Value, index, values[static_cast<size_t>(index)].load(std::memory_order_relaxed));
    }

    std::array<Gesture, kGestureCapacity> gestures{};
    std::atomic<uint32_t> head{0};  // written by the main thread
    std::atomic<uint32_t> tail{0};  // written by the consumer
    std::array<std::atomic<float>, kNumParameters> values{};
    std::array<std::atomic<uint32_t>, kNumParameters> serials{};
    std::array<uint32_t, kNumParameters> emitted{};  // the consumer's
};

}  // namespace gorak
