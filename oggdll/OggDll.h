#pragma once
// OggDll: the library the comment editor loads at run time to read and write
// the comments of an Ogg Vorbis file. File names are the system's own
// (Windows) paths; texts are in the system code page.
#ifdef __cplusplus
extern "C" {
#endif

// The size of the comment buffer both functions work on.
#define OGGDLL_BUFFER_SIZE 2048

// Writes, for each of the comment editor's fifteen keys in key order, the
// file's first comment of that key (compared ignoring case) as KEY=value,
// ended by a NUL, into the buffer (OGGDLL_BUFFER_SIZE bytes); a value longer
// than the editor's share of the buffer (TCommentEditor::kValueShare) is cut
// to it on a character boundary, so every key the file holds fits. Returns
// the number written: 0 for a valid file without such comments, -1 when the
// file is not Ogg Vorbis or cannot be read.
__attribute__((visibility("default"))) int ReadOggCommentFromFile(const char* fileName, char* buffer);

// Replaces the file's comments of the fifteen keys with the count NUL-ended
// strings of the buffer. A key whose string is what the read hands over
// (key case aside) keeps every comment of it as it is (a second ARTIST, a
// value longer than the read's, text the code page cannot hold); a key whose
// string differs has it stored (UTF-8) in place of its first comment, its
// other comments going; a key the buffer lacks loses its comments; strings
// of keys the file lacks are appended. Every other comment, the order, the
// vendor string and the audio stay. Returns 1 on success, -1 on failure,
// which leaves the file as it was.
__attribute__((visibility("default"))) int WriteOggCommentToFile(const char* fileName, int count,
                                                                 const char* buffer);

#ifdef __cplusplus
}
#endif
