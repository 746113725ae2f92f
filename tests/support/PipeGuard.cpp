#include "support/PipeGuard.h"

#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {

NamedPipe::NamedPipe(const std::filesystem::path& path) : path_(path)
{
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path.string());
}

NamedPipe::~NamedPipe()
{
    std::error_code error;
    std::filesystem::remove(path_, error);
}

PipeWatch::PipeWatch(const std::filesystem::path& pipe, int waitMs) : pipe_(pipe)
{
    thread_ = std::thread([this, waitMs] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return done_; })) return;
        // Until the code under test is done: a non-blocking open for writing
        // succeeds exactly when a reader is waiting in its open, and lets it go.
        while (!done_) {
            const int descriptor = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (descriptor >= 0) {
                released_ = true;
                ::close(descriptor);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
        }
    });
}

PipeWatch::~PipeWatch()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

} // namespace vxtest
