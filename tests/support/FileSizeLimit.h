#pragma once
// Runs test code in a child process whose files may not grow beyond a limit,
// so that a write past it comes back short, as on a full disk.
#include <cstdint>
#include <functional>
#include <string>

namespace sim {

// The text the body returns in the child, or a text telling how the child ended otherwise.
std::string RunWithFileSizeLimit(std::uint64_t limit, const std::function<std::string()>& body);

}  // namespace sim
