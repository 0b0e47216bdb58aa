#pragma once
// VARIANT, the typed value of Automation calls: 24 bytes, the type tag at
// offset 0 and the value at offset 8 (a pointer to it with VT_BYREF). A
// VARIANT owns its BSTR and holds a reference on its object; by-reference
// values belong to whoever passed them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Date.h"
#include "platform/com/HResult.h"

namespace platform::com {

struct IUnknown;
struct IDispatch;

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_DATE = 7;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_BYREF = 0x4000;

struct VARIANT {
  VARTYPE vt;
  std::uint16_t wReserved1;
  std::uint16_t wReserved2;
  std::uint16_t wReserved3;
  union {
    std::int16_t iVal;
    std::int32_t lVal;
    double dblVal;
    DATE date;
    BSTR bstrVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    std::int16_t* piVal;
    std::int32_t* plVal;
    double* pdblVal;
    DATE* pdate;
    BSTR* pbstrVal;
    VARIANT_BOOL* pboolVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    void* byref;
    struct {
      void* pvRecord;
      void* pRecInfo;
    } record;
  };
};

static_assert(sizeof(VARIANT) == 24);
static_assert(offsetof(VARIANT, lVal) == 8);

// VariantInit: VT_EMPTY.
void variantInit(VARIANT& v);
// VariantClear: frees the BSTR, releases the object, leaves VT_EMPTY.
HRESULT variantClear(VARIANT& v);
// VariantCopy: target := a copy of source (its own BSTR, its own reference).
HRESULT variantCopy(VARIANT& target, const VARIANT& source);
// VariantChangeType: target := source coerced to type (VT_I2, VT_I4, VT_R8,
// VT_DATE, VT_BSTR, VT_BOOL or VT_DISPATCH); a by-reference source is read
// through. Numbers round half to even and fail with DISP_E_OVERFLOW out of
// range; texts read and write numbers in decimal, booleans as "True" and
// "False", dates as "yyyy/MM/dd HH:mm:ss" (or "yyyy-MM-dd ..."). Anything
// else is DISP_E_TYPEMISMATCH, and target is left as it was.
HRESULT variantChangeType(VARIANT& target, const VARIANT& source, VARTYPE type);

// The value a missing optional argument carries: VT_ERROR, DISP_E_PARAMNOTFOUND.
bool isMissingArgument(const VARIANT& v);

// A VARIANT held by the C++ code that made it, cleared with it.
class Variant {
 public:
  Variant() { variantInit(v_); }
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(Variant other) noexcept;
  ~Variant() { variantClear(v_); }

  static Variant i2(std::int16_t value);
  static Variant i4(std::int32_t value);
  static Variant r8(double value);
  static Variant date(DATE value);
  static Variant boolean(bool value);
  static Variant text(std::u16string_view value);
  // Holds a reference of its own on the object (none for null).
  static Variant dispatch(IDispatch* value);
  static Variant missing();
  // A by-reference argument: the callee reads and writes the caller's variable.
  static Variant reference(VARTYPE type, void* place);

  VARIANT& get() { return v_; }
  // Hands the value over (an out parameter's); this one is left empty.
  VARIANT detach();
  const VARIANT& get() const { return v_; }
  VARTYPE type() const { return v_.vt; }

  // The value coerced as variantChangeType does; raise EOleSysError when it cannot be.
  std::int16_t toI2() const;
  std::int32_t toI4() const;
  double toR8() const;
  DATE toDate() const;
  bool toBool() const;
  std::u16string toText() const;
  // The object (empty for a null one).
  ComPtr<IDispatch> toDispatch() const;

 private:
  Variant coerced(VARTYPE type) const;
  VARIANT v_;
};

}  // namespace platform::com
