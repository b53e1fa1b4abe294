#pragma once

#include <functional>

namespace quotarium {

// Runs a step as the unprivileged user "nobody" in a child process when the tests run as the
// super-user, whom file permissions do not stop; otherwise runs it here. The step's result is its
// exit code, 0 for success; a child that could not become "nobody" gives 99, one that did not end
// normally 98.
int RunUnprivileged(const std::function<int()>& step);

} // namespace quotarium
