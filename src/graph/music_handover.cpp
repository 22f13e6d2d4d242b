#include "graph/music_handover.h"

#include <algorithm>
#include <utility>

#include "graph/array_operator.h"

namespace zf {

void MusicHandOver::publishFrameCount()
{
    frameCount_.store(spectrum_ ? static_cast<long long>(spectrum_->getCount()) : -1);
}

void MusicHandOver::setSpectrumOperator(ArrayOperator* op)
{
    spectrum_ = op;
    const std::size_t floats = op ? 2 * op->getCount() : 0;
    // Sized here so that neither side allocates while the music plays.
    taken_.reserve(floats);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.reserve(floats);
        hasPending_ = false;
    }
    publishFrameCount();
}

void MusicHandOver::onMusicSync(SampleSource& source)
{
    const long long frames = frameCount_.load();
    if (frames < 0)
        return;
    // The source is read outside the lock: it may take a while, and the main thread must
    // not wait for it.
    scratch_.resize(2 * static_cast<std::size_t>(frames));
    source.fill(scratch_.data(), scratch_.size());

    std::lock_guard<std::mutex> lock(mutex_);
    pending_.assign(scratch_.begin(), scratch_.end());
    hasPending_ = true;
}

bool MusicHandOver::applyPending()
{
    if (!spectrum_)
        return false;
    // The operator's count can change between frames (its size is a parameter); the audio
    // side sizes its next block by the current one.
    publishFrameCount();
    // The buffer handed to the audio side by the swap below must already hold a whole block.
    taken_.reserve(2 * spectrum_->getCount());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!hasPending_)
            return false;
        std::swap(pending_, taken_);
        hasPending_ = false;
    }

    std::vector<float>& samples = spectrum_->getArray();
    const std::size_t n = std::min(samples.size(), taken_.size() / 2);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = float(double(taken_[2 * i + 1]) + taken_[2 * i]);
    spectrum_->invalidate();
    spectrum_->clearDirty();
    return true;
}

} // namespace zf
