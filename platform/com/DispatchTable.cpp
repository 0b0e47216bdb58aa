/*
 * Holds the shared logic of table-driven IDispatch: case-insensitive name matching, GetIDsOfNames
 * for one name, and Invoke of one row. invokeRow checks the argument count and finds each declared
 * parameter in the reversed rgvarg. It binds each one to the caller's by-reference variable or to
 * a coerced copy in DispatchArguments. It then runs the row and turns any exception into
 * DISP_E_EXCEPTION.
 */
#include "platform/com/DispatchTable.h"

#include <exception>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace platform::com {

namespace {

// Only ASCII A-Z fold, so any other letters must match exactly.
char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Where the argument of the declared index stands in rgvarg (last one first).
std::uint32_t positionOf(std::size_t index, std::uint32_t count) {
  // Example: with 3 arguments, declared index 0 sits at rgvarg[2].
  return count - 1 - static_cast<std::uint32_t>(index);
}

// The failure of a row that raised, told through the EXCEPINFO.
HRESULT exceptionOccurred(EXCEPINFO* exception, HRESULT code, const std::string& text) {
  if (exception != nullptr) {
    *exception = EXCEPINFO{};
    exception->scode = code;
    exception->bstrDescription = sysAllocString(codepage::toUtf16(text));
  }
  return DISP_E_EXCEPTION;
}

// A by-reference argument of the declared type: the place of the caller's own variable.
void* callersOwnPlace(VARIANT& argument, VARTYPE type) {
  if (argument.vt == (VT_BYREF | type)) return argument.byref;
  if (argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal != nullptr && argument.pvarVal->vt == type) {
    // The value members of a VARIANT share one address, so iVal's address stands for the variable
    // of any type.
    return &argument.pvarVal->iVal;
  }
  return nullptr;
}

}  // namespace

bool sameMemberName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}

HRESULT idsOfNames(char16_t** names, std::uint32_t count, DISPID* ids,
                   const std::function<DISPID(std::u16string_view)>& lookup) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  ids[0] = names[0] == nullptr ? DISPID_UNKNOWN : lookup(names[0]);
  // Only names[0] is looked up. Any further names, such as parameter names, get DISPID_UNKNOWN and
  // make the result DISP_E_UNKNOWNNAME, while ids[0] still holds the member's id.
  for (std::uint32_t i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT invokeRow(const std::vector<DispatchParam>& declared, DISPPARAMS* params, VARIANT* result,
                  EXCEPINFO* exception, std::uint32_t* argumentError,
                  const std::function<Variant(DispatchArguments&)>& run) {
  if (params == nullptr) return E_INVALIDARG;
  if (params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  const std::uint32_t given = params->cArgs;
  std::size_t required = 0;
  for (std::size_t i = 0; i < declared.size(); ++i) {
    // required is one past the last non-optional parameter. For {required, optional, required} it
    // is 3, so the middle optional can only be skipped by passing it as missing.
    if (!declared[i].optional) required = i + 1;
  }
  if (given > declared.size() || given < required || (given > 0 && params->rgvarg == nullptr)) {
    return DISP_E_BADPARAMCOUNT;
  }

  DispatchArguments args(declared.size());
  for (std::size_t i = 0; i < declared.size(); ++i) {
    const DispatchParam& param = declared[i];
    VARIANT* argument = i < given ? &params->rgvarg[positionOf(i, given)] : nullptr;
    if (argument == nullptr || isMissingArgument(*argument)) {
      if (!param.optional) {
        // A non-optional parameter reaching here always has i < given, because the count check
        // made given at least required, so the position lies within rgvarg.
        if (argumentError != nullptr) *argumentError = positionOf(i, given);
        return DISP_E_PARAMNOTOPTIONAL;
      }
      continue;
    }
    if (param.byRef) args.places_[i] = callersOwnPlace(*argument, param.type);
    // When the caller's variable is not of the declared type, places_ stays null and the argument
    // is coerced into a copy instead.
    if (args.places_[i] != nullptr) continue;
    const HRESULT hr = variantChangeType(args.copies_[i].get(), *argument, param.type);
    if (failed(hr)) {
      if (argumentError != nullptr) *argumentError = positionOf(i, given);
      return hr;
    }
    args.places_[i] = &args.copies_[i].get().iVal;
  }

  try {
    Variant value = run(args);
    // detach hands ownership of the result to the caller's VARIANT.
    if (result != nullptr) *result = value.detach();
    return S_OK;
  } catch (const EOleSysError& error) {
    return exceptionOccurred(exception, error.errorCode(), error.what());
  } catch (const std::exception& error) {
    return exceptionOccurred(exception, E_FAIL, error.what());
  } catch (...) {
    return exceptionOccurred(exception, E_FAIL, errorText(E_FAIL));
  }
}

}  // namespace platform::com
