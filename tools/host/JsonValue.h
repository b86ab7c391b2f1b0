#pragma once
// A small JSON document builder and writer. Numbers are written from text made by the caller, so
// the output does not depend on the C runtime's number formatting: the same document comes out of
// the Linux and the Windows build byte for byte.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gorak::host {

class JsonValue {
public:
    static JsonValue object();
    static JsonValue array();
    static JsonValue string(const std::string& text);
    static JsonValue integer(int64_t number);
    /// Shortest text that reads back as the same float; NaN and infinities become strings.
    static JsonValue real(float number);
    /// A finite double with a fixed number of decimals ("12.500000"); others become strings.
    static JsonValue fixed(double number, int decimals);
    static JsonValue boolean(bool value);

    /// Adds a member to an object, in order; returns it for nesting.
    JsonValue& add(const std::string& key, JsonValue value);
    /// Appends an element to an array; returns it for nesting.
    JsonValue& append(JsonValue value);

    /// Objects of the first levels on lines of their own, deeper values on one line.
    std::string write() const;

private:
    enum class Kind { object, array, string, literal };
    Kind kind = Kind::literal;
    std::string text;  // the literal or the string
    std::vector<std::pair<std::string, JsonValue>> members;
    std::vector<JsonValue> elements;

    void writeTo(std::string& out, int depth) const;
};

/// Text as a JSON string literal: bytes outside printable ASCII are escaped as \u00XX.
std::string jsonQuote(const std::string& text);

/// Shortest round-trip text of a float ("0.26", "1", "-4.371139e-08").
std::string floatText(float number);

}  // namespace gorak::host
