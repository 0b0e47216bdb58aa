#pragma once
// The play-list holder: room for 5000 play-list objects and a name. The
// library makes one when it is attached and frees it when detached.
#include <array>
#include <memory>
#include <string>

class TPl_File {
 public:
  static constexpr int kCapacity = 5000;

  TPl_File() = default;
  virtual ~TPl_File() = default;
  TPl_File(const TPl_File&) = delete;
  TPl_File& operator=(const TPl_File&) = delete;

  int Capacity() const { return kCapacity; }
  int Used() const { return used_; }

 private:
  // Slots from Used on are empty; freeing the holder frees what the others hold.
  std::array<std::unique_ptr<TPl_File>, kCapacity> items_{};
  int used_ = 0;
  std::string name_;
};
