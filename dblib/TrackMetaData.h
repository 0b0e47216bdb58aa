#pragma once
// The caller's track metadata record against song records and tag edits.
#include <string>

#include "dblib/vn3db.h"
#include "player/db/ZqGDb.h"
#include "player/tags/TagUpdate.h"

// The six texts of the record, by song record kind; each ends at its
// field's first NUL byte or fills the field.
TGdbRecStrings ReadTrackMetaData(const TTrackMetaData& meta);
// The record's texts as tag edits of all six fields.
TTagEdits TrackMetaDataEdits(const TTrackMetaData& meta);
// Writes the song record's six texts in record order, each with a NUL unless
// it fills its field; the rest of each field stays as it was.
void WriteTrackMetaData(const TGdbRecStrings& record, TTrackMetaData& meta);

// The song record kinds of the record's fields, in record order.
inline constexpr int kTrackMetaDataKinds[] = {kGdbTitle, kGdbArtist, kGdbAlbum,
                                              kGdbGenre, kGdbYear,   kGdbTrack};
