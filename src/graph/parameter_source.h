#pragma once
// The three blob encodings a parameter can have, after its mode byte:
//   0 constant  - the value itself (read by the parameter class),
//   1 animated  - one curve per component, all fed by one new time driver,
//   2 linked    - the item index of an operator that supplies the value.
// Any other mode reads nothing more and leaves the parameter as it was.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zf {

class BlobReader;
class Operator;

enum ParameterMode : std::uint8_t { ModeConstant = 0, ModeAnimated = 1, ModeLinked = 2 };

// What an encoding brought along besides a constant.
struct ParameterSource {
    int linkIndex = -1;        // item index of the linked operator, -1 for none
    std::size_t linkOffset = 0; // where that index was read, for error messages
    // Mode 1: the time driver, then the curves in component order. The parameter owns them.
    std::vector<std::unique_ptr<Operator>> animation;

    // The curve of component i, or nullptr when the parameter is not animated.
    Operator* curve(std::size_t i) const;
    Operator* driver() const { return animation.empty() ? nullptr : animation.front().get(); }
};

// Reads the mode byte and, for modes 1 and 2, what follows. For mode 1 it creates the driver
// (a time receiver), reads one curve per component in order and connects
// driver -> curve -> component. Returns the mode byte; a constant is left for the caller.
std::uint8_t readParameterSource(BlobReader& in, ParameterSource& source,
                                 std::span<Operator* const> components);

} // namespace zf
