#pragma once
// The errors of the export component: the script run-time's numbers and
// texts, which its callers receive as the Long result of a method and as the
// Result of ExportDone. An error raised by a called object (Outlook) keeps
// its HRESULT, as a negative number, and its own text.
#include <cstdint>
#include <exception>
#include <string>

namespace ostrel {

enum ErrorNumber : std::int32_t {
  kInvalidCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kFileNotFound = 53,
  kFileAlreadyExists = 58,
  kPermissionDenied = 70,
  kPathNotFound = 76,
  kObjectNotSet = 91,
  kDllEntryNotFound = 453,
};

class ExportError : public std::exception {
 public:
  // One of the table's errors, with its text.
  explicit ExportError(ErrorNumber number);
  ExportError(std::int32_t number, std::u16string description);

  std::int32_t number() const { return number_; }
  const std::u16string& description() const { return description_; }
  const char* what() const noexcept override { return "export error"; }

 private:
  std::int32_t number_;
  std::u16string description_;
};

// The error being handled (call it inside a catch): an ExportError as it
// is, a called object's failure (platform::EOleSysError) with its HRESULT
// and text, anything else as error 5.
ExportError currentError();

// Runs the work and drops any error it raises: the steps of a failure path,
// which must not hide the first error.
template <class Work>
void ignoringErrors(Work work) noexcept {
  try {
    work();
  } catch (...) {
  }
}

// A value narrowed to the 16-bit Integer, raising error 6 when it does not fit.
std::int16_t toInteger(std::int64_t value);

}  // namespace ostrel
