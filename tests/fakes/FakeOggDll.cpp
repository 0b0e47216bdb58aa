// A stand-in for OggDll that the comment editor tests load in its place: its
// read hands back a prepared buffer and result, its write records what it was
// given. Built a second time without the write function.
#include <cstring>

#include "oggdll/OggDll.h"

namespace {

char readBuffer[OGGDLL_BUFFER_SIZE];
int readResult = -1;
int writeResult = 1;
int writeCalls = 0;
int writtenCount = -1;
char writtenBuffer[OGGDLL_BUFFER_SIZE];

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void FakeOggSetRead(int result, const char* bytes, int size) {
  readResult = result;
  std::memset(readBuffer, 0, sizeof readBuffer);
  std::memcpy(readBuffer, bytes, static_cast<std::size_t>(size));
}

__attribute__((visibility("default"))) void FakeOggSetWriteResult(int result) { writeResult = result; }
__attribute__((visibility("default"))) int FakeOggWriteCalls() { return writeCalls; }
__attribute__((visibility("default"))) int FakeOggWrittenCount() { return writtenCount; }
__attribute__((visibility("default"))) const char* FakeOggWrittenBuffer() { return writtenBuffer; }

int ReadOggCommentFromFile(const char*, char* buffer) {
  std::memcpy(buffer, readBuffer, sizeof readBuffer);
  return readResult;
}

#ifndef FAKE_OGGDLL_WITHOUT_WRITE
int WriteOggCommentToFile(const char*, int count, const char* buffer) {
  ++writeCalls;
  writtenCount = count;
  std::memcpy(writtenBuffer, buffer, sizeof writtenBuffer);
  return writeResult;
}
#endif
}
