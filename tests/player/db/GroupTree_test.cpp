/*
 * Exercises TIdGroup, the tree that files song record numbers into nested nodes by a grouping
 * method's key fields. Each test builds a group over songs added to the fixture's database, then
 * reads it back through level-and-path queries. A path holds one child index per level, so a query
 * at level n takes a path of n+1 entries. The tests pin down where AddId files a new song, how the
 * tree keeps the order it was built in, and what out-of-range queries return. They also cover how
 * removal, emptied nodes and renumbering behave.
 */
#include "player/db/GroupTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/db/GrpMethod.h"
#include "player/db/IdGroup.h"
#include "tests/player/db/SongListFixture.h"

namespace {

using Path = std::vector<std::uint16_t>;

class GroupTreeTest : public SongListFixture {
 protected:
  // Every group takes its name, primary key and key fields from the first group of a method made
  // for the given kind, so only the kind and the ids differ between tests.
  std::unique_ptr<TIdGroup> MakeGroup(TListKind kind, const std::vector<std::uint16_t>& ids) {
    const TGrpMethod method = MakeGrpMethod(kind, 5000, {"Mine"});
    return std::make_unique<TIdGroup>(
        songs.get(), TGroupInfo{method.groupNames.at(0), ids, method.primaryKey, method.keyFields});
  }

  // Both helpers add a song and return its record number; ByArtist fixes the title to "t", so
  // placement among songs depends on the artist.
  std::uint16_t Title(const std::string& title) { return AddSong({.title = title}); }
  std::uint16_t ByArtist(const std::string& artist) {
    return AddSong({.title = "t", .artist = artist});
  }

