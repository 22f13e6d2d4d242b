#include "graph/math_interpolator.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "graph/array_operator.h"
#include "graph/random_generator.h"
#include "math/scalar.h"

namespace zf {

namespace {

// Layout of a trigger record.
constexpr std::size_t triggerElement = 0;
constexpr std::size_t commandElement = 1;
constexpr std::size_t baseElement = 2;
constexpr std::size_t rangeElement = 6;
constexpr std::size_t recordSize = 10;

float sine(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

// Maps linear progress f in [0, 1] to the easing of the mode. The engine's pi (3.1416) makes
// the curves end a hair off 0 and 1; that is part of the expected motion.
float ease(int mode, float f)
{
    switch (mode) {
    case 6:
        return sine(pi - halfPi * f);
    case 7:
        return sine(1.5f * pi - halfPi * f) + 1.0f;
    case 8:
        return 0.5f * sine((1.5f - f) * pi) + 0.5f;
    default:
        return f;
    }
}

} // namespace

void MathInterpolator::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    FloatOperator* clock = inputs.size() >= 2 ? inputs.back()->asFloat() : nullptr;
    if (!clock) {
        reset();
        return;
    }
    if (clock->isDirty())
        clock->execute();
    const float t = clock->getValue();

    const float dt = t - previousTime_;
    // When time jumps back, the start moves back with it so a running interpolation keeps
    // its progress.
    if (dt < 0.0f)
        startTime_ = startTime_ - (previousTime_ - t);
    previousTime_ = t;

    if (!applyTriggers(t)) {
        reset();
        return;
    }
    if (mode_ < 0)
        follow(dt);
    else
        interpolate(t);
}

void MathInterpolator::reset()
{
    value_ = 0.0f;
    target_ = 0.0f;
    velocity_ = 0.0f;
    stiffness_ = 0.0f;
    startValue_ = 0.0f;
    startTime_ = 0.0f;
    duration_ = 0.0f;
    mode_ = followMode;
}

bool MathInterpolator::applyTriggers(float t)
{
    for (std::size_t k = 0; k + 1 < inputs.size(); ++k) {
        Operator* input = inputs[k];
        if (input->isDirty())
            input->execute();
        ArrayOperator* trigger = input->asArray();
        if (!trigger || trigger->getCount() < recordSize)
            return false;
        const std::vector<float>& record = trigger->getArray();
        if (std::fabs(static_cast<double>(record[triggerElement])) > 0.001)
            applyCommand(truncToInt(record[commandElement]), record[baseElement],
                         record[rangeElement], t);
    }
    return true;
}

void MathInterpolator::applyCommand(int command, float base, float range, float t)
{
    switch (command) {
    case 0:
        velocity_ = 0.0f;
        stiffness_ = 0.0f;
        duration_ = t - startTime_;
        break;
    case 1:
        target_ = context().random.amount(base, range);
        break;
    case 2:
        target_ = context().random.amount(static_cast<double>(value_) + base, range);
        break;
    case 3:
        value_ = target_;
        break;
    case 4:
        stiffness_ = context().random.amount(base, range);
        mode_ = followMode;
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        startValue_ = value_;
        startTime_ = t;
        duration_ = context().random.amount(base, range);
        mode_ = command;
        break;
    default:
        break;
    }
}

// One step of the spring-like follower, in single precision except for the damping term.
void MathInterpolator::follow(float dt)
{
    // Where the value would come to rest if it started braking now.
    float ahead = std::fabs(velocity_) * velocity_;
    if (std::fabs(stiffness_) > 0.001f)
        ahead = ahead / stiffness_;
    const float d = target_ - (value_ + ahead);
    const float distance = std::fabs(d);
    // Within half a unit of the target the follower only brakes; otherwise it pushes toward
    // the target (d / distance is exactly +1 or -1).
    const float sign = distance <= 0.5f ? 0.0f : d / distance;
    const double damping =
        static_cast<double>(stiffness_) * velocity_ * 0.1 / (static_cast<double>(distance) + 1.0);
    const float a = static_cast<float>(sign * stiffness_ - damping);

    if (std::fabs(a) > 0.1f || std::fabs(velocity_) > 0.1f) {
        value_ = value_ + velocity_ * dt;
        velocity_ = velocity_ + a * dt;
    } else {
        velocity_ = 0.0f;
    }
}

void MathInterpolator::interpolate(float t)
{
    const float f = (t - startTime_) / duration_;
    // Past the end, or a zero duration (f infinite or NaN): the value keeps what the last
    // step gave it.
    if (!(f <= 1.0f) || std::isinf(f))
        return;
    value_ = startValue_ + (target_ - startValue_) * ease(mode_, f);
}

} // namespace zf
