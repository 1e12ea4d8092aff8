/*
 * Carries driver messages from any thread to the target on the UI thread. The driver holds a raw
 * pointer to a shared block, and each queued message holds a counted reference to it. Detaching
 * clears the target, which silences what is still queued.
 */
#include "link/DriverHost.h"

#include "platform/UiBridge.h"

namespace talvoro {

struct DriverHost::Shared : std::enable_shared_from_this<Shared> {
    DrvHost record{};
    std::atomic<DriverTarget*> target{nullptr};
    UiBridge* bridge = nullptr;
};

DriverHost::DriverHost(DriverTarget& target, UiBridge& bridge) : m_shared(std::make_shared<Shared>())
{
    m_shared->record.host = m_shared.get();
    m_shared->record.post = &DriverHost::Post;
    m_shared->target.store(&target);
    m_shared->bridge = &bridge;
}

DriverHost::~DriverHost()
{
    Detach();
}

const DrvHost* DriverHost::Record() const
{
    return &m_shared->record;
}

void DriverHost::Detach()
{
    m_shared->target.store(nullptr);
}

void DriverHost::Post(void* host, int msg, long wparam, long lparam)
{
    if (!host)
        return;
    // The reference travels with the queued call, so the block outlives a DriverHost destroyed
    // before the call runs.
    auto shared = static_cast<Shared*>(host)->shared_from_this();
    if (!shared->target.load())
        return;
    shared->bridge->post([shared, msg, wparam, lparam] {
        // Read again because Detach may have run since posting; both run on the UI thread, so the
        // target cannot be cleared between this test and the call.
        DriverTarget* target = shared->target.load();
        if (!target)
            return;
        switch (msg) {
        case WM_DRIVER_RXBUFFER:
            target->OnDriverBuffer(wparam, lparam);
            break;
        case WM_DRIVER_AUDIOBUFFER:
            target->OnDriverAudio(wparam, lparam);
            break;
        case WM_DRIVER_HELP:
            target->OnDriverHelp(wparam);
            break;
        default:
            break;
        }
    });
}

} // namespace talvoro
