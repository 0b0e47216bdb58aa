#pragma once
// The objects of the Outlook stand-in, dispatch-only as a late-bound client
// sees Outlook's, with the members the export component calls:
//   Application  GetNamespace(Type), CreateItem(ItemType)  (only appointments, 1)
//   NameSpace    Logon(Profile, Password, ShowDialog, NewSession), GetDefaultFolder(FolderType)
//   MAPIFolder   Name, DefaultMessageClass, Folders, Items
//   Folders, Items   Count, Item(Index)  (1 to Count; else DISP_E_BADINDEX)
//   item         Class, Subject, LastModificationTime, RecurrenceState, SaveAs(Path, Type)
// Errors are raised as Outlook raises them: DISP_E_EXCEPTION with the HRESULT and a text.
#include <cstdint>
#include <vector>

#include "outlookexport/standin/outlook/OutlookStore.h"
#include "platform/com/DispatchTable.h"

namespace outlookstandin {

using platform::com::DispatchObject;
using platform::com::DispatchTable;

class Application final : public DispatchObject<Application> {
 public:
  // Reads the store; raises CO_E_SERVER_EXEC_FAILURE when it says the application cannot be made.
  Application();
  static const DispatchTable<Application>& dispatchTable();
  const OutlookStore& store() const { return store_; }

 private:
  OutlookStore store_;
};

class NameSpace final : public DispatchObject<NameSpace> {
 public:
  explicit NameSpace(OutlookStore store) : store_(std::move(store)) {}
  static const DispatchTable<NameSpace>& dispatchTable();
  const OutlookStore& store() const { return store_; }

 private:
  OutlookStore store_;
};

class MAPIFolder final : public DispatchObject<MAPIFolder> {
 public:
  explicit MAPIFolder(StoreFolder folder) : folder_(std::move(folder)) {}
  static const DispatchTable<MAPIFolder>& dispatchTable();
  const StoreFolder& folder() const { return folder_; }

 private:
  StoreFolder folder_;
};

class Folders final : public DispatchObject<Folders> {
 public:
  explicit Folders(std::vector<StoreFolder> folders) : folders_(std::move(folders)) {}
  static const DispatchTable<Folders>& dispatchTable();
  const std::vector<StoreFolder>& folders() const { return folders_; }

 private:
  std::vector<StoreFolder> folders_;
};

class Items final : public DispatchObject<Items> {
 public:
  explicit Items(const StoreFolder& folder);
  static const DispatchTable<Items>& dispatchTable();
  std::int32_t count() const;
  const std::vector<PropertyFile>& files() const { return files_; }
  std::int32_t itemClass() const { return itemClass_; }

 private:
  std::vector<PropertyFile> files_;
  std::int32_t itemClass_;
  std::optional<std::int32_t> countOverride_;
};

class OutlookItem final : public DispatchObject<OutlookItem> {
 public:
  // The item of the file; its Class when the file names none.
  OutlookItem(PropertyFile file, std::int32_t defaultClass);
  static const DispatchTable<OutlookItem>& dispatchTable();
  std::int32_t itemClass() const { return itemClass_; }
  const PropertyFile& properties() const { return file_; }

 private:
  PropertyFile file_;
  std::int32_t itemClass_;
};

}  // namespace outlookstandin
