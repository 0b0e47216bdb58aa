/*
 * Gives list tests a simulated player on drive F, with an empty song database on it and a helper
 * that adds a song and returns its record number. SongFields supplies defaults for every field but
 * the title, so a test sets only the fields it cares about.
 */
#pragma once
// A simulated player with an empty song database that list tests file
// record numbers from.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "player/db/ZqGDb.h"
#include "tests/support/SimPlayer.h"

struct SongFields {
  std::string title{};
  std::string artist = "Artist";
  std::string album = "Album";
  std::string track = "01";
  std::string genre = "Pop";
  std::string year = "2001";
};

class SongListFixture : public ::testing::Test {
 protected:
  // Adds a song record and returns its record number.
  std::uint16_t AddSong(const SongFields& fields) {
    TGdbRecStrings strings;
    strings.Field(kGdbFolder) = "\\";
    // The name carries the current record count, so each added song gets a distinct file name.
    strings.Field(kGdbFileName) = "S" + std::to_string(songs->GetRecordCount()) + ".MP3";
    strings.Field(kGdbTitle) = fields.title;
    strings.Field(kGdbArtist) = fields.artist;
    strings.Field(kGdbAlbum) = fields.album;
    strings.Field(kGdbTrack) = fields.track;
    strings.Field(kGdbGenre) = fields.genre;
    strings.Field(kGdbYear) = fields.year;
    const int count = songs->AddRecord(strings);
    EXPECT_GT(count, 0);
    // Record numbers start at 0, so the new record's number is the count after the add minus one.
    return static_cast<std::uint16_t>(count - 1);
  }

  std::string DbFile(const std::string& name) const { return root + "MYMUSIC\\DB\\" + name; }
  std::string HostDbFile(const std::string& name) const {
    return machine.hostRoot('F') + "/MYMUSIC/DB/" + name;
  }

  // Declared first because root and songs are initialized from it, in declaration order.
  sim::Machine machine;
  std::string root = machine.addPlayer('F');
  std::unique_ptr<TZqGDb> songs = std::make_unique<TZqGDb>(
      root + "MYMUSIC\\ZQ\\", root + "MYMUSIC\\DB\\ZQ.GDD", 5000, kGdbAllKinds, kGdbDefaultDirLayer);
};
