#include "platform/Exceptions.h"

namespace platform {

EAssertionFailed::EAssertionFailed(const std::string& message, const char* file, int line)
    : Exception(message + " (" + file + ", line " + std::to_string(line) + ")") {}

EInOutError::EInOutError(const std::string& message, ErrorCode code)
    : Exception(message), code_(code) {}

EOleSysError::EOleSysError(const std::string& message, std::int32_t errorCode)
    : Exception(message), errorCode_(errorCode) {}

}  // namespace platform
