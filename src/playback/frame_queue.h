#pragma once
// FrameQueue: the hand-over between the thread that renders frames and the one that encodes
// them. It holds at most `capacity` items, so a slow encoder holds the renderer back instead
// of memory growing; either side can close it, after which pushes fail and pops drain what
// is left, then fail.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace zf {

template <class T>
class FrameQueue {
public:
    explicit FrameQueue(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    // Waits for room; false (and `item` dropped) once the queue is closed.
    bool push(T item)
    {
        std::unique_lock lock(mutex_);
        roomOrClosed_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
        if (closed_)
            return false;
        items_.push_back(std::move(item));
        itemOrClosed_.notify_one();
        return true;
    }

    // Waits for an item; nothing once the queue is closed and empty.
    std::optional<T> pop()
    {
        std::unique_lock lock(mutex_);
        itemOrClosed_.wait(lock, [&] { return closed_ || !items_.empty(); });
        if (items_.empty())
            return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        roomOrClosed_.notify_one();
        return item;
    }

    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        roomOrClosed_.notify_all();
        itemOrClosed_.notify_all();
    }

private:
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable roomOrClosed_, itemOrClosed_;
    std::deque<T> items_;
    bool closed_ = false;
};

} // namespace zf
