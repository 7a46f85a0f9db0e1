#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

// Stand-ins for the platform's dispatch queues: one main queue whose blocks run in
// submission order on the thread that drains it, and a global queue of worker threads.
namespace qv::dispatch {

using Block = std::function<void()>;

class MainQueue {
  public:
    // The thread that constructs the queue is the main thread.
    MainQueue();

    void async(Block block);
    // Runs every block submitted so far, and those they submit, on the calling thread.
    // Returns how many ran.
    std::size_t drain();
    // Runs blocks as they arrive until done() holds (checked after each block and on every
    // wake-up) or the timeout passes; answers whether done() held.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::minutes(10));
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Called (from any thread) after each submission; the GUI uses it to wake its event loop.
    void setWakeUp(std::function<void()> wakeUp);

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Block> blocks_;
    std::function<void()> wakeUp_;
    std::thread::id mainThread_;
};

// Default-priority global queue. Blocks run concurrently on worker threads; a worker is added
// whenever none is idle, so a block that waits for another block never starves it.
class GlobalQueue {
  public:
    GlobalQueue() = default;
    ~GlobalQueue();
    GlobalQueue(const GlobalQueue&) = delete;
    GlobalQueue& operator=(const GlobalQueue&) = delete;

    void async(Block block);
    // Waits until no block is queued or running.
    void waitIdle();

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::condition_variable idle_;
    std::deque<Block> blocks_;
    std::vector<std::thread> workers_;
    std::size_t idleWorkers_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

using Semaphore = std::counting_semaphore<>;

}  // namespace qv::dispatch
