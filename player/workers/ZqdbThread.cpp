#include "player/workers/ZqdbThread.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/CodePage.h"
#include "player/workers/FileSearch.h"
#include "player/db/SongTags.h"

namespace {

// The music a player takes, in the order it is searched, by format flag.
struct TMusicFormat {
  TFormatFlag flag;
  const char* wildcard;
};
constexpr std::array<TMusicFormat, 4> kMusicFormats = {{
    {kFormatMp3, "*.MP3"},
    {kFormatMp2, "*.MP2"},
    {kFormatWma, "*.WMA"},
    {kFormatOgg, "*.OGG"},
}};
constexpr const char* kRecordingWildcard = "*.MP3";

// The long path of a found file: a name that is already 8.3 has no long
// path of its own and is its own long name. Files are opened by it too: the
// layer finds an entry by its own name at once, by its 8.3 name only by
// looking through the folder.
const std::string& LongPathOf(const TFindRec& file) {
  return file.longPath.empty() ? file.shortPath : file.longPath;
}

// A recording's record from its tags; an untitled one takes its file's name
// as title and, without an album, its folder below the recordings folder
// ("\" for the folder itself). Nothing when the file is gone.
std::optional<TGdbRecStrings> RecordingRecord(const TZqDev& device, const TZqGDb& songDb,
                                              const TFindRec& file, int folderIndex) {
  TGdbRecStrings record;
  const std::string& path = LongPathOf(file);
  ReadSongTags(songDb, path, record);
  if (record.Field(kGdbFolder).empty() && record.Field(kGdbFileName).empty()) return std::nullopt;
  std::string& title = record.Field(kGdbTitle);
  if (title == TGdbRecord::DefaultText(kGdbTitle)) {
    title = platform::codepage::cut(NameOf(path), kSongTextWidth);
  }
  std::string& album = record.Field(kGdbAlbum);
  if (album == TGdbRecord::DefaultText(kGdbAlbum)) {
    std::string folder(1, '\\');
    folder += FolderOf(device.MakeFolderRelative(path, folderIndex));
    album = platform::codepage::cut(folder, kSongTextWidth);
  }
  return record;
}

}  // namespace

platform::ThreadPtr<TZqdbThread> TZqdbThread::Create(std::unique_ptr<TZqDev>* deviceSlot,
                                                     platform::WindowHandle window) {
  return platform::CreateThread<TZqdbThread>(false, deviceSlot, window);
}

TZqdbThread::TZqdbThread(std::unique_ptr<TZqDev>* deviceSlot, platform::WindowHandle window)
    : deviceSlot_(deviceSlot), window_(window) {}

void TZqdbThread::Execute() {
  try {
    const TZqDev* device = deviceSlot_ != nullptr ? deviceSlot_->get() : nullptr;
    TZqDbM* dbm = device != nullptr ? device->GetDbM() : nullptr;
    if (dbm != nullptr) Rebuild(*device, *dbm);
  } catch (...) {
    // The window waits for the end message whatever went wrong: the
    // databases then hold what was added so far.
  }
  workTable_ = {};
  platform::postMessage(window_, WM_DBTHREAD_DONE, 0, 0);
}

void TZqdbThread::Rebuild(const TZqDev& device, TZqDbM& dbm) {
  workTable_.assign(dbm.GetSongLimit(), TFindRec{});
  depth_ = std::max(0, device.GetValues().dbDirLayer - 1);
  dbm.ResetAll();
  AddMusic(device, dbm);
  AddRecordings(device, dbm, kFolderFm, [&dbm](int record) {
    dbm.AddIdToCollection(TZqDbM::GetFmCollectionIndex(), record);
  });
  AddRecordings(device, dbm, kFolderLineIn, [&dbm](int record) {
    dbm.AddIdToCollection(TZqDbM::GetRecCollectionIndex(), record);
  });
  AddRecordings(device, dbm, kFolderVoice, [&dbm](int) { dbm.AddLastRecordToDvrList(); });
}

void TZqdbThread::AddMusic(const TZqDev& device, TZqDbM& dbm) {
  const std::string folder = device.GetFolderPath(kFolderMusic);
  for (const TMusicFormat& format : kMusicFormats) {
    if ((device.GetValues().formatFlags & format.flag) == 0) continue;
    const int found = Search(folder + format.wildcard);
    for (int i = 0; i < found; ++i) {
      // At the song limit the rest of this format's files are passed over.
      if (Terminated() || dbm.AddFile(LongPathOf(workTable_[i]), true) < 0) break;
    }
  }
}

template <class FileRecord>
void TZqdbThread::AddRecordings(const TZqDev& device, TZqDbM& dbm, int folderIndex,
                                const FileRecord& fileRecord) {
  const int found = Search(device.GetFolderPath(folderIndex) + kRecordingWildcard);
  for (int i = 0; i < found && !Terminated(); ++i) {
    TZqGDb* songDb = dbm.GetSongDb();
    if (songDb == nullptr) return;
    const std::optional<TGdbRecStrings> record =
        RecordingRecord(device, *songDb, workTable_[i], folderIndex);
    const int count = record ? songDb->AddRecord(*record) : -1;
    if (count < 0) return;
    fileRecord(count - 1);
  }
}

int TZqdbThread::Search(const std::string& wildcard) {
  if (Terminated()) return 0;
  const TSearchWatch watch{[this] { return Terminated(); }, [](int) {}};
  return FindFilesDeep(wildcard, depth_, workTable_, static_cast<int>(workTable_.size()), watch);
}
