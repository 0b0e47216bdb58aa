/* Vn3Db: the player's music database for an outside program.
 *
 * The caller names a player by its drive letter and a track by its ANSI path
 * on the player (system code page), and owns every record it passes; the
 * library allocates nothing that the caller frees. The exports may be called
 * from any thread; they run one at a time. Integer results are int32_t,
 * Boolean results a byte (1 true, 0 false).
 */
#ifndef VN3DB_H
#define VN3DB_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(_M_IX86)
#define VN3DB_CALL __stdcall
#elif defined(__i386__)
#define VN3DB_CALL __attribute__((stdcall))
#else
#define VN3DB_CALL
#endif

/* The exports stay visible when the library is built with hidden symbols. */
#if defined(__GNUC__)
#define VN3DB_API __attribute__((visibility("default")))
#else
#define VN3DB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One connected player, 132 bytes, filled by EnumVn3Device. */
typedef struct TDeviceInfo {
  uint8_t Reserved0[4];      /* not written */
  char Description[32];      /* " " */
  char MusicFolder[32];      /* "?:\MyMusic\Zq" */
  char DisplayName[32];      /* "Jukebox(X:)" */
  uint8_t SerialNumber[12];  /* the player's device id */
  uint32_t FirmwareVersion;
  uint32_t FirmwareVersion2; /* the same value again */
  uint32_t Reserved1;        /* 0 */
  uint16_t VendorId;
  uint16_t ProductId;
  char DriveLetter;          /* 'A' to 'Z' */
  uint8_t DriveIndex;        /* 0 = A: */
  uint8_t DbDirLayerLess1;   /* folder levels of the music database, less one */
  uint8_t Reserved2;         /* not written */
} TDeviceInfo;

/* One track's tag texts, 232 bytes. A field ends at its first NUL byte or
 * fills its whole width; the library writes no NUL after a text that fills
 * its field. */
typedef struct TTrackMetaData {
  char Title[64];
  char Artist[64];
  char Album[64];
  char Genre[30];
  char Year[8];
  char Track[2];
} TTrackMetaData;

#ifdef __cplusplus
#define VN3DB_STATIC_ASSERT static_assert
#else
#define VN3DB_STATIC_ASSERT _Static_assert
#endif
VN3DB_STATIC_ASSERT(sizeof(TDeviceInfo) == 132, "TDeviceInfo is 132 bytes");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, Description) == 4, "Description at 4");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, MusicFolder) == 36, "MusicFolder at 36");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, DisplayName) == 68, "DisplayName at 68");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, SerialNumber) == 100, "SerialNumber at 100");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, FirmwareVersion) == 112, "FirmwareVersion at 112");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, FirmwareVersion2) == 116, "FirmwareVersion2 at 116");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, Reserved1) == 120, "Reserved1 at 120");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, VendorId) == 124, "VendorId at 124");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, ProductId) == 126, "ProductId at 126");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, DriveLetter) == 128, "DriveLetter at 128");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, DriveIndex) == 129, "DriveIndex at 129");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, DbDirLayerLess1) == 130, "DbDirLayerLess1 at 130");
VN3DB_STATIC_ASSERT(offsetof(TDeviceInfo, Reserved2) == 131, "Reserved2 at 131");
VN3DB_STATIC_ASSERT(sizeof(TTrackMetaData) == 232, "TTrackMetaData is 232 bytes");
VN3DB_STATIC_ASSERT(offsetof(TTrackMetaData, Artist) == 64, "Artist at 64");
VN3DB_STATIC_ASSERT(offsetof(TTrackMetaData, Album) == 128, "Album at 128");
VN3DB_STATIC_ASSERT(offsetof(TTrackMetaData, Genre) == 192, "Genre at 192");
VN3DB_STATIC_ASSERT(offsetof(TTrackMetaData, Year) == 222, "Year at 222");
VN3DB_STATIC_ASSERT(offsetof(TTrackMetaData, Track) == 230, "Track at 230");
#undef VN3DB_STATIC_ASSERT

/* Every export accepts a drive letter in either case; other characters, null
 * pointers and errors inside the library give the failure value. An export
 * that needs the drive's music database loads it first when it is not ready:
 * it rebuilds it from the files on the player and saves it, blocking the
 * caller meanwhile, and fails when another process holds the database. */

/* 1 when the drive's music database is ready (now loaded), else 0. */
VN3DB_API uint8_t VN3DB_CALL InitDb(char drive);
/* Writes SerialNumber and VendorId of **info: 0, or -1 when the drive is not
 * a recognised player. */
VN3DB_API int32_t VN3DB_CALL GetSerialNumber(char drive, TDeviceInfo** info);
/* Deletes the records of files that no longer exist: the song count
 * afterwards, or -1. */
VN3DB_API int32_t VN3DB_CALL RemoveMissedFileFromDB(char drive);
/* Writes the texts into the file's tags and its song record and files the
 * record anew in the lists: 1 when the file has a record. */
VN3DB_API uint8_t VN3DB_CALL SetMetaDataByFileName(char drive, const char* fileName,
                                                   const TTrackMetaData* meta);
/* Fills meta from the file's song record: 1 when it has one. */
VN3DB_API uint8_t VN3DB_CALL GetMetaDataByFileName(char drive, const char* fileName,
                                                   TTrackMetaData* meta);
/* 1 when the file's record was deleted and the databases saved. */
VN3DB_API uint8_t VN3DB_CALL DelRecByFileName(char drive, const char* fileName);
/* 1 when the file exists and has its record (added now from its tags, or
 * already there) and the databases are saved. */
VN3DB_API uint8_t VN3DB_CALL AddRecByFileName(char drive, const char* fileName);
/* The number of records of the existing file (0 or 1), its record number in
 * *pos when found; -1 when the drive cannot be used. */
VN3DB_API int32_t VN3DB_CALL SearchRecByFileName(char drive, const char* fileName,
                                                 uint16_t* pos);
/* 1 when the drive is a recognised player that is still connected, else -1. */
VN3DB_API int32_t VN3DB_CALL Vn3DevExist(char drive);
/* Scans the drives and fills one record per usable player at *cursor, moving
 * *cursor on by one record each: the number written. The caller's array must
 * have room for 24 records. */
VN3DB_API int32_t VN3DB_CALL EnumVn3Device(TDeviceInfo** cursor);

#ifdef __cplusplus
}
#endif

#endif /* VN3DB_H */
