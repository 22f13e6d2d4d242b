#pragma once
// The points where a nondecreasing integer function of an integer steps up.
//
// Radial and Gradient turn each pixel's squared distance or projection into a ramp index
// through a chain of roundings (to float, a root, double divisions, a truncation). Every link
// of that chain is monotone, so the index is a step function of the integer it starts from.
// Finding once where it steps, by evaluating the exact chain, lets every pixel be classified
// by comparisons while giving the same index in every case.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zf {

class StepThresholds {
public:
    // Finds the steps of f over [lo, hi]. Answers false, leaving the work to the caller's
    // direct evaluation, when f rises by more than maxRise over the range (or falls, which a
    // nondecreasing f never does).
    template <class F>
    bool build(const F& f, std::int64_t lo, std::int64_t hi, std::int64_t maxRise)
    {
        base_ = f(lo);
        const std::int64_t rise = f(hi) - base_;
        if (rise < 0 || rise > maxRise)
            return false;
        starts_.assign(static_cast<std::size_t>(rise), 0);
        std::int64_t prev = lo, valuePrev = base_, gap = 1;
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            const std::int64_t target = base_ + 1 + static_cast<std::int64_t>(i);
            if (valuePrev >= target) { // several steps at one point
                starts_[i] = prev;
                continue;
            }
            // Spacing changes slowly, so the next step is looked for one gap further on.
            Bracket b = bracket(f, target, prev, std::min(prev + gap, hi), hi);
            while (b.above - b.below > 1) {
                const std::int64_t mid = b.below + (b.above - b.below) / 2;
                const std::int64_t v = f(mid);
                if (v >= target)
                    b = {b.below, mid, v};
                else
                    b.below = mid;
            }
            starts_[i] = b.above;
            gap = std::max<std::int64_t>(1, b.above - prev);
            prev = b.above;
            valuePrev = b.valueAbove;
        }
        return true;
    }

    // f at the low end of the range; f(x) = base + the number of starts <= x.
    std::int64_t base() const { return base_; }
    const std::vector<std::int64_t>& starts() const { return starts_; }

private:
    // f(below) < target <= f(above) == valueAbove.
    struct Bracket {
        std::int64_t below, above, valueAbove;
    };

    // Widens by doubling steps from a guess until the step to `target` lies in the bracket.
    // f(floor) < target <= f(hi).
    template <class F>
    static Bracket bracket(const F& f, std::int64_t target, std::int64_t floor, std::int64_t guess, std::int64_t hi)
    {
        std::int64_t v = f(guess);
        std::int64_t step = 1;
        if (v >= target) {
            Bracket b{floor, guess, v};
            while (b.above - step > floor) {
                const std::int64_t probe = b.above - step;
                const std::int64_t pv = f(probe);
                if (pv < target) {
                    b.below = probe;
                    break;
                }
                b = {floor, probe, pv};
                step *= 2;
            }
            return b;
        }
        std::int64_t below = guess;
        for (;;) {
            const std::int64_t probe = std::min(below + step, hi);
            v = f(probe);
            if (v >= target)
                return {below, probe, v};
            below = probe;
            step *= 2;
        }
    }

    std::int64_t base_ = 0;
    std::vector<std::int64_t> starts_;
};

// Walks the steps along a run of pixels whose argument moves a little at a time, in either
// direction: each lookup moves over the steps between the previous argument and this one.
class StepCursor {
public:
    StepCursor(const StepThresholds& steps, std::int64_t x)
        : starts_(steps.starts().data()), count_(steps.starts().size()), base_(steps.base())
    {
        index_ = static_cast<std::size_t>(std::upper_bound(starts_, starts_ + count_, x) - starts_);
    }

    std::int64_t valueAt(std::int64_t x)
    {
        while (index_ < count_ && starts_[index_] <= x)
            ++index_;
        while (index_ > 0 && starts_[index_ - 1] > x)
            --index_;
        return base_ + static_cast<std::int64_t>(index_);
    }

private:
    const std::int64_t* starts_;
    std::size_t count_;
    std::int64_t base_;
    std::size_t index_;
};

} // namespace zf
