/*
 * Maps error numbers to their fixed English descriptions, turns the exception being handled into
 * an ExportError, and narrows counts to 16 bits, raising the overflow error outside that range.
 */
#include "outlookexport/ExportError.h"

#include <array>
#include <limits>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace ostrel {

namespace {

const std::array<std::pair<ErrorNumber, const char16_t*>, 9> kErrorTexts = {{
    {kInvalidCall, u"Invalid procedure call or argument"},
    {kOverflow, u"Overflow"},
    {kSubscriptOutOfRange, u"Subscript out of range"},
    {kFileNotFound, u"File not found"},
    {kFileAlreadyExists, u"File already exists"},
    {kPermissionDenied, u"Permission denied"},
    {kPathNotFound, u"Path not found"},
    {kObjectNotSet, u"Object variable or With block variable not set"},
    {kDllEntryNotFound, u"Specified DLL function not found"},
}};

std::u16string textOf(ErrorNumber number) {
  for (const auto& [known, text] : kErrorTexts) {
    if (known == number) return text;
  }
  // A number without a listed text gets an empty description.
  return {};
}

}  // namespace

ExportError::ExportError(ErrorNumber number) : number_(number), description_(textOf(number)) {}

ExportError::ExportError(std::int32_t number, std::u16string description)
    : number_(number), description_(std::move(description)) {}

ExportError currentError() {
  // Rethrows the exception in flight, so this must be called from inside a catch handler; any
  // exception it does not recognize becomes the invalid-call error.
  try {
    throw;
  } catch (const ExportError& error) {
    return error;
  } catch (const platform::EOleSysError& error) {
    return ExportError(error.errorCode(), platform::codepage::toUtf16(error.what()));
  } catch (...) {
    return ExportError(kInvalidCall);
  }
}

std::int16_t toInteger(std::int64_t value) {
  // Accepts -32768 to 32767; 40000, for example, raises the overflow error.
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
    throw ExportError(kOverflow);
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace ostrel
