#pragma once
// MusicHandOver: brings the music samples from the audio thread into the graph.
//
// The audio library calls onMusicSync on its own thread every 20 ms of playback, while the
// main thread may be evaluating the graph. So the audio side never touches an operator: it
// reads the newest samples into its own buffer and leaves them in a pending slot under a
// mutex. The main thread calls applyPending at the start of each frame, which writes the
// samples into the spectrum operator and invalidates what depends on it, between two
// evaluations rather than during one.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace zf {

class ArrayOperator;

class MusicHandOver {
public:
    // Where the samples come from (the audio library in the program, a synthetic signal in
    // tests).
    class SampleSource {
    public:
        virtual ~SampleSource() = default;
        // Writes the newest `floatCount` samples being played: floatCount / 2 stereo frames,
        // interleaved left, right.
        virtual void fill(float* samples, std::size_t floatCount) = 0;
    };

    // Main thread, before playback. Null makes the audio side do nothing. Drops a block that
    // is still pending for the previous operator.
    void setSpectrumOperator(ArrayOperator* op);

    // Audio thread: takes one block of samples, one stereo frame per element of the
    // spectrum operator, and makes it the pending block (a newer block replaces an older
    // one that was not applied yet). Allocates only when the block size grows.
    void onMusicSync(SampleSource& source);

    // Main thread, at the start of a frame: when a block is pending, element i of the
    // spectrum operator becomes left + right of frame i, its dependents are invalidated and
    // the operator itself is left clean, so that its own execute cannot overwrite the
    // samples. Answers whether a block was applied.
    bool applyPending();

private:
    // The element count the audio side sizes its blocks by; -1 while there is no operator.
    void publishFrameCount();

    // Main thread only.
    ArrayOperator* spectrum_ = nullptr;
    std::vector<float> taken_;

    std::atomic<long long> frameCount_{-1};

    // Audio thread only.
    std::vector<float> scratch_;

    std::mutex mutex_;
    std::vector<float> pending_; // guarded by mutex_
    bool hasPending_ = false;    // guarded by mutex_
};

} // namespace zf
