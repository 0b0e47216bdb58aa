/*
 * Runs the session's widget-free start-up and close steps. Create must run first, because
 * ChooseStartLanguage reads settings_ and Close reads remPaths_. CreateLanguageManager must come
 * before ChooseStartLanguage, which dereferences languages_. OpenDevice must succeed before
 * SizeTables or OpenDatabases, which dereference device_. Close undoes these steps in reverse:
 * workers, then devices, then settings.
 */
#include "app/core/AppSession.h"

#include <exception>

#include "app/core/ErrorGuard.h"
#include "app/core/MainMessages.h"
#include "app/core/MessageBoxes.h"
#include "app/core/OutsidePrograms.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "player/pc/RegistrySettings.h"

namespace {

// The Windows folder's "temp" sub-folder.
std::string TempFolderOf(const std::string& windowsFolder) {
  return WithTrailingBackslash(windowsFolder) + "temp\\";
}

// A store's first load; one that raised counts as failed.
template <class Store>
bool LoadStore(Store& store) {
  // Only a std::exception is turned into false, so the caller resets that store. Any other
  // exception leaves OpenDatabases.
  try {
    return store.EnsureLoaded();
  } catch (const std::exception&) {
    return false;
  }
}

template <class Store>
void ResetStore(Store& store) {
  // Clear and Save run inside Guarded, so a failure shows an error box and the other store is
  // still handled.
  Guarded([&store] {
    store.Clear();
    store.Save();
  });
}

}  // namespace

// The table's name is what ApplyToMsgTable turns into its "<NAME>_STR" section.
TAppSession::TAppSession() : msgTable_(kMainFormName) {}

TAppSession::~TAppSession() = default;

void TAppSession::Create() {
  // Set to false first, so it stays false if a later step raises.
  registered_ = false;
  msgTable_ = MainMessageTable();
  LoadRegistrySettings();
  // This needs the registry settings just loaded by the line above.
  LoadZqDevSettings(RegistrySettings);

  tempFolder_ = TempFolderOf(platform::windowsFolder());
  // The folder must exist before the settings file inside it is used on the next lines.
  if (!platform::directoryExists(tempFolder_)) platform::createDirectory(tempFolder_);
  remPaths_ = std::make_unique<TRemPath>();
  settings_ = std::make_unique<TSettings>(tempFolder_ + TSettings::kFileName);
  // remPaths_ must already exist because its list is filled here. lastFolder_ is copied only after
  // the load.
  settings_->LoadPaths(remPaths_->GetPathList());
  lastFolder_ = settings_->LastPath;

  registered_ = RegisterExportComponent(RegistrySettings.programFolder);
  CopyMenuPlugin(RegistrySettings);
}

void TAppSession::CreateLanguageManager() {
  languages_ = std::make_unique<TMLManager>(RegistrySettings.programFolder);
}

TLanguageChoice TAppSession::ChooseStartLanguage() {
  TLanguageChoice choice;
  // With no language files, the choice stays at selection -1 with the box hidden, and nothing is
  // loaded.
  if (languages_->GetLanguageCount() == 0) return choice;
  if (RegistrySettings.activeLanguage == "ALL") {
    languages_->LoadLanguage(settings_->LanguageIndex);
    // The remembered index is returned even when LoadLanguage ignored it as out of range.
    choice.selection = settings_->LanguageIndex;
    choice.boxVisible = true;
  } else {
    languages_->SelectLanguageByName(RegistrySettings.activeLanguage);
  }
  return choice;
}

void TAppSession::ApplyLanguageToMessages() {
  // The table is reset to its built-in texts first, so a key the new language lacks does not keep
  // the previous language's text.
  msgTable_ = MainMessageTable();
  if (languages_) languages_->ApplyToMsgTable(msgTable_);
}

bool TAppSession::OpenDevice() {
  workers_.FreeAll();
  // These texts come from the current table, so ApplyLanguageToMessages should already have run.
  LddMusicRecText = Text("LDD_MUSIC_REC");
  LddFmRecText = Text("LDD_FM_REC");
  devices_ = std::make_unique<TZqdev_manager>();
  device_ = devices_->GetDevice(0);
  // The player must both exist and report itself connected. Otherwise device_ is cleared, so no
  // later step sees an unconnected player.
  if (device_ != nullptr && device_->CheckConnected()) return true;
  device_ = nullptr;
  ShowNotice(Text("DEV_NOT_FOUND"), platform::kMbOk | platform::kMbIconInformation);
  startupEnded_ = true;
  return false;
}

void TAppSession::SizeTables() {
  // Needs a player from a successful OpenDevice. A song limit of 3000, for example, gives 3000
  // empty search records and 3000 indexes of -1.
  const std::size_t songLimit = device_->GetValues().songLimit;
  FindRecTable.assign(songLimit, TFindRec{});
  IntegerTable.assign(songLimit, -1);
}

TDatabaseState TAppSession::OpenDatabases() {
  TZqDbM* const songs = device_->GetDbM();
  TvCardDBM* const contacts = device_->GetVCardDBM();
  TvCalendarDBM* const events = device_->GetVCalendarDBM();
  // If any of the three is missing, the result is Crashed and nothing is loaded or reset.
  if (songs == nullptr || contacts == nullptr || events == nullptr) {
    ShowNotice(Text("DB_CRASHED"));
    return TDatabaseState::Crashed;
  }
  while (songs->IsDbFileLocked()) {
    // Retry checks the lock again. Any other answer frees the device manager and ends start-up.
    if (platform::messageBox(Text("MSG_DB_FILE_BLOCK"), kAppCaption, platform::kMbRetryCancel) != platform::kIdRetry) {
      device_ = nullptr;
      devices_.reset();
      startupEnded_ = true;
      return TDatabaseState::Terminated;
    }
  }
  // Both stores are tried whatever the songs' state, so that only a store
  // that really failed is reset.
  const bool songsReady = songs->IsReady();
  const bool contactsLoaded = LoadStore(*contacts);
  const bool eventsLoaded = LoadStore(*events);
  if (songsReady && contactsLoaded && eventsLoaded) return TDatabaseState::Ready;
  if (!contactsLoaded) ResetStore(*contacts);
  if (!eventsLoaded) ResetStore(*events);
  // Damaged wins over PleaseRestart even though a failed store was already reset. For example,
  // songs ready but contacts failing gives a reset contacts store and PleaseRestart.
  if (!songsReady) return TDatabaseState::Damaged;
  ShowNotice(Text("REBUILD_DONE_PLEASE_RESTART"));
  return TDatabaseState::PleaseRestart;
}

bool TAppSession::Close() {
  // No worker may outlive the databases and stores it works on.
  workers_.FreeAll();
  // The pointer is cleared before its owner is freed, so it never dangles.
  device_ = nullptr;
  devices_.reset();
  // Without settings (Create never ran, or Close already ran) the result counts as saved.
  const bool saved = settings_ == nullptr || settings_->SavePaths(remPaths_->GetPathList(), lastFolder_);
  settings_.reset();
  remPaths_.reset();
  FindRecTable.clear();
  IntegerTable.clear();
  return saved;
}
