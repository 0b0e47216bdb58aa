#pragma once
// Runs test code where the disk is full: in a child process whose files may
// not grow beyond a limit, so a write past it comes back short.
#include <cstdint>
#include <functional>

namespace sim {

// Runs the body in a forked child with the file size limit and returns the
// body's result as the child's exit status (100 when the child did not exit).
int RunWithFileSizeLimit(std::uint64_t limit, const std::function<int()>& body);

}  // namespace sim
