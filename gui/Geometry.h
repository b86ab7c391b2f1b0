#pragma once
// Window coordinates in pixels: h grows to the right, v downwards. Rectangles exclude their right
// and bottom edges, so a rectangle's width is right - left.

#include <algorithm>
#include <cstdint>

namespace gorak {

struct Point {
    int32_t h = 0;
    int32_t v = 0;

    bool operator==(const Point&) const = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const Rect&) const = default;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.h >= left && p.h < right && p.v >= top && p.v < bottom; }
    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }

    Rect intersection(const Rect& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    Rect united(const Rect& other) const
    {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
};

}  // namespace gorak
