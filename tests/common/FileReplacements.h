#pragma once
// Counts the files renamed into a folder, by name, from the object's start:
// an atomic replacement of a file ends in such a rename, so each counts one
// write of the file. The kernel queues the event within the rename itself,
// so a count taken after the writer returned (or exited) holds every write.
// It merges an event into the same one queued last: the creations are
// watched too, so the renames of a replacement's temporary files (each of a
// name of its own) never queue back to back.

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace talvoro::test {

class FileReplacements {
public:
    explicit FileReplacements(const std::string& folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0 || inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch " + folder + ": " + std::strerror(errno));
    }
    ~FileReplacements() { close(m_fd); }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    // The renames onto the name so far.
    int Count(const std::string& name)
    {
        Drain();
        return m_counts[name];
    }

private:
    void Drain()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0)
                    ++m_counts[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_fd = -1;
    std::map<std::string, int> m_counts;
};

} // namespace talvoro::test
