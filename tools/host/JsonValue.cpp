/*
 * Builds a JSON tree in memory and turns it into text in one recursive walk. Numbers and booleans
 * become finished text when they are made and are copied out as they stand, while strings keep
 * their raw bytes and are quoted only on writing. Containers keep their contents in the order they
 * were added.
 */
#include "tools/host/JsonValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace gorak::host {

namespace {

/// Depth up to which objects and arrays spread over several lines.
constexpr int kMultiLineDepth = 2;

}  // namespace

JsonValue JsonValue::object()
{
    JsonValue value;
    value.kind = Kind::object;
    return value;
}

JsonValue JsonValue::array()
{
    JsonValue value;
    value.kind = Kind::array;
    return value;
}

JsonValue JsonValue::string(const std::string& text)
{
    JsonValue value;
    value.kind = Kind::string;
    value.text = text;
    return value;
}

JsonValue JsonValue::integer(int64_t number)
{
    JsonValue value;
    value.text = std::to_string(number);
    return value;
}

JsonValue JsonValue::real(float number)
{
    if (!std::isfinite(number))
        return string(floatText(number));
    JsonValue value;
    value.text = floatText(number);
    return value;
}

JsonValue JsonValue::fixed(double number, int decimals)
{
    char text[400];  // room for the largest double in fixed notation
    // Formatted before the test for finite values, so that an infinity or NaN already has its text
    // and can be passed on as a string. The largest double has 309 digits before the point, which
    // leaves room for 88 decimals with a sign.
    std::snprintf(text, sizeof text, "%.*f", decimals, number);
    if (!std::isfinite(number))
        return string(text);
    JsonValue value;
    value.text = text;
    return value;
}

JsonValue JsonValue::boolean(bool flag)
{
    JsonValue value;
    value.text = flag ? "true" : "false";
    return value;
}

// Keys are not checked for duplicates: both members would be written. The reference points into
// the vector, so it holds only until the next add() on this object.
JsonValue& JsonValue::add(const std::string& key, JsonValue value)
{
    members.emplace_back(key, std::move(value));
    return members.back().second;
}

JsonValue& JsonValue::append(JsonValue value)
{
    elements.push_back(std::move(value));
    return elements.back();
}

std::string JsonValue::write() const
{
    std::string out;
    writeTo(out, 0);
    out += '\n';
    return out;
}

void JsonValue::writeTo(std::string& out, int depth) const
{
    // The root is at depth 0: its members go on lines indented by two spaces, those of a container
    // at depth 1 by four, and a container at depth 2 stays on one line.
    const bool multiLine = depth < kMultiLineDepth;
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string closingIndent(static_cast<size_t>(depth) * 2, ' ');
    switch (kind) {
    case Kind::literal:
        out += text;
        return;
    case Kind::string:
        out += jsonQuote(text);
        return;
    case Kind::object:
        out += '{';
        for (size_t i = 0; i < members.size(); ++i) {
            out += i == 0 ? "" : ",";
            out += multiLine ? "\n" + indent : (i == 0 ? "" : " ");
            out += jsonQuote(members[i].first) + ": ";
            members[i].second.writeTo(out, depth + 1);
        }
        out += multiLine && !members.empty() ? "\n" + closingIndent + "}" : "}";
        return;
    case Kind::array:
        out += '[';
        for (size_t i = 0; i < elements.size(); ++i) {
            out += i == 0 ? "" : ",";
            out += multiLine ? "\n" + indent : (i == 0 ? "" : " ");
            elements[i].writeTo(out, depth + 1);
        }
        out += multiLine && !elements.empty() ? "\n" + closingIndent + "]" : "]";
        return;
    }
}

std::string jsonQuote(const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // Unsigned, because a negative char would give a wrong index after the shift. Byte 0x0A is
        // written with the digits 0 and a.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out + "\"";
}

std::string floatText(float number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number > 0 ? "inf" : "-inf";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    // to_chars writes no terminating zero, so the end comes from the returned pointer.
    return std::string(buffer, result.ptr);
}

}  // namespace gorak::host
