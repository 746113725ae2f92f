#pragma once
// Builds one ordered copy of a frame (axis 0 the X-ordered, axis 1 the
// Y-ordered copy) on its own thread, one whole slice per unit of the axis's
// copy job, for one time slice of the job (to the end in blocking mode).
// The thread reads only the volume block and writes only its own copy and
// its own job; the starter joins it before anyone else looks at either.
#include <thread>

class DF3FrameBase_cls;

class ThreadConstructX_cls {
public:
    ThreadConstructX_cls(DF3FrameBase_cls* frame, int axis) : frame(frame), axis(axis) {}
    ThreadConstructX_cls(const ThreadConstructX_cls&) = delete;
    ThreadConstructX_cls& operator=(const ThreadConstructX_cls&) = delete;
    ~ThreadConstructX_cls();

    // Starts the thread; a thread that cannot be created ends the program.
    void Run();
    void Wait();
    void Entry();

private:
    DF3FrameBase_cls* frame;
    int axis;
    std::thread worker;
};
