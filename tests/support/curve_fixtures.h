/*
 * Takes one KeySpec list two ways: writeCurve encodes it into a blob, and keysOf turns it into
 * AnimationKey values in memory.
 */
#pragma once
// Writing curves and parameter encodings into test blobs.

#include <initializer_list>

#include "graph/animation_operator.h"
#include "graph/blob_writer.h"

namespace zf::test {

struct KeySpec {
    double time, value;
    std::uint8_t inKind = InterpolateLinear, outKind = InterpolateLinear;
    double tension = 0, bias = 0, continuity = 0;
};

inline void writeCurve(BlobWriter& w, int before, int after, std::initializer_list<KeySpec> keys)
{
    w.int32(before);
    w.int32(after);
    w.int32(static_cast<int>(keys.size()));
    for (const KeySpec& k : keys) {
        // The order in the blob is not that of KeySpec: the three shape numbers come before the
        // two kind bytes. An empty list ends after its count of 0.
        w.fixed24(k.time);
        w.fixed24(k.value);
        w.fixed24(k.tension);
        w.fixed24(k.bias);
        w.fixed24(k.continuity);
        w.byte(k.inKind);
        w.byte(k.outKind);
    }
}

inline std::vector<AnimationKey> keysOf(std::initializer_list<KeySpec> keys)
{
    std::vector<AnimationKey> out;
    for (const KeySpec& k : keys) {
        AnimationKey a;
        // Narrowed straight to float without passing through fixed24, so compare exactly just with
        // values that both forms hold alike.
        a.time = static_cast<float>(k.time);
        a.value = static_cast<float>(k.value);
        a.tension = static_cast<float>(k.tension);
        a.bias = static_cast<float>(k.bias);
        a.continuity = static_cast<float>(k.continuity);
        a.inKind = k.inKind;
        a.outKind = k.outKind;
        out.push_back(a);
    }
    return out;
}

} // namespace zf::test
