// An Xvfb server of the test's own on a free display number, with a connection to it;
// stopped when the object goes away, whatever happened meanwhile, and when the test dies.
#pragma once

#include <sys/types.h>

#include <string>

// Xlib's own types, declared here so that its macros (None, Bool, ...) stay out of the
// tests that include this header.
struct _XDisplay;
using Display = _XDisplay;

namespace xdrive {

using XWindowId = unsigned long;

// Whether the server offers MIT-SHM. Without it, as over ssh -X or from a container without
// the host's IPC, every frame travels as PutImage requests on the client's connection.
enum class SharedMemory { offered, withheld };

class VirtualDisplay {
   public:
    // An Xvfb with this many screens of 1024 x 768, numbered from 0.
    explicit VirtualDisplay(int screens = 1, SharedMemory shared_memory = SharedMemory::offered);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False when Xvfb could not be started or reached; error() says why.
    bool ok() const { return connection_ != nullptr; }
    const std::string& error() const { return error_; }
    // The value for DISPLAY, such as ":3".
    const std::string& name() const { return name_; }
    Display* connection() const { return connection_; }
    pid_t server_pid() const { return pid_; }

    // Ends the server under its clients with `signal` (SIGTERM: it shuts down, SIGKILL: it
    // just goes); the test's own connection is closed first. Waits until it has gone.
    void kill_server(int signal);

   private:
    void reap();

    pid_t pid_ = -1;
    Display* connection_ = nullptr;
    std::string name_;
    std::string error_;
};

}  // namespace xdrive
