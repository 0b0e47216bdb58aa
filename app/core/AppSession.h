#pragma once
// What the main window and its tabs share for one run of Lumivox, without
// any widget: the message table, the language manager, the settings file
// and remembered folders, the device manager and its first player, the
// worker slots and the copy job, the tag readers, and the search-result
// and collection-index tables. It also runs the steps of start-up and close that touch
// no widget; the main window runs the rest in between (MeridaneForm.h).
//
// The device manager is the only owner of the devices: freeing it frees
// device 0 with its databases and stores.
#include <memory>
#include <string>
#include <vector>

#include "app/core/JobState.h"
#include "app/core/MLManager.h"
#include "app/core/MsgStringList.h"
#include "app/core/Settings.h"
#include "app/core/WorkerSlots.h"
#include "player/device/ZqDevManager.h"
#include "player/files/ZqUtil.h"
#include "player/pc/RemPath.h"
#include "player/tags/TagReaders.h"

// How the start-up of the databases ended.
enum class TDatabaseState {
  Ready,          // songs, contacts and events loaded
  Damaged,        // the song database is not ready: only a rebuild helps
  PleaseRestart,  // the song database is ready; a contact or event store was reset
  Crashed,        // the player lacks its database manager or a store
  Terminated,     // the user gave up on a database file held by another program
};

// The language start-up chose: the selection of the language box (-1 for
// none) and whether the box is shown.
struct TLanguageChoice {
  int selection = -1;
  bool boxVisible = false;
};

class TAppSession {
 public:
  TAppSession();
  ~TAppSession();
  TAppSession(const TAppSession&) = delete;
  TAppSession& operator=(const TAppSession&) = delete;

  // The widget-free steps of the main window's creation: the built-in
  // message table, the registry settings handed to the device layer, the
  // temp folder, the remembered folders and the settings file, the export
  // component's registration and the plug-in's copy.
  void Create();
  // The language manager on the application folder.
  void CreateLanguageManager();
  // Loads the start-up language: with "ActiveLanguage" = "ALL" the one the
  // settings remember (the box shows it), else the one of that name.
  TLanguageChoice ChooseStartLanguage();
  // The message table from its built-in texts, then from the loaded language.
  void ApplyLanguageToMessages();

  // Device start-up up to the player: empties the worker slots, names the
  // recording collections, makes the device manager and takes its first
  // player. False (the box "DEV_NOT_FOUND" shown, start-up ended) without one.
  bool OpenDevice();
  // Sizes the search-result and collection-index tables to the song limit.
  void SizeTables();
  // Waits for database files held elsewhere (Retry/Cancel), then loads the
  // song database and both stores; a store that did not load is emptied and
  // saved. Cancel frees the device manager, writing nothing.
  TDatabaseState OpenDatabases();

  // The close steps after the unsaved note: frees the workers and the
  // device manager, saves the remembered folders and the language index,
  // empties the tables. False when the settings file could not be written.
  bool Close();

  TMsgStringList& MsgTable() { return msgTable_; }
  // The text of a key of the message table (empty for an unknown key).
  std::string Text(const std::string& key) const { return msgTable_.Text(key); }
  TMLManager* Languages() const { return languages_.get(); }
  TSettings* Settings() const { return settings_.get(); }
  TRemPath* RemPaths() const { return remPaths_.get(); }
  std::string& LastFolder() { return lastFolder_; }
  const std::string& TempFolder() const { return tempFolder_; }

  TZqdev_manager* Devices() const { return devices_.get(); }
  // Device 0, the first recognised player; none without one.
  TZqDev* Device() const { return device_; }
  TWorkerSlots& Workers() { return workers_; }
  TJobState& Job() { return job_; }
  TTagReaders& TagReaders() const { return SharedTagReaders(); }
  // The search results (path pairs) and their collection indexes.
  std::vector<TFindRec>& FindRecs() const { return FindRecTable; }
  std::vector<int>& CollectionIndexes() const { return IntegerTable; }

  // The export component's registration returned 0.
  bool IsRegistered() const { return registered_; }
  // Start-up decided to end the program; the tabs' show handlers do nothing then.
  bool StartupEnded() const { return startupEnded_; }

 private:
  TMsgStringList msgTable_;
  std::unique_ptr<TMLManager> languages_;
  std::string tempFolder_;
  std::unique_ptr<TRemPath> remPaths_;
  std::unique_ptr<TSettings> settings_;
  std::string lastFolder_;
  std::unique_ptr<TZqdev_manager> devices_;
  TZqDev* device_ = nullptr;
  TWorkerSlots workers_;  // after the devices: freed before them
  TJobState job_;
  bool registered_ = false;
  bool startupEnded_ = false;
};
