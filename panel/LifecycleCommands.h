#pragma once
// The main window's runs that its pages start: the configuration run, the
// save of the settings and data files, and the orderly shutdown.

namespace talvoro {

class LifecycleCommands {
public:
    virtual ~LifecycleCommands() = default;
    virtual void RunSetup() = 0;
    virtual void SaveSettings() = 0;
    virtual void Shutdown() = 0;
    // Sync: the link speed measured again and the whole radio state read.
    virtual void Sync() = 0;
};

} // namespace talvoro
