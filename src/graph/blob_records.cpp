/*
 * Decodes curve, link, timeline and binding records field by field in stored order, with the
 * BlobReader's position as the only state carried from one call to the next. Counts are checked
 * against the bytes left before any record is read, so an absurd count fails at once and not after
 * a large allocation. Links and clips go to callbacks one at a time, while curves and bindings are
 * returned whole. Bad values are reported at an offset saved before the field was read.
 */
#include "graph/blob_records.h"

#include <string>

#include "graph/animation_operator.h"
#include "graph/curve_mappers.h"

namespace zf::blob {

namespace {

template <std::size_t N>
std::string listNames(const char* const (&names)[N])
{
    std::string text;
    for (const char* name : names)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

std::int32_t readMapper(BlobReader& in, const char* side)
{
    const std::size_t at = in.position();
    const std::int32_t kind = in.readInt32();
    if (kind < 0 || kind >= curveMapperKinds)
        BlobReader::failAt(at, std::string("curve mapper ") + side + " the keys is " + std::to_string(kind) +
                                   ", which has no name (0 to 3 are " + listNames(curveMapperNames) + ")");
    return kind;
}

std::uint8_t readInterpolation(BlobReader& in)
{
    const std::size_t at = in.position();
    const std::uint8_t kind = in.readByte();
    // The kind is unsigned, so one upper bound is enough; InterpolateFlat is the last kind
    // accepted.
    if (kind > InterpolateFlat)
        BlobReader::failAt(at, "interpolation kind " + std::to_string(kind) + ", which has no name (0 to 3 are " +
                                   listNames(interpolationNames) + ")");
    return kind;
}

// A count of records of `bytes` each that must fit in what is left.
std::int32_t readRecordCount(BlobReader& in, const char* what, const char* owner, const char* records,
                             std::size_t bytes)
{
    const std::int32_t count = in.readCount(what);
    // Dividing the bytes left avoids a product that could overflow: with 30 bytes left and 12-byte
    // links, 30 / 12 is 2, so a count of 3 is refused. A count of 0 passes even at the end of the
    // data.
    if (static_cast<std::size_t>(count) > in.remaining() / bytes)
        in.fail(std::string(owner) + " announces " + std::to_string(count) + " " + records + " of " +
                std::to_string(bytes) + " bytes but only " + std::to_string(in.remaining()) + " bytes follow");
    return count;
}

} // namespace

CurveRecord readCurve(BlobReader& in)
{
    CurveRecord curve;
    curve.before = readMapper(in, "before");
    curve.after = readMapper(in, "after");
    const std::size_t countAt = in.position();
    const std::int32_t count = in.readCount("curve key count");
    if (count == 0)
        BlobReader::failAt(countAt, "a curve needs at least one key");
    // Must come before reserve(), which would otherwise allocate for whatever count the blob
    // claims. With 40 bytes left, 40 / 17 allows two keys.
    if (static_cast<std::size_t>(count) > in.remaining() / keyBytes)
        BlobReader::failAt(countAt, "a curve announces " + std::to_string(count) + " keys of 17 bytes but only " +
                                        std::to_string(in.remaining()) + " bytes follow");
    curve.keys.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = in.position();
        KeyRecord key{};
        key.time = in.readFixed24Steps();
        key.value = in.readFixed24Steps();
        key.tension = in.readFixed24Steps();
        key.bias = in.readFixed24Steps();
        key.continuity = in.readFixed24Steps();
        key.inKind = readInterpolation(in);
        key.outKind = readInterpolation(in);
        // Equal times pass, so two keys may share a moment; only a step backwards is refused. The
        // error points at the start of the key, where its time is stored.
        if (!curve.keys.empty() && key.time < curve.keys.back().time)
            BlobReader::failAt(at, "curve key times must not decrease");
        curve.keys.push_back(key);
    }
    return curve;
}

bool readLoadingScreenMarker(BlobReader& in)
{
    if (in.position() == 0 && in.remaining() < 4)
        BlobReader::failAt(0, "only " + std::to_string(in.remaining()) +
                                  " byte(s): too short to be a project blob, which starts with its 4-byte length");
    // A failed comparison has already consumed four bytes, which is why the position is put back
    // below.
    if (in.remaining() >= 4 && in.readInt32() == loadingScreenMagic)
        return true;
    in.setPosition(0);
    return false;
}

void readLinks(BlobReader& in, const std::function<void(const LinkRecord&)>& onLink)
{
    const std::int32_t count = readRecordCount(in, "link count", "the link table", "links", linkBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        LinkRecord link{};
        link.offset = in.position();
        link.target = in.readInt32();
        link.source = in.readInt32();
        link.position = in.readInt32();
        // The position field follows two int32 fields, hence 8 bytes into the record.
        if (link.position < 0)
            BlobReader::failAt(link.offset + 8, "negative link position " + std::to_string(link.position));
        onLink(link);
    }
}

void readTimeline(BlobReader& in, const std::function<void(const ClipRecord&)>& onClip,
                  const std::function<void()>& onTrackEnd)
{
    for (;;) {
        // The zero that ends the timeline is read as one more track's count, so a track without
        // clips cannot be stored between others.
        const std::int32_t count = readRecordCount(in, "clip count", "a track", "clips", clipBytes);
        if (count == 0)
            return;
        for (std::int32_t i = 0; i < count; ++i) {
            ClipRecord clip{};
            clip.at = in.position();
            clip.root = in.readInt32();
            clip.start = in.readFixed24Steps();
            clip.end = in.readFixed24Steps();
            clip.offset = in.readFixed24Steps();
            clip.scale = in.readFixed24Steps();
            // Local time divides by the scale.
            if (clip.scale == 0)
                BlobReader::failAt(clip.at + 13, "a clip's scale is 0");
            onClip(clip);
        }
        // Reached only for tracks with at least one clip; the final zero count returns before it.
        onTrackEnd();
    }
}

std::vector<BindingRecord> readSettingBindings(BlobReader& in)
{
    const std::size_t at = in.position();
    const std::int32_t count = in.readCount("setting binding count");
    // A larger count is accepted, and the extra bindings are read and returned too, so that
    // expectEnd() finds the position after the last one.
    if (count < settingBindingCount)
        BlobReader::failAt(at, std::to_string(count) + " setting bindings, expected at least " +
                                   std::to_string(settingBindingCount));
    if (static_cast<std::size_t>(count) > in.remaining() / 4)
        in.fail("the setting bindings announce " + std::to_string(count) + " entries but only " +
                std::to_string(in.remaining()) + " bytes follow");
    std::vector<BindingRecord> bindings;
    for (std::int32_t i = 0; i < count; ++i) {
        // Taken before the read, so that it names the first byte of this binding's index.
        const std::size_t offset = in.position();
        bindings.push_back({in.readInt32(), offset});
    }
    return bindings;
}

void expectEnd(BlobReader& in)
{
    if (!in.atEnd())
        in.fail(std::to_string(in.remaining()) + " byte(s) left after the setting bindings");
}

} // namespace zf::blob
