#pragma once
// Numbers as the text format writes them.
//
// Every real number of a blob is a fixed24: a signed 24-bit count of 1/1024 steps. Sources
// write plain decimals; reading one rounds it to the nearest step (halves away from zero),
// so "0.1" means 102/1024. Writing picks the shortest decimal that reads back as the same
// step, so a decompiled value looks as it was typed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zf {

inline constexpr std::int32_t fixed24Min = -(1 << 23);
inline constexpr std::int32_t fixed24Max = (1 << 23) - 1;

// Each returns "" on success, otherwise what is wrong (without the position).
std::string parseFixed24(std::string_view text, std::int32_t& raw);
// A plain decimal as it is written, before it is rounded to a step.
std::string parseDecimal(std::string_view text, double& value);
std::string parseInt32(std::string_view text, std::int32_t& value);
// The fixed24 nearest to `value` (as parseFixed24 rounds); `text` names it in the error.
std::string fixed24FromValue(double value, std::string_view text, std::int32_t& raw);
// A time: seconds as a number, or a musical time (tempo_map.h) read against the built-in
// tempo map (or the one given).
enum class TimeKind;
struct TempoMap;
std::string parseTime(std::string_view text, TimeKind kind, std::int32_t& raw);
std::string parseTimeWith(std::string_view text, TimeKind kind, std::int32_t& raw, const TempoMap& tempo);

// A clip's start or end. Frames fall on whole milliseconds, so a time between steps becomes
// the last step at or before the first millisecond at or after it: the frame at a bar line's
// millisecond shows the clip that starts there, and the frame before it does not. Times that
// are whole steps stay as they are.
std::string parseClipTime(std::string_view text, std::int32_t& raw);
std::string parseClipTimeWith(std::string_view text, std::int32_t& raw, const TempoMap& tempo);
// The same for a time already in seconds; `text` names it in the error.
std::string stepsShownFrom(double seconds, std::string_view text, std::int32_t& raw);

// The shortest decimal of `x` that `accepts` takes: with each number of places, the decimal
// nearest x, then the one on its other side (for a reader that does not round to the nearest,
// as a clip's time does not); x with `mostPlaces` places when no shorter one is taken.
std::string shortestDecimal(double x, int mostPlaces, const std::function<bool(const std::string&)>& accepts);

std::string formatFixed24(std::int32_t raw);
// The shortest text parseClipTime reads back as the same step.
std::string formatClipTime(std::int32_t raw);

} // namespace zf
