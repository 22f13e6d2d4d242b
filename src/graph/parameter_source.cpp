/*
 * Reads how a parameter gets its value and, for an animated one, builds the chain from time driver
 * through curves to components.
 */
#include "graph/parameter_source.h"

#include "graph/animation_operator.h"
#include "graph/time_driver.h"
#include "graph/blob_reader.h"

namespace zf {

Operator* ParameterSource::curve(std::size_t i) const
{
    // Slot 0 holds the driver, so component 0 has its curve in slot 1.
    return i + 1 < animation.size() ? animation[i + 1].get() : nullptr;
}

std::uint8_t readParameterSource(BlobReader& in, ParameterSource& source,
                                 std::span<Operator* const> components)
{
    const std::uint8_t mode = in.readByte();
    if (mode == ModeAnimated) {
        source.animation.clear();
        auto driver = std::make_unique<TimeDriver>();
        Operator* d = driver.get();
        source.animation.push_back(std::move(driver));
        for (Operator* component : components) {
            auto curve = std::make_unique<AnimationOperator>();
            curve->load(in);
            connect(*curve, *component);
            connect(*d, *curve);
            source.animation.push_back(std::move(curve));
        }
    } else if (mode == ModeLinked) {
        // Taken before the read, so that a later error can name the place where the index starts.
        source.linkOffset = in.position();
        source.linkIndex = in.readInt32();
    }
    return mode;
}

} // namespace zf
