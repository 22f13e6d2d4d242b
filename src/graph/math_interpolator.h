#pragma once
// MathInterpolator: turns trigger events into eased transitions or a spring-like follow
// motion over time.
//
// Inputs: one or more trigger arrays, then the time as the last input (a float operator).
// Each trigger array holds a record of at least 10 floats: [0] the trigger, active when its
// magnitude exceeds 0.001; [1] the command; [2] a base value; [6] a random range. Commands:
//   0    stop: the follower halts and a running interpolation ends now
//   1    target = base + random share of range
//   2    target = value + base + random share of range (a relative move)
//   3    jump: value = target
//   4    follow the target with stiffness = base + random share of range
//   5-8  interpolate from the current value to the target over a duration of base + random
//        share of range time units: 5 linear, 6 fast start, 7 slow start, 8 slow start and end

#include "graph/math_operator.h"

namespace zf {

class MathInterpolator : public MathOperator {
public:
    int getTypeId() const override { return int(TypeId::MathInterpolator); }
    // Fewer than two inputs, a time input that is not a float operator, or a trigger input
    // that does not hold a full record resets the state to its start, with value 0.
    void execute() override;
    bool keepsState() const override { return true; }

private:
    static constexpr int followMode = -1;

    void reset();
    // Runs the commands of every active trigger in input order; false on a malformed trigger.
    bool applyTriggers(float t);
    void applyCommand(int command, float base, float range, float t);
    void follow(float dt);
    void interpolate(float t);

    float previousTime_ = -99999.0f;
    float target_ = 0.0f;
    int mode_ = followMode; // followMode, or the easing command 5 to 8 of the running interpolation
    float velocity_ = 0.0f;
    float stiffness_ = 0.0f;
    float startValue_ = 0.0f;
    float startTime_ = 0.0f;
    float duration_ = 0.0f;
};

} // namespace zf