  // Flattens the group into its ids in stored order, which the tests read as tree order: the ids
  // of node 0, then node 1, and so on.
  static std::vector<int> Ids(const TIdGroup& group) {
    std::vector<int> ids;
    for (int i = 0; i < group.GetIdCount(); ++i) ids.push_back(group.GetId(i));
    return ids;
  }
  // Names of the top-level nodes; a node shows the key of its first song, so filing a song at a
  // node's front renames the node.
  static std::vector<std::string> TopNames(const TIdGroup& group) {
    std::vector<std::string> names;
    for (std::uint16_t i = 0; i < group.GetNodeCount(0, Path{}); ++i) {
      names.push_back(group.GetNodeName(0, Path{i}));
    }
    return names;
  }
};

// apple and Avocado share a node because the initial's case is ignored; the nodes keep the given
// order instead of being sorted, so "(live)" stays last.
TEST_F(GroupTreeTest, SongsAreCutByInitialClassWithoutSorting) {
  const auto apple = Title("apple"), avocado = Title("Avocado"), banana = Title("banana"),
             live = Title("(live)");
  const auto group = MakeGroup(TListKind::kSongs, {apple, avocado, banana, live});

  EXPECT_EQ(group->GetSubLevelCount(), 1);
  EXPECT_EQ(TopNames(*group), (std::vector<std::string>{"apple", "banana", "(live)"}));
  EXPECT_EQ(group->GetIdCountAt(0, Path{0}), 2);
  EXPECT_EQ(group->GetIdCountAt(0, Path{1}), 1);
  EXPECT_EQ(group->GetIdCountAt(0, Path{2}), 1);
  EXPECT_EQ(Ids(*group), (std::vector<int>{apple, avocado, banana, live}));
}

TEST_F(GroupTreeTest, NewSongPrecedesEqualAndGreaterTitlesInItsClass) {
  const auto apple = Title("apple"), avocado = Title("Avocado"), banana = Title("banana"),
             live = Title("(live)");
  const auto group = MakeGroup(TListKind::kSongs, {apple, avocado, banana, live});

  const auto ant = Title("ant");
  // ant sorts before apple, so it goes to the front of node 0 and renames the node; APPLE equals
  // apple ignoring case and still goes in front of it.
  EXPECT_EQ(group->AddId(ant), 0);
  const auto apple2 = Title("APPLE");
  EXPECT_EQ(group->AddId(apple2), 0);
  EXPECT_EQ(Ids(*group), (std::vector<int>{ant, apple2, apple, avocado, banana, live}));

  // A class without a node gets a new one before the first greater class;
  // the unsorted class 0 node built from the file stays where it was.
  const auto cherry = Title("cherry");
  // Class c has no node and no greater class follows it, so cherry's new node takes index 3 after
  // "(live)".
  EXPECT_EQ(group->AddId(cherry), 3);
  EXPECT_EQ(TopNames(*group), (std::vector<std::string>{"ant", "banana", "(live)", "cherry"}));
  const auto year1984 = Title("1984");
  EXPECT_EQ(group->AddId(year1984), 0);
}

// Leaves another program wrote may be out of order, and a song's title may
// change after its leaf was last filed into: either way a new song still
// goes before the first title that is not less than its own.
TEST_F(GroupTreeTest, NewSongGoesBeforeTheFirstGreaterTitleOfALeafOutOfOrder) {
  // The leaf keeps the given order Aa, Ad, Ab, Ae; Ac goes before Ad, the first title not less
  // than its own, rather than into a fully sorted spot.
  const auto aa = Title("Aa"), ad = Title("Ad"), ab = Title("Ab"), ae = Title("Ae");
  const auto fromFile = MakeGroup(TListKind::kSongs, {aa, ad, ab, ae});
  const auto ac = Title("Ac");
  fromFile->AddId(ac);
  EXPECT_EQ(Ids(*fromFile), (std::vector<int>{aa, ac, ad, ab, ae}));

  const auto ba = Title("Ba"), bb = Title("Bb"), bc = Title("Bc");
  const auto renamed = MakeGroup(TListKind::kSongs, {ba, bb});
  renamed->AddId(bc);
  ASSERT_EQ(Ids(*renamed), (std::vector<int>{ba, bb, bc}));
  // After Ba is retitled Bz the leaf reads Bz, Bb, Bc; Bb2 goes before Bz, the first title not
  // less than Bb2, although Bb2 sorts after Bb.
  ASSERT_TRUE(songs->SetField(kGdbTitle, ba, "Bz"));
  const auto bb2 = Title("Bb2");
  renamed->AddId(bb2);
  EXPECT_EQ(Ids(*renamed), (std::vector<int>{bb2, ba, bb, bc}));
}

// The same for the nodes of a level: a new song joins the first node of its
// artist, also among nodes out of order.
TEST_F(GroupTreeTest, NewSongJoinsItsArtistAmongNodesOutOfOrder) {
  const auto carl = ByArtist("Carl"), alan = ByArtist("Alan"), bob = ByArtist("Bob");
  const auto fromFile = MakeGroup(TListKind::kArtist, {carl, alan, bob});
  // alan matches the Alan node ignoring case and lands at its front, so the node now shows the new
  // song's spelling.
  EXPECT_EQ(fromFile->AddId(ByArtist("alan")), 1);
  EXPECT_EQ(TopNames(*fromFile), (std::vector<std::string>{"Carl", "alan", "Bob"}));

  const auto renamed = MakeGroup(TListKind::kArtist, {alan, bob});
  const auto cid = ByArtist("Carl");
  ASSERT_EQ(renamed->AddId(cid), 2);
  // Filed after Bob's first song, it leaves the node's name as it was.
  ASSERT_EQ(renamed->AddId(AddSong({.title = "t", .artist = "Bob", .album = "Zed"})), 1);
  // Node 2's only earlier song becomes Aaron, so the node is named Aaron and a new Aaron song
  // joins it rather than taking a sorted place before Alan.
  ASSERT_TRUE(songs->SetField(kGdbArtist, cid, "Aaron"));
  EXPECT_EQ(renamed->AddId(ByArtist("Aaron")), 2);
  EXPECT_EQ(TopNames(*renamed), (std::vector<std::string>{"Alan", "Bob", "Aaron"}));
}

TEST_F(GroupTreeTest, NewArtistGetsAPlaceByNameAndEveryLevelBelow) {
  const auto bob = ByArtist("Bob"), dave = ByArtist("dave");
  const auto group = MakeGroup(TListKind::kArtist, {bob, dave});

  const auto carl = ByArtist("Carl");
  // Carl falls between Bob and dave ignoring case, so its new node takes index 1 and gets a full
  // chain of album, track and leaf nodes below it.
  EXPECT_EQ(group->AddId(carl), 1);
  EXPECT_EQ(TopNames(*group), (std::vector<std::string>{"Bob", "Carl", "dave"}));
  EXPECT_EQ(group->GetChildCount(0, Path{1}), 1);           // album
  EXPECT_EQ(group->GetNodeName(1, Path{1, 0}), "Album");
  EXPECT_EQ(group->GetChildCount(1, Path{1, 0}), 1);        // track number
  EXPECT_EQ(group->GetChildCount(2, Path{1, 0, 0}), 1);     // leaf
  EXPECT_TRUE(group->FindNode(3, Path{1, 0, 0, 0})->IsLeaf());
  EXPECT_EQ(group->GetIdAt(3, Path{1, 0, 0, 0}, 0), carl);
  EXPECT_EQ(group->GetChildCount(4, Path{1, 0, 0, 0, 0}), -1);  // below the deepest level
}

TEST_F(GroupTreeTest, LevelsFollowTheKeyFields) {
  struct Shape {
    TListKind kind;
    int subLevels;
    int leafLevel;
  };
  const Shape shapes[] = {
      {TListKind::kSongs, 1, 0}, {TListKind::kArtist, 4, 3}, {TListKind::kAlbum, 3, 2},
      {TListKind::kGenre, 5, 4}, {TListKind::kYear, 4, 3},   {TListKind::kDvr, 3, 2},
      {TListKind::kMyCol, 0, 0}, {TListKind::kSearchResult, 0, 0},
  };
  const std::vector<std::uint16_t> ids = {Title("one"), Title("two")};
  // Six zeros cover the deepest path used: the genre leaf at level 4 needs a path of five entries.
  const Path zeros(6, 0);
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(static_cast<int>(shape.kind));
    const auto group = MakeGroup(shape.kind, ids);
    EXPECT_EQ(group->GetSubLevelCount(), shape.subLevels);
    for (int level = 0; level < shape.leafLevel; ++level) {
      ASSERT_NE(group->FindNode(level, zeros), nullptr);
      EXPECT_FALSE(group->FindNode(level, zeros)->IsLeaf());
    }
    ASSERT_NE(group->FindNode(shape.leafLevel, zeros), nullptr);
    EXPECT_TRUE(group->FindNode(shape.leafLevel, zeros)->IsLeaf());
    // Nothing is found one level below the leaf, which shows the leaf is the bottom level.
    EXPECT_EQ(group->FindNode(shape.leafLevel + 1, zeros), nullptr);
  }
}

