// The hand-over between the thread that draws a video's frames and the one that encodes them.
// Built on its own so that make tsan runs it under ThreadSanitizer; ctest runs it too.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "playback/frame_queue.h"

namespace zf {
namespace {

// Runs a FrameQueue between two threads and checks order, blocking and shutdown. Items cross from
// push to pop first in, first out; a full queue makes push wait, and an empty one makes pop wait.
// Closing ends both waits: push then returns false, while pop hands out what is left before it
// returns nullopt. The tests join their threads before they read plain results.
TEST(FrameQueue, EveryItemArrivesOnceInOrderAcrossThreads)
{
    FrameQueue<std::vector<int>> queue(3);
    std::vector<int> received;
    std::thread consumer([&] {
        while (std::optional<std::vector<int>> item = queue.pop())
            received.push_back(item->front());
    });
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(queue.push(std::vector<int>(64, i)));
    // Without this the consumer would wait in pop for good and the join would hang. It still gets
    // the items queued before the close.
    queue.close();
    consumer.join();
    ASSERT_EQ(received.size(), 2000u);
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(received[static_cast<std::size_t>(i)], i);
}

TEST(FrameQueue, AFullQueueHoldsTheProducerBackUntilThereIsRoom)
{
    FrameQueue<int> queue(2);
    ASSERT_TRUE(queue.push(1));
    ASSERT_TRUE(queue.push(2));
    std::atomic<bool> pushed{false};
    std::thread producer([&] {
        queue.push(3);
        pushed = true;
    });
    // The sleep gives the producer time to reach its blocked push; a late start cannot fail the
    // check, as pushed is then still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(pushed) << "no room for a third item";
    EXPECT_EQ(queue.pop(), 1);
    producer.join();
    EXPECT_TRUE(pushed);
    EXPECT_EQ(queue.pop(), 2);
    EXPECT_EQ(queue.pop(), 3);
}

TEST(FrameQueue, ClosingWakesBothSidesAndLeftoversStillCome)
{
    FrameQueue<int> queue(1);
    ASSERT_TRUE(queue.push(7));
    std::atomic<int> refused{0};
    std::thread producer([&] {
        if (!queue.push(8))
            ++refused;
    });
    // If the close came before the push, the push would be refused all the same, so the count is 1
    // either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.close();
    producer.join();
    EXPECT_EQ(refused, 1) << "a push waiting for room fails once the queue is closed";
    EXPECT_EQ(queue.pop(), 7);
    EXPECT_EQ(queue.pop(), std::nullopt);
    EXPECT_FALSE(queue.push(9));

    FrameQueue<int> empty(1);
    std::thread consumer([&] { EXPECT_EQ(empty.pop(), std::nullopt); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    empty.close();
    consumer.join();
}

} // namespace
} // namespace zf
