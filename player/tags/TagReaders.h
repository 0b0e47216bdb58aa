#pragma once
// The one reader object of each tag kind that the song-record builder and
// the tag editor share. A reader keeps what it read last, so only one
// thread at a time uses the set (the GUI thread, or the rebuild worker
// while the GUI waits for it).
#include "player/tags/CommentEditor.h"
#include "player/tags/ID3v1.h"
#include "player/tags/ID3v2.h"
#include "player/tags/WMAfile.h"

struct TTagReaders {
  TID3v1 id3v1;
  TID3v2 id3v2;
  TWMAfile wma;
  TCommentEditor ogg;
};

// The process's set, made on first use.
TTagReaders& SharedTagReaders();
