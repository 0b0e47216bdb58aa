#include "OggPages.h"

#include <cstring>

namespace {

// The first read takes the first pages of a usual file (identification,
// then comments and setup) and little more, for a reader that wants only
// those; later reads copy the rest of the file in larger blocks.
constexpr std::size_t kFirstReadBlock = 4 * 1024;
constexpr std::size_t kReadBlock = 64 * 1024;
// Ogg page header: the page sequence number's offset.
constexpr std::size_t kPageSequence = 18;

}  // namespace

OggPageReader::OggPageReader(platform::File& file) : file_(file) { ogg_sync_init(&sync_); }

OggPageReader::~OggPageReader() { ogg_sync_clear(&sync_); }

bool OggPageReader::fill() {
  const std::size_t block = consumed_ == 0 && sync_.fill == 0 ? kFirstReadBlock : kReadBlock;
  char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(block));
  if (buffer == nullptr) return false;
  const auto got = file_.read(buffer, block);
  if (!got) return false;
  if (*got == 0) atEnd_ = true;
  return ogg_sync_wrote(&sync_, static_cast<long>(*got)) == 0;
}

OggPageReader::Next OggPageReader::next(ogg_page& page, std::string_view& junk) {
  for (;;) {
    const char* start = reinterpret_cast<const char*>(sync_.data) + sync_.returned;
    const long result = ogg_sync_pageseek(&sync_, &page);
    if (result > 0) {
      consumed_ += static_cast<std::uint64_t>(result);
      return Next::Page;
    }
    if (result < 0) {
      junk = std::string_view(start, static_cast<std::size_t>(-result));
      consumed_ += junk.size();
      return Next::Junk;
    }
    if (atEnd_) {
      const long left = sync_.fill - sync_.returned;
      if (left == 0) return Next::End;
      junk = std::string_view(start, static_cast<std::size_t>(left));
      sync_.returned = sync_.fill;
      consumed_ += junk.size();
      return Next::Junk;
    }
    if (!fill()) return Next::Error;
  }
}

bool OggPageWriter::write(std::string_view bytes) {
  const auto written = file_.write(bytes.data(), bytes.size());
  return written && *written == bytes.size();
}

bool OggPageWriter::write(const ogg_page& page) {
  return write(std::string_view(reinterpret_cast<const char*>(page.header), page.header_len)) &&
         write(std::string_view(reinterpret_cast<const char*>(page.body), page.body_len));
}

void RenumberOggPage(ogg_page& page, long sequence) {
  const auto value = static_cast<std::uint32_t>(sequence);
  for (std::size_t i = 0; i < 4; ++i) page.header[kPageSequence + i] = static_cast<unsigned char>(value >> (8 * i));
  ogg_page_checksum_set(&page);
}
