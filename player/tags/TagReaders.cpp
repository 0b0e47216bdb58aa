/*
 * Keeps one set of tag readers for the whole process.
 */
#include "player/tags/TagReaders.h"

TTagReaders& SharedTagReaders() {
  // Built on the first call; every later call gets the same set.
  static TTagReaders readers;
  return readers;
}
