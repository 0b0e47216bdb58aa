/*
 * Converts between the caller's fixed-width track record and song-record texts. Field maps a
 * record kind to the matching char array as a span, which is const or not as the record is; any
 * kind not listed falls to Track. Reading stops each text at its first NUL, and writing cuts each
 * text to its field's width.
 */
#include "dblib/TrackMetaData.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>

namespace {

// A field of the record, by song record kind: its bytes.
template <class Meta>
auto Field(Meta& meta, int kind) -> std::span<std::remove_reference_t<decltype(meta.Title[0])>> {
  switch (kind) {
    case kGdbTitle: return meta.Title;
    case kGdbArtist: return meta.Artist;
    case kGdbAlbum: return meta.Album;
    case kGdbGenre: return meta.Genre;
    case kGdbYear: return meta.Year;
    default: return meta.Track;
  }
}

std::string FieldText(std::span<const char> field) {
  // With no NUL the whole field is taken: a 30-byte Genre filled to the end gives 30 characters.
  return std::string(field.begin(), std::find(field.begin(), field.end(), '\0'));
}

}  // namespace

TGdbRecStrings ReadTrackMetaData(const TTrackMetaData& meta) {
  TGdbRecStrings record;
  for (const int kind : kTrackMetaDataKinds) record.Field(kind) = FieldText(Field(meta, kind));
  return record;
}

TTagEdits TrackMetaDataEdits(const TTrackMetaData& meta) {
  const TGdbRecStrings texts = ReadTrackMetaData(meta);
  return {.Title = texts.Field(kGdbTitle),
          .Artist = texts.Field(kGdbArtist),
          .Album = texts.Field(kGdbAlbum),
          .Genre = texts.Field(kGdbGenre),
          .Year = texts.Field(kGdbYear),
          .Track = texts.Field(kGdbTrack)};
}

void WriteTrackMetaData(const TGdbRecStrings& record, TTrackMetaData& meta) {
  for (const int kind : kTrackMetaDataKinds) {
    const std::span<char> field = Field(meta, kind);
    const std::string& text = record.Field(kind);
    const std::size_t length = std::min(text.size(), field.size());
    std::memcpy(field.data(), text.data(), length);
    // A text as wide as its field gets no NUL. For example, a 2-byte Track given "12" holds both
    // digits and no terminator, and bytes after a shorter text's NUL are left as they were.
    if (length < field.size()) field[length] = '\0';
  }
}
