// Loads arbitrary bytes as a list database image with each grouping, over a
// small song database. A loaded image must write back to an image that loads
// again to the same bytes; after a few edits, to one that loads again with
// the same ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Drives.h"
#include "player/files/CheckedFileHeader.h"
#include "player/files/ZqUtil.h"
#include "player/db/GrpMethod.h"
#include "player/db/ZqGDb.h"
#include "player/db/ZqLDB.h"

namespace {

constexpr std::uint16_t kIdLimit = 64;
constexpr TListKind kKinds[] = {TListKind::kSongs, TListKind::kArtist, TListKind::kAlbum,
                                TListKind::kMyCol, TListKind::kGenre,  TListKind::kYear,
                                TListKind::kDvr,   TListKind::kSearchResult};

// A folder of its own for the run's song database, removed at the end.
struct ScratchFolder {
  ScratchFolder() { std::filesystem::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("lumivox-listdb-fuzz-" + std::to_string(std::random_device()()));
};

// A song database with texts that group and sort in interesting ways (case,
// equal keys, non-letters, bytes above 127).
const TZqGDb& Songs() {
  static const ScratchFolder folder;
  static const std::unique_ptr<TZqGDb> songs = [] {
    const std::string root = platform::toWindowsPath(folder.path.string()).value() + "\\";
    auto db = std::make_unique<TZqGDb>(root, root + "ZQ.GDD", kIdLimit, kGdbAllKinds, kGdbDefaultDirLayer);
    const char* texts[] = {"apple", "Apple", "banana", "(live)", "\xE9t\xE9", "", "Zed", "zed"};
    for (int i = 0; i < 24; ++i) {
      TGdbRecStrings record;
      record.Field(kGdbFolder) = "\\";
      record.Field(kGdbFileName) = "S" + std::to_string(i) + ".MP3";
      for (int kind = kGdbTitle; kind <= kGdbYear; ++kind) record.Field(kind) = texts[(i * kind) % 8];
      db->AddRecord(record);
    }
    return db;
  }();
  return *songs;
}

// The image under test. With the raw bit in the first byte, the rest of the
// input is the whole file. Otherwise the input holds only the id count (u16)
// and the bytes after the header, and the header is made around them with a
// right body sum, so that short inputs reach the table and the trees.
constexpr std::uint8_t kRawImage = 0x08;

std::string MakeImage(const std::uint8_t* data, std::size_t size) {
  if ((data[0] & kRawImage) != 0 || size < 3) {
    return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  std::string image(checked_header::kSize, '\0');
  image.append(reinterpret_cast<const char*>(data + 3), size - 3);
  auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
  bytes[checked_header::kCount] = data[1];
  bytes[checked_header::kCount + 1] = data[2];
  WriteU16(bytes + checked_header::kBodySum,
           ByteSum16(bytes + checked_header::kSize, image.size() - checked_header::kSize));
  return image;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<int> AllIds(const TZqLDB& list) {
  std::vector<int> ids;
  for (int g = 0; g < list.GetGroupCount(); ++g) {
    for (int i = 0; i < list.GetGroup(g)->GetIdCount(); ++i) ids.push_back(list.GetId(g, i));
  }
  return ids;
}

// The list's image loads as a valid list with the same ids; a freshly loaded
// list's image also gives the same bytes again.
void CheckRoundTrip(const TGrpMethod& method, const TZqLDB& list, bool sameBytes) {
  const std::string image = list.MakeImage();
  TZqLDB again(&Songs(), method, "", false);
  Check(again.LoadImage(image));
  Check(AllIds(again) == AllIds(list));
  Check(!sameBytes || again.MakeImage() == image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const TGrpMethod method = MakeGrpMethod(kKinds[data[0] % 8], kIdLimit, {"Fm", "Rec", "Mine"});
  TZqLDB list(&Songs(), method, "", false);
  if (!list.LoadImage(MakeImage(data, size))) {
    Check(list.GetGroupCount() == 0 && list.GetIdCount() == 0);
    return 0;
  }
  // A list without groups (an empty image) comes back with its named group.
  CheckRoundTrip(method, list, list.GetGroupCount() > 0);

  const auto id = static_cast<std::uint16_t>(data[0] % 32);
  for (int g = 0; g < list.GetGroupCount(); ++g) list.AddIdToGroup(g, id);
  list.RemoveIdFromAll(static_cast<std::uint16_t>(id / 2));
  list.RenumberAfterDelete(static_cast<std::uint16_t>(id / 2));
  list.RemoveEmptySubLists();
  CheckRoundTrip(method, list, false);
  return 0;
}
