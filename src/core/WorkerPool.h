#pragma once
// A process-wide pool of parked worker threads for jobs that are cut into
// many small independent tasks (the marching-cubes blocks, the weld blocks).
//
// Starting threads for every job costs more than some jobs: on a virtual
// machine a thread may run only milliseconds after it was created, longer
// than a whole isosurface rebuild takes on eight cores. The pool's threads
// are created once, when a job first asks for them, and sleep on a futex
// between jobs; waking them costs a system call each.
//
// RunWorkerTasks(threads, tasks, body) calls body(worker, task) exactly once
// for every task in 0..tasks-1, on up to `threads` workers: the calling thread
// is worker 0, pool threads are 1..threads-1. Each worker takes the next
// task in turn, so which worker runs a task depends on timing: a body must
// write only the output of its task (and state private to its worker
// number), never depend on the order. It returns when every task is done,
// and everything the bodies wrote is then visible to the caller.
//
// One job runs on the pool at a time. A job started while another runs (from
// another thread, or from inside a task) runs all its tasks on its calling
// thread instead, which gives the same results. A body must not throw. A
// thread that cannot be created ends the program (FatalErrorExit).
#include <functional>

// Runs the tasks; threads is clamped to 1..16.
void RunWorkerTasks(int threads, int tasks, const std::function<void(int worker, int task)>& body);
