/*
 * Calls an IDispatch member by name and turns every failure into EOleSysError. The name becomes a
 * DISPID, the arguments are reversed into the order DISPPARAMS expects, and Invoke's outcome
 * becomes a result or an exception.
 */
#include "platform/com/LateBound.h"

#include <algorithm>
#include <string>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace platform::com {

namespace {

[[noreturn]] void raise(HRESULT hr) { throw EOleSysError(errorText(hr), hr); }

// The object's own error out of a filled EXCEPINFO, which is freed.
[[noreturn]] void raiseObjectError(EXCEPINFO& info) {
  // A deferred fill-in completes the code and description before either is read.
  if (info.pfnDeferredFillIn != nullptr) info.pfnDeferredFillIn(&info);
  // An object that left scode as success still reports DISP_E_EXCEPTION, so the thrown code is a
  // failure.
  const HRESULT code = failed(info.scode) ? info.scode : DISP_E_EXCEPTION;
  std::string text = codepage::fromUtf16(bstrView(info.bstrDescription));
  // The text is copied out before the EXCEPINFO's strings are freed.
  clearExcepInfo(info);
  if (text.empty()) text = errorText(code);
  throw EOleSysError(text, code);
}

}  // namespace

Variant invokeByName(IDispatch* object, std::u16string_view name, std::vector<Variant> arguments) {
  if (object == nullptr) raise(E_POINTER);
  std::u16string memberName(name);
  char16_t* names[] = {memberName.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (failed(hr)) raise(hr);

  // Invoke takes arguments last first: f(a, b) is passed as b, a.
  std::reverse(arguments.begin(), arguments.end());
  std::vector<VARIANT> lastFirst;
  lastFirst.reserve(arguments.size());
  // Shallow copies: arguments still owns each value and outlives Invoke, so lastFirst is never
  // cleared.
  for (Variant& argument : arguments) lastFirst.push_back(argument.get());
  DISPPARAMS params{lastFirst.data(), nullptr, static_cast<std::uint32_t>(lastFirst.size()), 0};

  Variant result;
  EXCEPINFO info{};
  std::uint32_t argumentError = 0;
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                      &result.get(), &info, &argumentError);
  if (hr == DISP_E_EXCEPTION) raiseObjectError(info);
  if (failed(hr)) raise(hr);
  return result;
}

}  // namespace platform::com