TEST_F(GroupTreeTest, GroupingIgnoresCaseAndKeepsFileOrder) {
  const auto a = ByArtist("bob"), b = ByArtist("BOB"), c = ByArtist("Carl"), d = ByArtist("Bob");
  const auto group = MakeGroup(TListKind::kArtist, {a, b, c, d});
  // bob and BOB are adjacent and share a node, while Bob, which follows Carl in the list, keeps a
  // node of its own.
  EXPECT_EQ(TopNames(*group), (std::vector<std::string>{"bob", "Carl", "Bob"}));
  EXPECT_EQ(group->GetIdCountAt(0, Path{0}), 2);
  EXPECT_EQ(group->AddId(ByArtist("BoB")), 0);  // the first node of that name
}

TEST_F(GroupTreeTest, PathQueriesOutOfRange) {
  const auto group = MakeGroup(TListKind::kAlbum, {Title("a"), Title("b")});
  // The album tree of two songs is one chain down to its leaf at level 2; every query off that
  // chain answers -1, an empty name or null.
  EXPECT_EQ(group->GetNodeCount(0, Path{}), 1);
  EXPECT_EQ(group->GetNodeCount(1, Path{0}), 1);
  EXPECT_EQ(group->GetNodeCount(1, Path{1}), -1);
  EXPECT_EQ(group->GetNodeCount(4, Path{0, 0, 0, 0}), -1);
  EXPECT_EQ(group->GetIdCountAt(1, Path{0}), -1);  // path shorter than the level
  EXPECT_EQ(group->GetIdCountAt(0, Path{0}), 2);
  EXPECT_EQ(group->GetIdAt(0, Path{0}, 2), -1);    // index equal to the id count
  EXPECT_EQ(group->GetIdAt(0, Path{0}, -1), -1);
  EXPECT_EQ(group->GetNodeName(0, Path{7}), "");
  EXPECT_EQ(group->GetChildCount(3, Path{0, 0, 0, 0}), -1);
  EXPECT_EQ(group->FindNode(3, Path{0, 0, 0, 0}), nullptr);  // past the leaf
  EXPECT_EQ(group->GetId(2), -1);
  EXPECT_EQ(group->GetId(-1), -1);
}

