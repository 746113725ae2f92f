/*
 * Forks a child that pins itself to the highest-numbered CPU in this process's affinity mask and
 * spins there until the destructor kills it. When the mask cannot be read or the fork fails, both
 * fields stay -1 and the destructor does nothing.
 */
#include "support/BusyCore.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace vxbench {

BusyCore::BusyCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    int core = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) core = c;
    if (core < 0) return;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("bench: busy core");
        return;
    }
    if (child == 0) {
        // Only async-signal-safe calls here: the parent has threads.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect sends no signal; the changed parent id shows
        // it.
        if (getppid() != parent) _exit(0);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        sched_setaffinity(0, sizeof one, &one);
        // Volatile keeps the compiler from dropping the work.
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
    }
    pid_ = child;
    core_ = core;
}

BusyCore::~BusyCore()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // Reaps the child, which would otherwise stay a zombie.
    waitpid(pid_, &status, 0);
}

} // namespace vxbench
