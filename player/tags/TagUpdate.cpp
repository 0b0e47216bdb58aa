/*
 * Holds the update helpers that cannot use the generic template: the WMA tag, whose fields are
 * UTF-16 and whose track is a number, and the Ogg comment editor, whose fields are set by index.
 * It also pairs the ID3v2 and ID3v1 updates of an MPEG file.
 */
#include "player/tags/TagUpdate.h"

#include "platform/CodePage.h"
#include "player/tags/CommentEditor.h"
#include "player/tags/ID3v1.h"
#include "player/tags/ID3v2.h"
#include "player/tags/WMAfile.h"

void ApplyTagEdits(TWMAfile& tag, const TTagEdits& edits) {
  using platform::codepage::toUtf16;
  if (edits.Title) tag.Title = toUtf16(*edits.Title);
  if (edits.Artist) tag.Artist = toUtf16(*edits.Artist);
  if (edits.Album) tag.Album = toUtf16(*edits.Album);
  if (edits.Genre) tag.Genre = toUtf16(*edits.Genre);
  if (edits.Year) tag.Year = toUtf16(*edits.Year);
  // SetTrack turns the text into a whole number, 0 when it is not one.
  if (edits.Track) tag.SetTrack(*edits.Track);
}

bool UpdateFileTags(TCommentEditor& editor, const std::string& fileName, const TTagEdits& edits) {
  if (!editor.ReadFromFile(fileName)) return false;
  if (edits.Title) editor.Values[TCommentEditor::kTitle] = *edits.Title;
  if (edits.Artist) editor.Values[TCommentEditor::kArtist] = *edits.Artist;
  if (edits.Album) editor.Values[TCommentEditor::kAlbum] = *edits.Album;
  if (edits.Genre) editor.Values[TCommentEditor::kGenre] = *edits.Genre;
  if (edits.Year) editor.Values[TCommentEditor::kDate] = *edits.Year;
  if (edits.Track) editor.SetTrackNumber(*edits.Track);
  // Success is judged by ErrorText being empty after the write, not by a return value.
  editor.WriteToFile(fileName);
  return editor.ErrorText.empty();
}

bool UpdateMpegFileTags(TID3v2& v2, TID3v1& v1, const std::string& fileName,
                        const TTagEdits& edits) {
  // ID3v2 goes first because its rebuild can leave the file under its long name, which the ID3v1
  // update must then open.
  const bool v2Saved = UpdateFileTags(v2, fileName, edits);
  // A failed ID3v2 save leaves the file as it was, under its own name: its
  // ID3v1 tag is still brought up to date there.
  const bool v1Saved = UpdateFileTags(v1, v2Saved ? v2.FileName() : fileName, edits);
  return v2Saved && v1Saved;
}
