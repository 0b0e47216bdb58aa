/*
 * Implements TOstrel2's methods as direct calls on the export component's interface. Each String
 * argument is wrapped in a StringArgument, which makes a BSTR from the caller's text and frees it
 * when the method leaves. The vtable method gets pointers to every argument, and check turns a
 * failing HRESULT into EOleSysError before any result is returned. ExportItem2 and GetItem copy
 * the final string back to the caller only after check has passed.
 */
#include "outlookexport/tlb/Ostrel_TLB.h"

#include <new>

#include "platform/Exceptions.h"
#include "platform/com/Creation.h"

namespace {

using platform::com::BSTR;
using platform::com::HRESULT;

// The HRESULT and its text travel in the exception, so a caller can tell one failure from another.
void check(HRESULT hr) {
  if (platform::com::failed(hr)) throw platform::EOleSysError(platform::com::errorText(hr), hr);
}

// A String argument passed by reference: a BSTR made from the caller's text,
// whose final value goes back into it.
class StringArgument {
 public:
  // An empty text may give a null BSTR, which COM treats as an empty string, so only a null for
  // non-empty text counts as an allocation failure.
  explicit StringArgument(std::u16string& text) : text_(text), bstr_(platform::com::sysAllocString(text)) {
    if (bstr_ == nullptr && !text.empty()) throw std::bad_alloc();
  }
  // Frees whatever BSTR bstr_ holds when the wrapper dies. A by-reference callee may free the
  // original and leave its own string here.
  ~StringArgument() { platform::com::sysFreeString(bstr_); }
  // Copying is deleted so each BSTR is freed exactly once.
  StringArgument(const StringArgument&) = delete;
  StringArgument& operator=(const StringArgument&) = delete;

  BSTR* get() { return &bstr_; }
  // Called after check, so a call that throws leaves the caller's text as it was.
  void giveBack() { text_ = platform::com::bstrView(bstr_); }

 private:
  std::u16string& text_;
  BSTR bstr_;
};

}  // namespace

TOstrel2::TOstrel2() {
  // If creation fails, the constructor throws, so there is never a TOstrel2 without a server_.
  check(platform::com::coCreateInstance(ostrel::kClsidOstrel2, ostrel::kIidOstrel2, server_.put()));
}

std::int32_t TOstrel2::ExportItem2(std::int16_t& ItemIdx, std::int16_t& ExportType, std::u16string& filename) {
  StringArgument name(filename);
  std::int32_t result = 0;
  // The integers go by pointer as well, so the server can change ItemIdx and ExportType in the
  // caller's own variables.
  check(server_->ExportItem2(&ItemIdx, &ExportType, name.get(), &result));
  name.giveBack();
  return result;
}

std::int32_t TOstrel2::GetItem(std::int16_t& ItemIdx, std::int16_t& ExportType, std::u16string& Title,
                               double& ModifyTime) {
  StringArgument title(Title);
  std::int32_t result = 0;
  check(server_->GetItem(&ItemIdx, &ExportType, title.get(), &ModifyTime, &result));
  title.giveBack();
  return result;
}

std::int16_t TOstrel2::itemcount(std::int16_t& ExportType) {
  std::int16_t result = 0;
  check(server_->itemcount(&ExportType, &result));
  return result;
}

std::int32_t TOstrel2::Export2(std::u16string& Destination, std::u16string& Exportname, std::int16_t& ExportType) {
  StringArgument destination(Destination);
  StringArgument name(Exportname);
  std::int32_t result = 0;
  // Null is passed for ExportMode, LogName and LogPath, the optional arguments this overload
  // leaves out.
  check(server_->Export2(destination.get(), name.get(), &ExportType, nullptr, nullptr, nullptr, &result));
  return result;
}

std::int32_t TOstrel2::Export2(std::u16string& Destination, std::u16string& Exportname, std::int16_t& ExportType,
                               std::int16_t& ExportMode, std::u16string& LogName, std::u16string& LogPath) {
  StringArgument destination(Destination);
  StringArgument name(Exportname);
  StringArgument logName(LogName);
  StringArgument logPath(LogPath);
  std::int32_t result = 0;
  check(server_->Export2(destination.get(), name.get(), &ExportType, &ExportMode, logName.get(), logPath.get(),
                         &result));
  return result;
}

void TOstrel2::ExportBreak() { check(server_->ExportBreak()); }
