#pragma once
// An interface pointer that holds one reference: AddRef when it is copied,
// Release when it lets go.
#include <utility>

#include "platform/com/Unknown.h"

namespace platform::com {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Shares the pointer: takes a reference of its own.
  explicit ComPtr(T* pointer) : pointer_(pointer) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  // Takes over a reference that the caller already holds (an out parameter's).
  static ComPtr adopt(T* pointer) {
    ComPtr held;
    held.pointer_ = pointer;
    return held;
  }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { reset(); }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  void reset() {
    if (pointer_ != nullptr) std::exchange(pointer_, nullptr)->Release();
  }
  // Lets go of the pointer and gives the place an out parameter fills.
  void** put() {
    reset();
    return reinterpret_cast<void**>(&pointer_);
  }
  // Hands the reference to the caller.
  T* detach() { return std::exchange(pointer_, nullptr); }

  // QueryInterface: empty when the object lacks the interface.
  template <class U>
  ComPtr<U> query(const IID& iid) const {
    void* raw = nullptr;
    if (pointer_ == nullptr || failed(pointer_->QueryInterface(iid, &raw)) || raw == nullptr) return {};
    return ComPtr<U>::adopt(static_cast<U*>(raw));
  }

 private:
  T* pointer_ = nullptr;
};

}  // namespace platform::com