TEST_F(GroupTreeTest, RemoveTakesOnlyTheFirstOccurrence) {
  const auto group = MakeGroup(TListKind::kMyCol, {5, 7, 5});
  // RemoveId answers 0 when it removed an id and -1 when the id is absent; only the first 5 goes,
  // and the later one stays.
  EXPECT_EQ(group->RemoveId(5), 0);
  EXPECT_EQ(Ids(*group), (std::vector<int>{7, 5}));
  EXPECT_EQ(group->RemoveId(9), -1);
  EXPECT_EQ(group->GetIdCount(), 2);
}

TEST_F(GroupTreeTest, EmptiedNodesStayUntilRemoved) {
  const auto bob = ByArtist("Bob"), carl = ByArtist("Carl");
  const auto group = MakeGroup(TListKind::kArtist, {bob, carl});
  // Removing the only song of Carl's node leaves the node in place with no ids and an empty name;
  // only RemoveEmptyNodes drops it.
  EXPECT_EQ(group->RemoveId(carl), 0);
  EXPECT_EQ(group->GetNodeCount(0, Path{}), 2);
  EXPECT_EQ(group->GetIdCountAt(0, Path{1}), 0);
  EXPECT_EQ(group->GetNodeName(0, Path{1}), "");

  group->RemoveEmptyNodes();
  EXPECT_EQ(TopNames(*group), (std::vector<std::string>{"Bob"}));
}

TEST_F(GroupTreeTest, ReusedEmptyNodeIsSortedIntoPlace) {
  const auto apple = Title("apple"), banana = Title("banana");
  const auto group = MakeGroup(TListKind::kSongs, {apple, banana});
  // apple's node is left empty; zebra reuses it and the node is moved after banana, so AddId
  // answers 1 and the names read banana, zebra.
  group->RemoveId(apple);

  const auto zebra = Title("zebra");
  EXPECT_EQ(group->AddId(zebra), 1);
  EXPECT_EQ(TopNames(*group), (std::vector<std::string>{"banana", "zebra"}));
}

TEST_F(GroupTreeTest, EmptyGroupHasOneEmptyNodeThatTakesTheFirstId) {
  // Even with no ids the group has one node; in the unsorted collection each new id is appended to
  // it.
  const auto collection = MakeGroup(TListKind::kMyCol, {});
  EXPECT_EQ(collection->GetNodeCount(0, Path{}), 1);
  for (const std::uint16_t id : {3, 1, 2}) EXPECT_EQ(collection->AddId(id), 0);
  EXPECT_EQ(Ids(*collection), (std::vector<int>{3, 1, 2}));  // unsorted: appended

  const auto artists = MakeGroup(TListKind::kArtist, {});
  EXPECT_EQ(artists->GetNodeCount(0, Path{}), 1);
  const auto bob = ByArtist("Bob");
  EXPECT_EQ(artists->AddId(bob), 0);
  // In an artist group the first song fills the empty node and gets the whole chain down to the
  // leaf at level 3.
  EXPECT_EQ(artists->GetIdAt(3, Path{0, 0, 0, 0}, 0), bob);
}

TEST_F(GroupTreeTest, RenumberLowersIdsAboveTheDeletedRecord) {
  const auto group = MakeGroup(TListKind::kMyCol, {9, 10, 11, 12});
  group->RemoveId(10);
  // With 10 gone, every id above 10 drops by one, so 11 and 12 become 10 and 11.
  group->RenumberAbove(10);
  EXPECT_EQ(Ids(*group), (std::vector<int>{9, 10, 11}));
}

TEST_F(GroupTreeTest, WithoutSongsKeyedGroupsHoldNothing) {
  const std::vector<std::uint16_t> ids = {0, 1};
  const TGrpMethod method = MakeGrpMethod(TListKind::kArtist, 5000);
  // With no song database, a group keyed on artist can read no keys and holds neither ids nor
  // nodes.
  const TIdGroup group(nullptr, TGroupInfo{"ARTIST", ids, method.primaryKey, method.keyFields});
  EXPECT_EQ(group.GetIdCount(), 0);
  EXPECT_EQ(group.GetNodeCount(0, Path{}), 0);
}

TEST_F(GroupTreeTest, NamesAreCutOnACharacterBoundary) {
  machine.setCodePage(932);
  const std::string name = std::string(63, 'n') + "\x82\xA0";
  // Under code page 932 the name is 63 single bytes followed by one two-byte character, and that
  // character is dropped whole instead of being split.
  const TIdGroup group(songs.get(), TGroupInfo{name, {}, 3, {}});
  EXPECT_EQ(group.Name(), std::string(63, 'n'));
}

}  // namespace
