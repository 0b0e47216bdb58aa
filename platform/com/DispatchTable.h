#pragma once
// IDispatch by table: each member of an object is a row (its name, DISPID,
// the kinds of call it answers, its parameters, the function that runs it),
// and GetIDsOfNames and Invoke follow the rows.
// - Names compare ignoring case; named arguments are refused.
// - Arguments come last one first and are handed to the row in declared
//   order, each coerced to its declared type. A by-reference parameter works
//   on the caller's own variable when the caller passed one of that type
//   (VT_BYREF, or VT_BYREF|VT_VARIANT holding it), on a coerced copy otherwise.
// - A missing optional argument (left off the end, or VT_ERROR with
//   DISP_E_PARAMNOTFOUND) reads as the type's zero; more arguments than
//   declared, or fewer than required, is DISP_E_BADPARAMCOUNT.
// - A row that raises fails the call with DISP_E_EXCEPTION: EOleSysError's
//   code and text go into the EXCEPINFO, any other error as E_FAIL.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/ServerModule.h"

namespace platform::com {

struct DispatchParam {
  VARTYPE type = VT_EMPTY;
  bool byRef = false;
  bool optional = false;
};

// The arguments of one call, in declared order.
class DispatchArguments {
 public:
  explicit DispatchArguments(std::size_t count) : copies_(count), places_(count, nullptr) {}

  std::size_t size() const { return places_.size(); }
  bool isMissing(std::size_t index) const { return places_.at(index) == nullptr; }
  // The argument as its declared type: the caller's variable or the coerced
  // copy; nullptr when it was left out.
  std::int16_t* i2(std::size_t index) { return static_cast<std::int16_t*>(places_.at(index)); }
  std::int32_t* i4(std::size_t index) { return static_cast<std::int32_t*>(places_.at(index)); }
  double* r8(std::size_t index) { return static_cast<double*>(places_.at(index)); }
  DATE* date(std::size_t index) { return static_cast<DATE*>(places_.at(index)); }
  BSTR* bstr(std::size_t index) { return static_cast<BSTR*>(places_.at(index)); }
  VARIANT_BOOL* boolean(std::size_t index) { return static_cast<VARIANT_BOOL*>(places_.at(index)); }
  IDispatch** dispatch(std::size_t index) { return static_cast<IDispatch**>(places_.at(index)); }
  // A String argument's text; empty when it was left out.
  std::u16string text(std::size_t index) {
    return isMissing(index) ? std::u16string() : std::u16string(bstrView(*bstr(index)));
  }

 private:
  friend HRESULT invokeRow(const std::vector<DispatchParam>&, DISPPARAMS*, VARIANT*, EXCEPINFO*, std::uint32_t*,
                           const std::function<Variant(DispatchArguments&)>&);
  std::vector<Variant> copies_;
  std::vector<void*> places_;
};

// True when two member names are the same, ignoring case.
bool sameMemberName(std::u16string_view a, std::u16string_view b);
// GetIDsOfNames: names[0] through the lookup; parameter names are not known.
HRESULT idsOfNames(char16_t** names, std::uint32_t count, DISPID* ids,
                   const std::function<DISPID(std::u16string_view)>& lookup);
// Invoke of one row once its member is found: the arguments prepared, the row run, the result stored.
HRESULT invokeRow(const std::vector<DispatchParam>& declared, DISPPARAMS* params, VARIANT* result,
                  EXCEPINFO* exception, std::uint32_t* argumentError,
                  const std::function<Variant(DispatchArguments&)>& run);

template <class Object>
class DispatchTable {
 public:
  struct Member {
    std::u16string_view name;
    DISPID id;
    std::uint16_t flags;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET
    std::vector<DispatchParam> params;
    Variant (*run)(Object& self, DispatchArguments& args);
  };

  explicit DispatchTable(std::vector<Member> members) : members_(std::move(members)) {}

  HRESULT getIDsOfNames(char16_t** names, std::uint32_t count, DISPID* ids) const {
    return idsOfNames(names, count, ids, [this](std::u16string_view name) {
      for (const Member& member : members_) {
        if (sameMemberName(member.name, name)) return member.id;
      }
      return DISPID_UNKNOWN;
    });
  }

  HRESULT invoke(Object& self, DISPID id, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, std::uint32_t* argumentError) const {
    for (const Member& member : members_) {
      if (member.id != id) continue;
      if ((member.flags & flags) == 0) break;
      return invokeRow(member.params, params, result, exception, argumentError,
                       [&](DispatchArguments& args) { return member.run(self, args); });
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::vector<Member> members_;
};

// IUnknown and IDispatch of a dispatch-only object whose members are the
// rows of Derived::dispatchTable(). It starts with one reference, deletes
// itself at the last Release and counts as one of its module's objects.
template <class Derived>
class DispatchObject : public IDispatch {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IDispatch) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }
  HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(const IID&, char16_t** names, std::uint32_t count, LCID, DISPID* ids) override {
    return Derived::dispatchTable().getIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID member, const IID& iid, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, std::uint32_t* argumentError) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return Derived::dispatchTable().invoke(static_cast<Derived&>(*this), member, flags, params, result, exception,
                                           argumentError);
  }

 protected:
  DispatchObject() = default;
  ~DispatchObject() = default;

 private:
  std::atomic<std::uint32_t> references_{1};
  ServerObject counted_;
};

// A new object of a DispatchObject class, as a VARIANT holding its one reference.
template <class Object, class... Args>
Variant newDispatchObject(Args&&... args) {
  Object* made = new Object(std::forward<Args>(args)...);
  Variant held = Variant::dispatch(made);
  made->Release();
  return held;
}

}  // namespace platform::com
