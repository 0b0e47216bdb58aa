#pragma once
// How a list database groups and sorts its song record numbers: the names of
// its groups, whether the file is one group or one group per run (collection
// lists), and the song record field kinds that form the levels of its trees.
#include <cstdint>
#include <string>
#include <vector>

enum class TListMode : std::uint8_t {
  kSingleGroup = 0,   // the whole file is one group
  kGroupPerRun = 1,   // one group per run of equal node numbers (collections)
};

struct TGrpMethod {
  std::vector<std::string> groupNames;  // the names given to groups 0, 1, ...
  TListMode listMode = TListMode::kSingleGroup;
  // Song record field kinds from the top level down (3 title, 4 album,
  // 5 artist, 6 genre, 7 track number, 8 year); at most five.
  std::vector<std::uint8_t> keyFields;
  std::uint8_t primaryKey = 3;  // the field kind that forms the top level
  std::uint16_t idLimit = 0;    // the player's song limit
};

// The lists the database manager keeps, one grouping each.
enum class TListKind { kSongs, kArtist, kAlbum, kMyCol, kGenre, kYear, kDvr, kSearchResult };

// The grouping of one list. A collection list (kMyCol) takes its group names
// from the collection list file, in its order.
TGrpMethod MakeGrpMethod(TListKind kind, std::uint16_t idLimit,
                         std::vector<std::string> collectionNames = {});
