#pragma once
// Ogg pages read from a file and written to another one, with the bytes
// between pages (damage, foreign data) handed over as they are.
#include <ogg/ogg.h>

#include <cstdint>
#include <string_view>

#include "platform/File.h"

// Reads the pages of a file in order.
class OggPageReader {
 public:
  explicit OggPageReader(platform::File& file);
  ~OggPageReader();
  OggPageReader(const OggPageReader&) = delete;
  OggPageReader& operator=(const OggPageReader&) = delete;

  enum class Next { Page, Junk, End, Error };
  // The next page (valid until the next call), or the next run of bytes that
  // are no page (junk: a damaged page, trailing data, an unfinished page at
  // the end), or the end of the file, or a read error.
  Next next(ogg_page& page, std::string_view& junk);
  // Bytes consumed so far.
  std::uint64_t consumed() const { return consumed_; }

 private:
  bool fill();

  platform::File& file_;
  ogg_sync_state sync_{};
  bool atEnd_ = false;
  std::uint64_t consumed_ = 0;
};

// Writes whole pages and raw bytes to a file.
class OggPageWriter {
 public:
  explicit OggPageWriter(platform::File& file) : file_(file) {}
  bool write(const ogg_page& page);
  bool write(std::string_view bytes);

 private:
  platform::File& file_;
};

// Gives the page a new sequence number and a checksum to match.
void RenumberOggPage(ogg_page& page, long sequence);
