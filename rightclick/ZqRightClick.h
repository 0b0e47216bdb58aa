#pragma once
/* ZqRightClick: a plug-in for the right-click menu of the MusicMatch Jukebox
   music library. It offers one menu entry, which starts Lumivox by the path
   in the registry value "Execution file". The host loads the library and
   calls these two functions by name; the arguments it passes that the
   plug-in does not read are the host's business. */
#include <stdint.h>

#define ZQRIGHTCLICK_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* The host's callback: a code and a pointer to data. */
typedef void (*ZqNotifyProc)(int32_t code, void* data);

/* Sets *count to 1 and writes the one menu entry into the host's record:
   the menu text at byte 0 and the bitmap name at byte 257, both UTF-16LE and
   NUL-terminated. Returns 1; 0 (writing nothing) when count or entries is null. */
typedef uint8_t (*GetMenuEntriesProc)(void* unused1, void* unused2, void* unused3, void* unused4, int32_t* count,
                                      void* entries);
ZQRIGHTCLICK_EXPORT uint8_t GetMenuEntries(void* unused1, void* unused2, void* unused3, void* unused4,
                                           int32_t* count, void* entries);

/* Starts Lumivox without waiting, telling the host first through notify
   (code 1, data pointing at the 32-bit value 0x1003). When the path cannot be
   read, shows "Error!!" instead and tells the host nothing. Returns 1. */
typedef uint8_t (*RunMenuEntryProc)(void* unused1, void* unused2, void* unused3, void* unused4, void* unused5,
                                    ZqNotifyProc notify);
ZQRIGHTCLICK_EXPORT uint8_t RunMenuEntry(void* unused1, void* unused2, void* unused3, void* unused4,
                                         void* unused5, ZqNotifyProc notify);

#ifdef __cplusplus
}
#endif
