/*
 * Forks to run a step without super-user rights and brings its result back as the child's exit
 * status.
 */
#include "support/Unprivileged.h"

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace quotarium {

int RunUnprivileged(const std::function<int()>& step) {
    if (::geteuid() != 0)
        return step();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group changes first: once setuid has succeeded, setgid is no longer permitted.
        const int code = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? step() : 99;
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 98;
    return WEXITSTATUS(status);
}

} // namespace quotarium
