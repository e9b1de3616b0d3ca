// The multimedia timer thread: pending one-shot timers by id, fired in deadline order against
// the layer's clock. Includes MMTimer.h, Clock.h and Backend.h.
#include "platform/system/MMTimer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/backend/Backend.h"
#include "platform/system/Clock.h"

namespace {

struct Pending {
    uint64_t DeadlineNs;
    LPTIMECALLBACK Callback;
    DWORD_PTR User;
};

class TimerThread {
public:
    TimerThread() : thread_([this] { Run(); }) {}
    ~TimerThread() {
        {
            std::lock_guard<std::mutex> lock(lock_);
            stop_ = true;
        }
        NotifyClockChanged();
        thread_.join();
    }

    UINT Set(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user) {
        const uint64_t deadline = ClockNowNs() + uint64_t(delay) * 1000000;
        UINT id;
        {
            std::lock_guard<std::mutex> lock(lock_);
            do
                id = nextId_++;
            while (id == 0 || id == running_ || pending_.count(id) != 0);
            pending_[id] = Pending{deadline, callback, user};
        }
        NotifyClockChanged();
        return id;
    }

    UINT Kill(UINT id) {
        std::unique_lock<std::mutex> lock(lock_);
        if (pending_.erase(id) != 0)
            return TIMERR_NOERROR;
        if (id == 0 || id != running_)
            return MMSYSERR_INVALPARAM;
        // From inside its own callback there is nothing to wait for.
        if (std::this_thread::get_id() != thread_.get_id())
            done_.wait(lock, [&] { return running_ != id; });
        return TIMERR_NOERROR;
    }

private:
    void Run() {
        for (;;) {
            const uint64_t epoch = ClockEpoch();
            std::unique_lock<std::mutex> lock(lock_);
            if (stop_)
                return;
            if (pending_.empty()) {
                // Idle: nothing reads the clock until a timer is armed.
                lock.unlock();
                WaitClockChange(epoch, kIdleWaitNs);
                continue;
            }
            auto due = pending_.begin();
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if (it->second.DeadlineNs < due->second.DeadlineNs)
                    due = it;
            const uint64_t now = ClockNowNs();
            if (due->second.DeadlineNs > now) {
                lock.unlock();
                // A virtual clock that jumps wakes this wait, and so does every timer set
                // meanwhile; a real one runs out with it.
                WaitClockChange(epoch, int64_t(due->second.DeadlineNs - now));
                continue;
            }
            const UINT id = due->first;
            const Pending p = due->second;
            pending_.erase(due);
            running_ = id;
            lock.unlock();
            p.Callback(id, 0, p.User, 0, 0);
            lock.lock();
            running_ = 0;
            lock.unlock();
            done_.notify_all();
        }
    }

    static constexpr int64_t kIdleWaitNs = 3600ll * 1000000000;

    std::mutex lock_;
    std::condition_variable done_;
    std::map<UINT, Pending> pending_;
    UINT nextId_ = 1;
    UINT running_ = 0;
    bool stop_ = false;
    std::thread thread_; // last: it starts once everything above exists
};

TimerThread& Timers() {
    // The backend and the clock's waiters are made first so that they are destroyed after
    // the thread has stopped.
    Backend();
    ClockEpoch();
    static TimerThread timers;
    return timers;
}

} // namespace

UINT timeSetEvent(UINT Delay, UINT Resolution, LPTIMECALLBACK Callback, DWORD_PTR User,
                  UINT Event) {
    (void)Resolution;
    if (Callback == nullptr || (Event & TIME_PERIODIC) != 0)
        return 0;
    return Timers().Set(Delay, Callback, User);
}

UINT timeKillEvent(UINT TimerID) {
    return Timers().Kill(TimerID);
}
