/*
 * Maps each list kind to its grouping. A keyed list is one group named after the list, with key
 * fields from the top level down and its first field as the primary key. A collection list is one
 * group per run, named from the collection list file. Search results, and any kind not listed,
 * form one group with no key fields.
 */
#include "player/db/GrpMethod.h"

#include <utility>

namespace {

// Song record field kinds.
constexpr std::uint8_t kTitle = 3;
constexpr std::uint8_t kAlbum = 4;
constexpr std::uint8_t kArtist = 5;
constexpr std::uint8_t kGenre = 6;
constexpr std::uint8_t kTrack = 7;
constexpr std::uint8_t kYear = 8;

// keyFields must not be empty, because front() reads the primary key from it.
TGrpMethod Keyed(std::string name, std::vector<std::uint8_t> keyFields, std::uint16_t idLimit) {
  TGrpMethod method;
  method.groupNames = {std::move(name)};
  method.primaryKey = keyFields.front();
  method.keyFields = std::move(keyFields);
  method.idLimit = idLimit;
  return method;
}

}  // namespace

TGrpMethod MakeGrpMethod(TListKind kind, std::uint16_t idLimit,
                         std::vector<std::string> collectionNames) {
  switch (kind) {
    case TListKind::kSongs:
      return Keyed("SONGS", {kTitle}, idLimit);
    case TListKind::kArtist:
      return Keyed("ARTIST", {kArtist, kAlbum, kTrack, kTitle}, idLimit);
    case TListKind::kAlbum:
      return Keyed("ALBUM", {kAlbum, kTrack, kTitle}, idLimit);
    case TListKind::kGenre:
      return Keyed("GENRE", {kGenre, kArtist, kAlbum, kTrack, kTitle}, idLimit);
    case TListKind::kYear:
      return Keyed("YEAR", {kYear, kAlbum, kTrack, kTitle}, idLimit);
    case TListKind::kDvr:
      return Keyed("DVR", {kAlbum, kTrack, kTitle}, idLimit);
    case TListKind::kMyCol:
      // There are no key fields here, so the primary key is left at title.
      return TGrpMethod{std::move(collectionNames), TListMode::kGroupPerRun, {}, kTitle, idLimit};
    case TListKind::kSearchResult:
      break;
  }
  return TGrpMethod{{"Search result"}, TListMode::kSingleGroup, {}, kTitle, idLimit};
}
