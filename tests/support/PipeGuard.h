#pragma once
// Named pipes for tests of readers that must never wait on one.
//
//   vxtest::NamedPipe pipe(dir / "pipe000.df3");
//   { vxtest::PipeWatch watch(pipe.Path()); ...code that must not block...; }
//   EXPECT_FALSE(watch.Released());
//
// The watch is the test's guard against a reader that opens the pipe and
// waits for a writer: after the time it is given it opens the pipe for
// writing itself, so the waiting open returns (and the read sees an empty
// pipe), and records that it had to. A test that catches the fault thus
// fails instead of hanging.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace vxtest {

class NamedPipe {
public:
    explicit NamedPipe(const std::filesystem::path& path);
    ~NamedPipe();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class PipeWatch {
public:
    explicit PipeWatch(const std::filesystem::path& pipe, int waitMs = 3000);
    ~PipeWatch();
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;
    // True when some reader was still waiting in the pipe's open after the time.
    bool Released() const { return released_.load(); }

private:
    std::filesystem::path pipe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> released_{false};
    std::thread thread_;
};

} // namespace vxtest
