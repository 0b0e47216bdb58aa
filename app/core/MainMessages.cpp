/*
 * Builds the main window's message table from a fixed list of key and text pairs compiled into the
 * program. Each call to MainMessageTable makes a fresh TMsgStringList named kMainFormName and
 * appends every pair in list order. Table indices therefore follow the list. Because lookups take
 * the first matching key, an earlier duplicate key would hide a later one. Texts holding
 * "[variable]" or "[variable1]" get their values from the GetTextInt, GetTextStr and GetText2
 * lookups. The std::array size must equal the number of entries listed, since more initializers
 * than its size do not compile.
 */
#include "app/core/MainMessages.h"

#include <array>

namespace {

// One compiled-in entry. Both pointers refer to string literals with static storage, so the list
// needs no construction at run time and Add copies each into the table's own strings.
struct TBuiltInText {
  const char* key;
  const char* text;
};

// In this order; the texts are the system's own, misspellings included.
constexpr std::array<TBuiltInText, 77> kMainTexts = {{
    {"FW_NOT_VALID", "Invalid firmware file!!"},
    {"Juke_Box_Picture_Limit",
     "The picture supported by Vudi Dor should be Bitmap format that is monochrome and sized of [variable]"},
    {"TransferBackToPcBNrm", "Back To Pc"},
    {"TransferBackToPcBCancel", "Cancel"},
    {"OP_NODEV", "Vudi Dor is offline,Goodbye!!"},
    {"MSG_TOO_MANY_CHARS", "Too many chars."},
    {"SyncBNrm", "Rebuild Database"},
    {"SyncBCancel", "Cancel"},
    {"TransferSendToPlayerCancel", "Cancel"},
    {"TransferSendToPlayerNrm", "Send To Player"},
    {"TransferFindBNrm", "Find"},
    {"TransferFindBCancel", "Cancel"},
    {"AP_STA_REBUILD", "Now rebuild database!!"},
    {"AP_STA_FIND_FILE", "Now find file!!"},
    {"DB_CRASHED", "Database crashed!!\r\nYou should rebuild database for operation."},
    {"DEV_NOT_FOUND",
     "Can not find Vudi Dor.\r\n"
     "If Vudi Dor has already been connected to your \r\n"
     "computer and a disk drive for Vudi Dor is present\r\n"
     "on windows.Please disconnect it and power\r\n"
     "on Vudi Dor alone. Then reconnect Vudi Dor."},
    {"LBL_SEARCH_RESULT", "Search result"},
    {"REBUILD_WARNING", "Rebuilding database may take a long time!!"},
    {"REBUILD_DONE_PLEASE_RESTART", "Please restart the Lumivox!!"},
    {"NO_FILE_SELECTED", "Please select a file!!"},
    {"SELECTED_NOT_EXIST", "The selected files do not exist!!"},
    {"MSG_FILE_ERROR", "[variable]:File error!!!"},
    {"MSG_COPY_FAIL", "Copying fail!!"},
    {"MSG_DEL_FAIL", "Deleting fail!!"},
    {"MSG_SAVING_FAIL", "Saving fail!!!"},
    {"MSG_FILE_NOT_EXIST", "[variable]does not exist!!"},
    {"FW_UPDATE_PROGRESS", "Firmware update progress"},
    {"FAIL_REBUILD_DB", "Fail rebuilding database!!"},
    {"BTN_SYNC", "Synchronize"},
    {"MSG_SYNC_DONE", "Synchronize Done"},
    {"MSG_SYNC_TERM", "Stop Synchronize"},
    {"MSG_DB_FILE_BLOCK", "please close another corvane first!!"},
    {"E_SYNC_PIN", "Fail synchronizing PIM!!"},
    {"BTN_SYNC_CANCEL", "Cancel"},
    {"MSG_FILENANE_DUPLICATE",
     "Cannot rename [variable]:A file with the name you specified already exists.specify a different"},
    {"MSG_FILE_NAME_LIMIT", "A filename cannot contain any of following characters: \\ / : * ? \" < > |"},
    {"MSG_TYPE_FINE_NAME", "You must type a file name"},
    {"MSG_SAVE_CHANGES_COMFIRM", "Save Changes to [variable] ??"},
    {"MSG_TOTAL_CURRENT", "total:[variable] Current:[variable1]"},
    {"MSG_EXT_NAME_ERROR", "extension name error"},
    {"MSG_PIM_FULL", "over [variable] records!"},
    {"MSG_PIM_DB_ERR", "file not found,plase Synchronize PIM"},
    {"MSG_COPY_ERROR", "Copy error!!"},
    {"MSG_DISK_FULL", "Not enough free disk space!!"},
    {"TBTN_NEW_HINT", "New"},
    {"TBTN_DEL_HINT", "Delete"},
    {"TBTN_IMPORT_HINT", "Import"},
    {"TBTN_EXPORT_HINT", "Export"},
    {"TBTN_SAVE_HINT", "Save"},
    {"TBTN_CUT_HINT", "Cut"},
    {"TBTN_COPY_HINT", "Copy"},
    {"TBTN_PASTE_HINT", "Paste"},
    {"CBX_FONTTYPE_TEXT", "Font"},
    {"CBX_FONTSIZE_TEXT", "Size"},
    {"VCARD_TITLE", "Formatted Name"},
    {"SVND_SONGS", "Songs"},
    {"SVND_ARTIST", "Artist"},
    {"SVND_ALBUM", "Album"},
    {"SVND_GENRE", "Genre"},
    {"SVND_YEAR", "Year"},
    {"SVND_DVR", "DVR"},
    {"SVND_SEARCH RESULT", "Search Result"},
    {"SS_TITLE", "Title"},
    {"SS_ARTIST", "Artist"},
    {"SS_ALBUM", "Album"},
    {"SS_GENRE", "Genre"},
    {"SS_YEAR", "Year"},
    {"SS_FILENAME", "File Name"},
    {"CS_TITLE", "Title"},
    {"CS_ARTIST", "Artist"},
    {"CS_ALBUM", "Album"},
    {"CS_GENRE", "Genre"},
    {"CS_YEAR", "Year"},
    {"CS_FILENAME", "File Name"},
    {"CBX_FILTER_ALL", "All Audio File"},
    {"LDD_MUSIC_REC", "Recorded Songs"},
    {"LDD_FM_REC", "Fm Recorded"},
}};

}  // namespace

// Add's return value is not checked here. A failed Add still leaves the table consistent, because
// it takes back a half-appended key, so the returned table stays usable.
TMsgStringList MainMessageTable() {
  TMsgStringList table(kMainFormName);
  // The loop follows the array's order. When every Add succeeds, entry i of kMainTexts becomes
  // index i of the table: "FW_NOT_VALID" is index 0, "Juke_Box_Picture_Limit" index 1. The several
  // "Cancel" texts stay separate entries under their own keys.
  for (const TBuiltInText& entry : kMainTexts) table.Add(entry.key, entry.text);
  return table;
}
