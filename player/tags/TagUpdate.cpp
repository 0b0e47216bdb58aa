#include "player/tags/TagUpdate.h"

#include "player/tags/ID3v1.h"
#include "player/tags/ID3v2.h"

bool UpdateMpegFileTags(TID3v2& v2, TID3v1& v1, const std::string& fileName,
                        const TTagEdits& edits) {
  if (!UpdateFileTags(v2, fileName, edits)) return false;
  return UpdateFileTags(v1, v2.FileName(), edits);
}
