#pragma once
// OggDll: the library the comment editor loads at run time to read and write
// the comments of an Ogg Vorbis file. File names are the system's own
// (Windows) paths; texts are in the system code page.
#ifdef __cplusplus
extern "C" {
#endif

// The size of the comment buffer both functions work on.
#define OGGDLL_BUFFER_SIZE 2048

// Writes the file's user comments that have the form KEY=value, each ended by
// a NUL, back to back into the buffer (OGGDLL_BUFFER_SIZE bytes); a comment
// that does not fit is skipped whole. Returns the number written: 0 for a
// valid file without comments, -1 when the file is not Ogg Vorbis or cannot be read.
__attribute__((visibility("default"))) int ReadOggCommentFromFile(const char* fileName, char* buffer);

// Replaces the file's comments whose key (ignoring case) is one of the comment
// editor's fifteen keys with the count NUL-ended strings of the buffer; every
// other comment, the vendor string and the audio stay. A string that is the
// read's text of a replaced comment (key case aside) stores that comment's
// bytes as they were, so text the code page cannot hold survives. Returns 1
// on success, -1 on failure, which leaves the file as it was.
__attribute__((visibility("default"))) int WriteOggCommentToFile(const char* fileName, int count,
                                                                 const char* buffer);

#ifdef __cplusplus
}
#endif
