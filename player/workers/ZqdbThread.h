#pragma once
// The database rebuild worker: empties a player's song database, list
// databases and collection list, and fills them again from the files on the
// player - its music by the profile's formats, then its FM, line-in and
// voice recordings - so that the window stays responsive meanwhile.
//
// It saves nothing: the window saves the databases, or asks for a restart,
// once WM_DBTHREAD_DONE has come. That message goes out exactly once on
// every ending (no player in the slot, no database manager, an error on the
// way), unless the window handle is -1. No lock guards the database manager:
// the window leaves it alone until the message came.
#include <memory>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "player/workers/WorkerMessages.h"
#include "platform/Thread.h"
#include "player/files/ZqUtil.h"
#include "player/device/ZqDev.h"

class TZqdbThread : public platform::Thread {
 public:
  // Made running: the work starts at once. The slot is a device manager's
  // (GetDeviceSlot) and is read when the work starts; it must outlive the
  // worker.
  static platform::ThreadPtr<TZqdbThread> Create(std::unique_ptr<TZqDev>* deviceSlot,
                                                 platform::WindowHandle window);

  TZqdbThread(std::unique_ptr<TZqDev>* deviceSlot, platform::WindowHandle window);

 protected:
  void Execute() override;

 private:
  void Rebuild(const TZqDev& device, TZqDbM& dbm);
  void AddMusic(const TZqDev& device, TZqDbM& dbm);
  // Adds the "*.MP3" recordings of a folder without lists and files each new
  // record with fileRecord (given the record's number).
  template <class FileRecord>
  void AddRecordings(const TZqDev& device, TZqDbM& dbm, int folderIndex,
                     const FileRecord& fileRecord);
  // Fills the work table from the wildcard; the number of files found.
  int Search(const std::string& wildcard);

  std::unique_ptr<TZqDev>* const deviceSlot_;
  const platform::WindowHandle window_;
  // The files a search found, (8.3 path, long path); as long as the song limit.
  std::vector<TFindRec> workTable_;
  int depth_ = 0;  // sub-folder levels searched below each folder
};
