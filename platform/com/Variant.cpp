/*
 * VARIANT clearing, copying and coercion among a small set of types, plus the owning Variant
 * wrapper. Coercion reads a by-reference source through to a plain view, then converts via a
 * double for numeric targets, via text for VT_BSTR and via QueryInterface for VT_DISPATCH,
 * building a fresh value that replaces the target only on success. Variant's accessors coerce into
 * a temporary and throw EOleSysError on failure; its constructors, moves and detach keep a single
 * owner for each BSTR and object reference.
 */
#include "platform/com/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/com/Dispatch.h"

namespace platform::com {

namespace {

// A shallow view of the value, by-reference read through; it owns nothing.
std::optional<VARIANT> readThrough(const VARIANT& v) {
  // A plain value is returned as is; its BSTR or object stays owned by v.
  if ((v.vt & VT_BYREF) == 0) return v;
  // A by-reference VARIANT with a null pointer has nothing to read.
  if (v.byref == nullptr) return std::nullopt;
  VARIANT view;
  variantInit(view);
  const VARTYPE type = v.vt & ~VT_BYREF;
  switch (type) {
    case VT_I2: view.iVal = *v.piVal; break;
    case VT_I4: view.lVal = *v.plVal; break;
    case VT_R8: view.dblVal = *v.pdblVal; break;
    case VT_DATE: view.date = *v.pdate; break;
    case VT_BSTR: view.bstrVal = *v.pbstrVal; break;
    case VT_BOOL: view.boolVal = *v.pboolVal; break;
    case VT_DISPATCH: view.pdispVal = *v.ppdispVal; break;
    case VT_UNKNOWN: view.punkVal = *v.ppunkVal; break;
    // A VARIANT* is followed again, so nested references resolve to the innermost plain value.
    case VT_VARIANT: return readThrough(*v.pvarVal);
    // Other by-reference types are unreadable, which variantChangeType reports as
    // DISP_E_TYPEMISMATCH.
    default: return std::nullopt;
  }
  // The view carries the pointed-at type without the VT_BYREF bit.
  view.vt = type;
  return view;
}

std::string asciiOf(std::u16string_view text) {
  std::string ascii;
  for (const char16_t c : text) {
    // Any non-ASCII character empties the whole text, which every parser then rejects.
    if (c >= 0x80) return {};
    ascii += static_cast<char>(c);
  }
  const auto first = ascii.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Leading and trailing spaces are trimmed: "  12 " becomes "12".
  return ascii.substr(first, ascii.find_last_not_of(' ') - first + 1);
}

std::optional<double> numberFromText(std::u16string_view text) {
  const std::string ascii = asciiOf(text);
  double value = 0;
  const char* end = ascii.data() + ascii.size();
  // from_chars ignores the locale and accepts no leading '+', so "+5" is not a number here.
  const auto [stop, error] = std::from_chars(ascii.data(), end, value);
  // The whole trimmed text must be consumed: "12abc" stops at 'a' and is rejected.
  if (ascii.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool equalIgnoringCase(std::u16string_view text, std::string_view word) {
  // Only the text's ASCII capitals are lowered, so word must be lower case: "TRUE" matches "true".
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}

// Reads exactly `digits` decimal digits.
bool readDigits(const char*& p, int digits, int& out) {
  int value = 0;
  // p moves past each digit read; on failure it stays on the offending character.
  for (int i = 0; i < digits; ++i, ++p) {
    // The terminating NUL fails this test, so a text that ends early is rejected and not read
    // past.
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
  }
  out = value;
  return true;
}

bool expect(const char*& p, char c) {
  if (*p != c) return false;
  ++p;
  return true;
}

// "yyyy/MM/dd" or "yyyy-MM-dd", with " HH:mm" or " HH:mm:ss" after it.
std::optional<DATE> dateFromText(std::u16string_view text) {
  const std::string ascii = asciiOf(text);
  const char* p = ascii.c_str();
  SystemTime time;
  if (!readDigits(p, 4, time.year)) return std::nullopt;
  // The first separator fixes the second: a text mixing '-' and '/' fails.
  const char separator = *p == '-' ? '-' : '/';
  if (!expect(p, separator) || !readDigits(p, 2, time.month) || !expect(p, separator) ||
      !readDigits(p, 2, time.day)) {
    return std::nullopt;
  }
  // The time is optional, and seconds are read only after a second ':'.
  if (expect(p, ' ')) {
    if (!readDigits(p, 2, time.hour) || !expect(p, ':') || !readDigits(p, 2, time.minute)) return std::nullopt;
    if (expect(p, ':') && !readDigits(p, 2, time.second)) return std::nullopt;
  }
  // Anything left after the last field rejects the text.
  if (*p != '\0') return std::nullopt;
  return dateFromSystemTime(time);
}

std::u16string widened(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string textOfDouble(double value) {
  char buffer[64];
  // to_chars with no format gives the shortest text that reads back to the same double: 0.1 gives
  // "0.1", 1e21 gives "1e+21".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // The exponent mark is upper-cased: "1e+21" becomes "1E+21".
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return widened(text);
}

std::u16string textOfDate(DATE date) {
  const auto time = systemTimeFromDate(date);
  // A DATE with no calendar form is shown as its number.
  if (!time) return textOfDouble(date);
  // A zero whole-day part means no date: 0.5 is shown as a time alone.
  const bool hasDate = std::trunc(date) != 0;
  const bool hasTime = time->hour != 0 || time->minute != 0 || time->second != 0;
  if (hasDate && !hasTime) return widened(shortDateText(*time));
  if (!hasDate && hasTime) return widened(longTimeText(*time));
  // Both parts, and also neither (0.0), print date and time together.
  return widened(shortDateText(*time) + " " + longTimeText(*time));
}

// The numeric value of a plain (not by-reference) VARIANT.
HRESULT numberOf(const VARIANT& v, double& out) {
  switch (v.vt) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_I2: out = v.iVal; return S_OK;
    case VT_I4: out = v.lVal; return S_OK;
    case VT_R8: out = v.dblVal; return S_OK;
    case VT_DATE: out = v.date; return S_OK;
    // True reads as -1, the numeric value of VARIANT_TRUE.
    case VT_BOOL: out = v.boolVal != VARIANT_FALSE ? -1 : 0; return S_OK;
    case VT_BSTR: {
      const std::u16string_view text = bstrView(v.bstrVal);
      // A text is tried as a boolean word, then as a decimal number, then as a date, in that
      // order.
      if (equalIgnoringCase(text, "true")) { out = -1; return S_OK; }
      if (equalIgnoringCase(text, "false")) { out = 0; return S_OK; }
      if (const auto number = numberFromText(text)) { out = *number; return S_OK; }
      // A date text gives its DATE serial number, so it can be coerced to VT_R8 or VT_I4 as well.
      if (const auto date = dateFromText(text)) { out = *date; return S_OK; }
      return DISP_E_TYPEMISMATCH;
    }
    // VT_NULL, VT_ERROR, objects and every other type cannot become numbers.
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Rounds half to even, as Automation's conversions to whole numbers do.
template <class Integer>
HRESULT wholeNumber(double value, Integer& out) {
  // nearbyint follows the current rounding mode, to nearest-even by default: 2.5 gives 2, 3.5
  // gives 4.
  const double rounded = std::nearbyint(value);
  // Written as a negated range test so that NaN, which compares false, is an overflow too.
  if (!(rounded >= std::numeric_limits<Integer>::min() && rounded <= std::numeric_limits<Integer>::max())) {
    return DISP_E_OVERFLOW;
  }
  out = static_cast<Integer>(rounded);
  return S_OK;
}

HRESULT textOf(const VARIANT& v, std::u16string& out) {
  switch (v.vt) {
    case VT_EMPTY: out.clear(); return S_OK;
    case VT_I2: out = widened(std::to_string(v.iVal)); return S_OK;
    case VT_I4: out = widened(std::to_string(v.lVal)); return S_OK;
    case VT_R8: out = textOfDouble(v.dblVal); return S_OK;
    case VT_DATE: out = textOfDate(v.date); return S_OK;
    // "True" and "False" are what numberOf reads back, ignoring case.
    case VT_BOOL: out = v.boolVal != VARIANT_FALSE ? u"True" : u"False"; return S_OK;
    case VT_BSTR: out = bstrView(v.bstrVal); return S_OK;
    // VT_NULL, VT_ERROR and objects have no text form here.
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT dispatchOf(const VARIANT& v, IDispatch*& out) {
  switch (v.vt) {
    case VT_EMPTY: out = nullptr; return S_OK;
    case VT_DISPATCH:
      out = v.pdispVal;
      // The caller gets a reference of its own, released when the result is cleared.
      if (out != nullptr) out->AddRef();
      return S_OK;
    case VT_UNKNOWN:
      out = nullptr;
      if (v.punkVal == nullptr) return S_OK;
      // A successful QueryInterface already holds the reference that out carries.
      return failed(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&out)))
                 ? DISP_E_TYPEMISMATCH : S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// The coerced value of a plain VARIANT into a fresh one.
HRESULT coerce(const VARIANT& source, VARTYPE type, VARIANT& out) {
  // out starts empty, so a failed coercion leaves nothing for the caller to release.
  variantInit(out);
  HRESULT hr = S_OK;
  double number = 0;
  switch (type) {
    case VT_I2:
      if (succeeded(hr = numberOf(source, number))) hr = wholeNumber(number, out.iVal);
      break;
    case VT_I4:
      if (succeeded(hr = numberOf(source, number))) hr = wholeNumber(number, out.lVal);
      break;
    case VT_R8:
      if (succeeded(hr = numberOf(source, number))) out.dblVal = number;
      break;
    case VT_DATE:
      if (succeeded(hr = numberOf(source, number))) {
        // Outside the calendar range the coercion fails; the value stored below is ignored because
        // vt stays VT_EMPTY.
        if (!systemTimeFromDate(number)) hr = DISP_E_OVERFLOW;
        out.date = number;
      }
      break;
    case VT_BOOL:
      // Any nonzero number, 0.5 included, is true.
      if (succeeded(hr = numberOf(source, number))) out.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR: {
      std::u16string text;
      if (succeeded(hr = textOf(source, text))) {
        out.bstrVal = sysAllocString(text);
        // A null from the allocator is out of memory, and vt stays VT_EMPTY.
        if (out.bstrVal == nullptr) hr = E_OUTOFMEMORY;
      }
      break;
    }
    case VT_DISPATCH: hr = dispatchOf(source, out.pdispVal); break;
    default: hr = DISP_E_TYPEMISMATCH;
  }
  // vt is set only on success, so clearing a failed out releases nothing.
  if (succeeded(hr)) out.vt = type;
  return hr;
}

}  // namespace

void variantInit(VARIANT& v) {
  v.vt = VT_EMPTY;
  // record spans the whole value area, so both pointer-sized halves of the union are zeroed.
  v.wReserved1 = v.wReserved2 = v.wReserved3 = 0;
  v.record = {nullptr, nullptr};
}

HRESULT variantClear(VARIANT& v) {
  switch (v.vt) {
    // Other types own nothing; by-reference values belong to whoever passed them and are left
    // alone.
    case VT_BSTR: sysFreeString(v.bstrVal); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // VT_DISPATCH and VT_UNKNOWN share this path: pdispVal and punkVal share the same union
      // slot, and IDispatch derives from IUnknown.
      if (v.punkVal != nullptr) v.punkVal->Release();
      break;
    default: break;
  }
  variantInit(v);
  return S_OK;
}

HRESULT variantCopy(VARIANT& target, const VARIANT& source) {
  if (&target == &source) return S_OK;
  // The new BSTR or reference is made before target is cleared, so a failed allocation leaves
  // target as it was.
  VARIANT copy = source;
  // A null BSTR is copied as null.
  if (source.vt == VT_BSTR && source.bstrVal != nullptr) {
    copy.bstrVal = sysAllocString(bstrView(source.bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if ((source.vt == VT_DISPATCH || source.vt == VT_UNKNOWN) && source.punkVal != nullptr) {
    source.punkVal->AddRef();
  }
  variantClear(target);
  target = copy;
  return S_OK;
}

HRESULT variantChangeType(VARIANT& target, const VARIANT& source, VARTYPE type) {
  // The view is shallow, but coerce copies or references whatever it keeps, so the view needs no
  // clearing.
  const auto plain = readThrough(source);
  if (!plain) return DISP_E_TYPEMISMATCH;
  VARIANT result;
  // result is built apart from target, so target changes only on success and may even be the same
  // VARIANT as source.
  const HRESULT hr = coerce(*plain, type, result);
  if (failed(hr)) {
    variantClear(result);
    return hr;
  }
  variantClear(target);
  target = result;
  return S_OK;
}

bool isMissingArgument(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

Variant::Variant(const Variant& other) {
  variantInit(v_);
  // variantCopy fails only for lack of memory, reported as std::bad_alloc.
  if (failed(variantCopy(v_, other.v_))) throw std::bad_alloc();
}

// The moved-from Variant is left VT_EMPTY so its destructor releases nothing.
Variant::Variant(Variant&& other) noexcept : v_(other.v_) { variantInit(other.v_); }

// By value: the copy or move happens at the call, and the old value is cleared when other is
// destroyed.
Variant& Variant::operator=(Variant other) noexcept {
  std::swap(v_, other.v_);
  return *this;
}

// Any BSTR or reference passes to the caller, who must clear the returned VARIANT.
VARIANT Variant::detach() {
  const VARIANT value = v_;
  variantInit(v_);
  return value;
}

namespace {

// A Variant of the type whose value the fill stores.
template <class Fill>
Variant made(VARTYPE type, Fill fill) {
  Variant v;
  fill(v.get());
  v.get().vt = type;
  return v;
}

}  // namespace

Variant Variant::i2(std::int16_t value) {
  return made(VT_I2, [value](VARIANT& v) { v.iVal = value; });
}

Variant Variant::i4(std::int32_t value) {
  return made(VT_I4, [value](VARIANT& v) { v.lVal = value; });
}

Variant Variant::r8(double value) {
  return made(VT_R8, [value](VARIANT& v) { v.dblVal = value; });
}

Variant Variant::date(DATE value) {
  return made(VT_DATE, [value](VARIANT& v) { v.date = value; });
}

Variant Variant::boolean(bool value) {
  return made(VT_BOOL, [value](VARIANT& v) { v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; });
}

Variant Variant::text(std::u16string_view value) {
  Variant v;
  v.v_.bstrVal = sysAllocString(value);
  // vt is set only after the allocation succeeds, so the throwing path destroys a VT_EMPTY
  // Variant.
  if (v.v_.bstrVal == nullptr) throw std::bad_alloc();
  v.v_.vt = VT_BSTR;
  return v;
}

Variant Variant::dispatch(IDispatch* value) {
  // The reference taken here is released by the Variant's destructor.
  if (value != nullptr) value->AddRef();
  return made(VT_DISPATCH, [value](VARIANT& v) { v.pdispVal = value; });
}

Variant Variant::missing() {
  return made(VT_ERROR, [](VARIANT& v) { v.scode = DISP_E_PARAMNOTFOUND; });
}

Variant Variant::reference(VARTYPE type, void* place) {
  // The place is borrowed: clearing a by-reference Variant leaves it alone.
  return made(static_cast<VARTYPE>(type | VT_BYREF), [place](VARIANT& v) { v.byref = place; });
}

Variant Variant::coerced(VARTYPE type) const {
  Variant result;
  // result is a fresh Variant, so nothing needs restoring when the change fails.
  const HRESULT hr = variantChangeType(result.v_, v_, type);
  if (failed(hr)) throw EOleSysError(errorText(hr), hr);
  return result;
}

// Each accessor coerces into a temporary Variant and reads one field from it.
std::int16_t Variant::toI2() const { return coerced(VT_I2).v_.iVal; }
std::int32_t Variant::toI4() const { return coerced(VT_I4).v_.lVal; }
double Variant::toR8() const { return coerced(VT_R8).v_.dblVal; }
DATE Variant::toDate() const { return coerced(VT_DATE).v_.date; }
bool Variant::toBool() const { return coerced(VT_BOOL).v_.boolVal != VARIANT_FALSE; }
// The BSTR is copied into a std::u16string before the temporary frees it.
std::u16string Variant::toText() const { return std::u16string(bstrView(coerced(VT_BSTR).v_.bstrVal)); }

ComPtr<IDispatch> Variant::toDispatch() const {
  Variant held = coerced(VT_DISPATCH);
  // The pointer is taken out of held so its destructor does not release the reference the ComPtr
  // now owns.
  return ComPtr<IDispatch>::adopt(std::exchange(held.v_.pdispVal, nullptr));
}

}  // namespace platform::com
