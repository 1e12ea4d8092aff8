#pragma once
// The hand-over of a UiBridge::callBlocking: the worker queues fn on the UI
// thread and waits for its end. It may give up only while fn has not started;
// a call given up never runs, since its target may be gone by then. Once fn
// runs, the worker waits for its end, since fn may use the worker's own data.

#include <atomic>
#include <functional>

namespace talvoro {

class BlockingCall {
public:
    using Post = std::function<void(std::function<void()>)>;
    static bool Run(const Post& post, const std::function<void()>& fn, const std::atomic<bool>& stopFlag);
};

} // namespace talvoro
