/*
 * MainQueue keeps a mutex-guarded list of blocks that drain and runUntil run on the calling
 * thread; async also wakes runUntil's wait and calls the wake-up if one is set. GlobalQueue starts
 * a worker thread whenever queued blocks outnumber idle workers. Each worker takes blocks under
 * the lock, runs them without it, and signals waitIdle once nothing is queued or running.
 */
#include "platform/Dispatch.h"

namespace qv::dispatch {

MainQueue::MainQueue() : mainThread_(std::this_thread::get_id()) {}

void MainQueue::async(Block block) {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
        // Called after the lock is released, so a wake-up that submits a block does not lock the
        // mutex twice.
        wakeUp = wakeUp_;
    }
    arrived_.notify_all();
    if (wakeUp) {
        wakeUp();
    }
}

std::size_t MainQueue::drain() {
    std::size_t ran = 0;
    for (;;) {
        Block block;
        {
            std::lock_guard lock(mutex_);
            if (blocks_.empty()) {
                return ran;
            }
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        // Runs without the lock so the block may call async; whatever it submits is run in this
        // same drain.
        block();
        ++ran;
    }
}

bool MainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        drain();
        if (done()) {
            return true;
        }
        std::unique_lock lock(mutex_);
        if (blocks_.empty()) {
            // Wake up now and then: done() may turn true without a block arriving.
            arrived_.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
    }
}

void MainQueue::setWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

GlobalQueue::~GlobalQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    arrived_.notify_all();
    for (auto& w : workers_) {
        w.join();
    }
}

void GlobalQueue::async(Block block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
        // With 1 idle worker and 2 queued blocks, a thread is added and counted idle at once, so
        // each queued block has a worker.
        if (idleWorkers_ < blocks_.size()) {
            workers_.emplace_back([this] { work(); });
            ++idleWorkers_;
        }
    }
    arrived_.notify_one();
}

void GlobalQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return blocks_.empty() && running_ == 0; });
}

void GlobalQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        arrived_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
        // Reached only when stopping: while blocks remain, a stopping worker still runs them, so
        // the destructor waits for every queued block.
        if (blocks_.empty()) {
            return;  // stopping, nothing left to run
        }
        Block block = std::move(blocks_.front());
        blocks_.pop_front();
        --idleWorkers_;
        ++running_;
        lock.unlock();
        block();
        // The block's captures are destroyed before the lock is taken again.
        block = nullptr;
        lock.lock();
        --running_;
        ++idleWorkers_;
        if (blocks_.empty() && running_ == 0) {
            idle_.notify_all();
        }
    }
}

}  // namespace qv::dispatch
