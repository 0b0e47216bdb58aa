#pragma once
// Ogg Vorbis comments through the outside library OggDll, loaded by name at
// run time: the class packs and unpacks "KEY=value" strings (system code page)
// and calls the library's two functions. Without the library Ogg comments are
// unavailable and ErrorText tells why.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/DynamicLibrary.h"

class TCommentEditor {
 public:
  // The indexes of Values, in key order.
  enum Key {
    kTitle, kVersion, kAlbum, kTrackNumber, kArtist, kPerformer, kCopyright, kLicense,
    kOrganization, kDescription, kGenre, kDate, kLocation, kContact, kIsrc, kKeyCount
  };
  static constexpr std::array<std::string_view, kKeyCount> kKeys = {
      "TITLE=", "VERSION=", "ALBUM=", "TRACKNUMBER=", "ARTIST=", "PERFORMER=", "COPYRIGHT=", "LICENSE=",
      "ORGANIZATION=", "DESCRIPTION=", "GENRE=", "DATE=", "LOCATION=", "CONTACT=", "ISRC="};
  // The comment buffer both library functions work on.
  static constexpr std::size_t kBufferSize = 2048;
  // Each key's equal share of the buffer for its value, so that all fifteen
  // keys, each "=" and NUL fit at once: a read hands over no longer value.
  static constexpr std::size_t kValueShare = [] {
    std::size_t keys = 0;
    for (const std::string_view key : kKeys) keys += key.size() + 1;
    return (kBufferSize - keys) / kKeyCount;
  }();

  // Loads OggDll.
  TCommentEditor();
  // Loads the library of that name instead (a stand-in, or one that is absent).
  explicit TCommentEditor(const std::string& libraryName);
  virtual ~TCommentEditor() = default;
  TCommentEditor(const TCommentEditor&) = delete;
  TCommentEditor& operator=(const TCommentEditor&) = delete;

  // Empties every value and reads the file's comments: of each key the
  // first comment of the file, its value cut to kValueShare bytes (see
  // OggDll.h). Returns ReadOK, which is False when the library is missing or
  // its read failed.
  bool ReadFromFile(const std::string& fileName);
  // Replaces the file's comments of the fifteen keys with the non-empty
  // values; a key whose value is what the read gave keeps the file's
  // comments as they are. Values that do not fit the buffer together are cut
  // to one length, never below kValueShare, on a character boundary, so a
  // value as read is never cut. ErrorText tells a failure. Nothing happens
  // without the library.
  void WriteToFile(const std::string& fileName);
  // Values[kTrackNumber] := the text when it is all digits, else empty.
  void SetTrackNumber(std::string_view value);

  std::array<std::string, kKeyCount> Values;
  // The last operation's failure; empty after one that succeeded.
  std::string ErrorText;
  bool ReadOK = false;

 private:
  using ReadFunction = int (*)(const char* fileName, char* buffer);
  using WriteFunction = int (*)(const char* fileName, int count, const char* buffer);

  void Unpack(const char* buffer, int count);

  platform::DynamicLibrary library_;
  ReadFunction read_ = nullptr;
  WriteFunction write_ = nullptr;
  // Why the library is unavailable; empty when it is loaded.
  std::string loadError_;
};
