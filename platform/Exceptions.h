#pragma once
// The exception classes of the class library the system was written against.
// Their texts are what the user or a log sees, so callers build them with care.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/WinError.h"

namespace platform {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed assertion; the text ends with the source file and line.
class EAssertionFailed : public Exception {
 public:
  EAssertionFailed(const std::string& message, const char* file, int line);
};

// An I/O failure with its system error code.
class EInOutError : public Exception {
 public:
  EInOutError(const std::string& message, ErrorCode code);
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

// A failed COM call: the text of the failure and its HRESULT.
class EOleSysError : public Exception {
 public:
  EOleSysError(const std::string& message, std::int32_t errorCode);
  std::int32_t errorCode() const { return errorCode_; }

 private:
  std::int32_t errorCode_;
};

}  // namespace platform

// Raises EAssertionFailed naming the place it was raised from.
#define LUMIVOX_ASSERT_FAILED(message) \
  throw ::platform::EAssertionFailed((message), __FILE__, __LINE__)
