#pragma once
// An open file by Windows path with access and share mode (CreateFileA).
// kShareNone takes an exclusive flock and any sharing a shared one (both
// without waiting), so a conflicting open fails with the sharing-violation
// code in this process and in others; the lock comes before any truncation.
// Read-only files refuse write access whatever the process's privileges.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/WinError.h"

namespace platform {

enum FileAccess : unsigned { kAccessRead = 1, kAccessWrite = 2, kAccessReadWrite = 3 };
enum FileShare : unsigned { kShareNone = 0, kShareRead = 1, kShareWrite = 2, kShareReadWrite = 3 };
enum class Disposition { CreateNew, CreateAlways, OpenExisting, OpenAlways, TruncateExisting };

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens or creates; on failure the file is closed and error() tells why
  // (also set as lastError()).
  static File open(const std::string& winPath, unsigned access, unsigned share,
                   Disposition disposition);

  bool isOpen() const { return fd_ >= 0; }
  ErrorCode error() const { return error_; }
  const std::string& hostPath() const { return hostPath_; }

  // Reads up to size bytes; the count read, nothing on an I/O error.
  std::optional<std::size_t> read(void* buffer, std::size_t size);
  // Writes; the count written (short on a full disk), nothing on an I/O error.
  std::optional<std::size_t> write(const void* buffer, std::size_t size);
  bool seek(std::uint64_t position);
  std::optional<std::uint64_t> position() const;
  std::optional<std::uint64_t> size() const;
  // SetEndOfFile at the current position.
  bool truncateHere();
  // Reads the whole file from the start; nothing on an I/O error.
  std::optional<std::string> readAll();
  void close();

 private:
  int fd_ = -1;
  ErrorCode error_ = kErrorSuccess;
  std::string hostPath_;
};

}  // namespace platform
