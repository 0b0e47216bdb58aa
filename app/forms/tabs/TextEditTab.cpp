/*
 * Keeps the player's text notes, the ".txt" files of the device's text folder, as children of the
 * single root node of tvText, and shows one of them in rdText. OpenNote is the node whose file the
 * editor holds, or null; with the document's modified flag it decides whether the editor and its
 * Save, Cut, Copy and Paste buttons are usable (UpdateEditor). Delete and Export act only on a
 * note selected while the tree has the focus, which the event filter tracks in treeFocused_. Any
 * command that replaces the text first goes through AskToSaveChanges. A rename is decided by
 * tvTextEdited, which TNoteNameDelegate calls once the editor has closed.
 */
#include "app/forms/tabs/TextEditTab.h"

#include <exception>
#include <string_view>

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/core/ErrorGuard.h"
#include "app/core/FileNames.h"
#include "app/core/MessageBoxes.h"
#include "app/core/NoteText.h"
#include "app/core/SafeSave.h"
#include "app/forms/ComponentNames.h"
#include "app/forms/Prompts.h"
#include "app/forms/widgets/FileChooser.h"
#include "app/forms/widgets/Named.h"
#include "app/forms/widgets/SelectedItem.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/TextCompare.h"
#include "player/files/PlayerFile.h"
#include "player/files/ZqUtil.h"

namespace {

// The caption of the tree's one top-level node; every note node is a child of it.
constexpr const char* kRootText = "VudiDor";
// New notes are named from this stem: "New Text File", then "New Text File(1)", "New Text File(2)"
// and so on (FreeNewNoteName).
constexpr const char* kNewNoteStem = "New Text File";
constexpr std::string_view kNoteExtension = ".txt";
// The chooser's filter: a description and a pattern, joined by "|".
constexpr const char* kNoteFilter = "Text files (*.txt)|*.TXT";
constexpr const char* kNoteDefaultExt = "txt";
// The numbered names tried after a taken one.
constexpr int kLastNameNumber = 65534;

// The tree's images as our own icons.
QIcon ImageIcon(int image) {
  // Root and open note have icons of their own; any other image number, kImageNote among them,
  // gets the plain file icon.
  QStyle* const style = QApplication::style();
  switch (image) {
    case TTextEditTab::kImageRoot:
      return style->standardIcon(QStyle::SP_DriveFDIcon);
    case TTextEditTab::kImageOpenNote:
      return style->standardIcon(QStyle::SP_FileDialogContentsView);
    default:
      return style->standardIcon(QStyle::SP_FileIcon);
  }
}

// The end of renaming a note node in place: the tab decides the name the
// node keeps, as the tree's edited event lets its handler do - once the
// tree has closed the editor, since the tab may tell the user why not.
class TNoteNameDelegate : public QStyledItemDelegate {
 public:
  // The tab is the delegate's parent, so the tab_ reference lasts as long as the delegate does.
  explicit TNoteNameDelegate(TTextEditTab& tab) : QStyledItemDelegate(&tab), tab_(tab) {}

  // Nothing is written to the model here; the typed text goes to the tab later. For example,
  // typing "b" over note "a" while "b.txt" exists makes tvTextEdited set the name back to "a" and
  // show its error, and the node then gets "a".
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const auto* const edit = qobject_cast<QLineEdit*>(editor);
    // Only a line editor carries a name; with any other editor the node keeps its text.
    if (edit == nullptr) return;
    // The persistent index follows the node while the tree changes; if the node is deleted before
    // this runs, itemFromIndex gives null and nothing happens.
    GuardedLater(this, [this, edited = QPersistentModelIndex(index), typed = edit->text()] {
      QTreeWidgetItem* const node = tab_.tvText->itemFromIndex(edited);
      if (node == nullptr) return;
      QString name = typed;
      tab_.tvTextEdited(node, name);
      node->setText(0, name);
    });
  }

 private:
  TTextEditTab& tab_;
};

}  // namespace

TTextEditTab::TTextEditTab(const TMainShared& shared, QWidget* parent) : QWidget(parent), shared_(shared) {
  setObjectName("TextEditTabSheet");
  ToolBar1 = Named<QToolBar>(this, "ToolBar1");
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tbtnNew = ToolButton("tbtnNew", "New", "document-new");
  tbtnDelete = ToolButton("tbtnDelete", "Delete", "edit-delete");
  tbtnImport = ToolButton("tbtnImport", "Import", "document-import");
  tbtnExport = ToolButton("tbtnExport", "Export", "document-export");
  tbtnSave = ToolButton("tbtnSave", "Save", "document-save");
  ToolBar1->addSeparator();
  tbtnCut = ToolButton("tbtnCut", "Cut", "edit-cut");
  tbtnCopy = ToolButton("tbtnCopy", "Copy", "edit-copy");
  tbtnPaste = ToolButton("tbtnPaste", "Paste", "edit-paste");
  cbxFontType = Named<QComboBox>(this, "cbxFontType", "Font of the note");
  cbxFontType->setEditable(true);
  cbxFontType->setInsertPolicy(QComboBox::NoInsert);
  cbxFontType->setMinimumContentsLength(16);
  cbxFontSize = Named<QComboBox>(this, "cbxFontSize", "Text size of the note");
  cbxFontSize->setEditable(true);
  cbxFontSize->setInsertPolicy(QComboBox::NoInsert);
  cbxFontSize->setMinimumContentsLength(5);
  // Entry 1 of kFontSizes is the size PrepareEditor selects.
  for (const int size : kFontSizes) cbxFontSize->addItem(QString::number(size));
  fontBoxes_ = new QHBoxLayout;
  fontBoxes_->addWidget(cbxFontType);
  fontBoxes_->addWidget(cbxFontSize);
  // FitToolRow switches this row between side by side and stacked, depending on the tab's width.
  toolRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
  toolRow_->addWidget(ToolBar1);
  toolRow_->addLayout(fontBoxes_);
  toolRow_->setAlignment(fontBoxes_, Qt::AlignLeft);
  toolRow_->addStretch();

  tvText = Named<QTreeWidget>(this, "tvText", "Text notes on the player");
  tvText->setHeaderHidden(true);
  // A double click opens a note; a click on the selected note or F2 renames it.
  tvText->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  tvText->setItemDelegate(new TNoteNameDelegate(*this));
  // Focus changes of both widgets reach eventFilter, which tracks treeFocused_ and refreshes the
  // buttons.
  tvText->installEventFilter(this);
  rdText = Named<QTextEdit>(this, "rdText", "Note text");
  rdText->setReadOnly(true);
  rdText->setAcceptRichText(false);
  rdText->installEventFilter(this);
  BuildTextMenu();

  auto* const splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(tvText);
  splitter->addWidget(rdText);
  // rdText, the widget at index 1, takes three times the tree's share of any extra width.
  splitter->setStretchFactor(1, 3);
  splitter->setChildrenCollapsible(false);
  auto* const layout = new QVBoxLayout(this);
  layout->addLayout(toolRow_);
  layout->addWidget(splitter, 1);
  ConnectHandlers();
  // No note is selected and none is open yet, so Delete and Export start disabled and the editor
  // read-only.
  UpdateTreeButtons();
  UpdateEditor();
}

QToolButton* TTextEditTab::ToolButton(const char* name, const char* caption, const char* iconName) {
  QToolButton* const button = Captioned<QToolButton>(ToolBar1, name, caption);
  button->setIcon(QIcon::fromTheme(iconName));
  // Without a theme icon the button shows its caption alone.
  button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
  // A click leaves the focus where it was (Delete and Export need it on the
  // tree); Tab still reaches the button.
  button->setFocusPolicy(Qt::TabFocus);
  ToolBar1->addWidget(button);
  return button;
}

void TTextEditTab::BuildTextMenu() {
  // The menu belongs to rdText, and its actions carry the object names from text_edit_names.
  pmText = new QMenu(rdText);
  pmText->setObjectName(text_edit_names::kTextMenu);
  const auto item = [this](const char* name, const char* caption) {
    QAction* const action = pmText->addAction(caption);
    action->setObjectName(name);
    return action;
  };
  imCut = item(text_edit_names::kCut, "Cut");
  imCopy = item(text_edit_names::kCopy, "Copy");
  imPaste = item(text_edit_names::kPaste, "Paste");
  imSelectAll = item(text_edit_names::kSelectAll, "Select All");
  // The custom policy replaces the text edit's own context menu with pmText.
  rdText->setContextMenuPolicy(Qt::CustomContextMenu);
  // The requested position is relative to the viewport, so it is mapped from the viewport to
  // screen coordinates.
  connect(rdText, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmText->popup(rdText->viewport()->mapToGlobal(at)); });
}

void TTextEditTab::ConnectHandlers() {
  // Every handler is connected through ConnectGuarded; the menu items run the same handlers as the
  // matching tool buttons.
  ConnectGuarded(tvText, &QTreeWidget::itemSelectionChanged, this, [this] { tvTextChange(); });
  ConnectGuarded(tvText, &QTreeWidget::itemDoubleClicked, this, [this] { tvTextDblClick(); });
  ConnectGuarded(tbtnNew, &QToolButton::clicked, this, [this] { tbtnNewClick(); });
  ConnectGuarded(tbtnDelete, &QToolButton::clicked, this, [this] { tbtnDeleteClick(); });
  ConnectGuarded(tbtnImport, &QToolButton::clicked, this, [this] { tbtnImportClick(); });
  ConnectGuarded(tbtnExport, &QToolButton::clicked, this, [this] { tbtnExportClick(); });
  ConnectGuarded(tbtnSave, &QToolButton::clicked, this, [this] { tbtnSaveClick(); });
  ConnectGuarded(tbtnCut, &QToolButton::clicked, this, [this] { tbtnCutClick(); });
  ConnectGuarded(tbtnCopy, &QToolButton::clicked, this, [this] { tbtnCopyClick(); });
  ConnectGuarded(tbtnPaste, &QToolButton::clicked, this, [this] { tbtnPasteClick(); });
  ConnectGuarded(imCut, &QAction::triggered, this, [this] { tbtnCutClick(); });
  ConnectGuarded(imCopy, &QAction::triggered, this, [this] { tbtnCopyClick(); });
  ConnectGuarded(imPaste, &QAction::triggered, this, [this] { tbtnPasteClick(); });
  ConnectGuarded(imSelectAll, &QAction::triggered, this, [this] { imSelectAllClick(); });
  // activated fires only on a user's choice, so the setEditText and setCurrentIndex calls made by
  // the code do not change chosenFamily_ or chosenSize_.
  ConnectGuarded(cbxFontType, &QComboBox::activated, this, [this] { cbxFontTypeChange(); });
  ConnectGuarded(cbxFontSize, &QComboBox::activated, this, [this] { cbxFontSizeChange(); });
  // Typing marks the text modified: Save becomes usable even without a note.
  ConnectGuarded(rdText->document(), &QTextDocument::modificationChanged, this, [this] { UpdateEditor(); });
}

// Focus in and out of the tree flip treeFocused_; focus into the editor refreshes its state. The
// event is always passed on, never consumed.
bool TTextEditTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    const bool in = event->type() == QEvent::FocusIn;
    if (watched == tvText) Guarded([this, in] { in ? tvTextEnter() : tvTextExit(); });
    if (watched == rdText && in) Guarded([this] { rdTextEnter(); });
  }
  return QWidget::eventFilter(watched, event);
}

void TTextEditTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Guarded([this] { TextEditTabSheetShow(); });
}

void TTextEditTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToolRow();
}

bool TTextEditTab::event(QEvent* event) {
  // A child's new size hint (the tool bar's, in another language's captions) comes as a layout request.
  if (event->type() == QEvent::LayoutRequest) FitToolRow();
  return QWidget::event(event);
}

// The row stays side by side only while the width inside the margins fits the tool bar, one
// spacing and the font boxes. Example: width 700 with margins 9 and 9 leaves 682; 560 + 6 + 200 =
// 766 does not fit, so the row stacks.
void TTextEditTab::FitToolRow() {
  const QMargins margins = layout()->contentsMargins();
  const int row = ToolBar1->sizeHint().width() + toolRow_->spacing() + fontBoxes_->sizeHint().width();
  const bool oneRow = width() - margins.left() - margins.right() >= row;
  toolRow_->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// The combo boxes show the table's caption as text, but the font in use stays chosenFamily_ and
// chosenSize_, which ApplyChosenFont puts back.
void TTextEditTab::ApplyTableCaptions(const TMsgStringList& table) {
  const std::pair<QToolButton*, const char*> hints[] = {
      {tbtnNew, "TBTN_NEW_HINT"},   {tbtnDelete, "TBTN_DEL_HINT"}, {tbtnImport, "TBTN_IMPORT_HINT"},
      {tbtnExport, "TBTN_EXPORT_HINT"}, {tbtnSave, "TBTN_SAVE_HINT"}, {tbtnCut, "TBTN_CUT_HINT"},
      {tbtnCopy, "TBTN_COPY_HINT"}, {tbtnPaste, "TBTN_PASTE_HINT"}};
  for (const auto& [button, key] : hints) button->setToolTip(FromAnsi(table.Text(key)));
  cbxFontType->setEditText(FromAnsi(table.Text("CBX_FONTTYPE_TEXT")));
  cbxFontSize->setEditText(FromAnsi(table.Text("CBX_FONTSIZE_TEXT")));
  ApplyChosenFont();
}

// Any text in the editor is dropped unasked; with no open note and no modification, the editor
// becomes read-only.
void TTextEditTab::ResetEditor() {
  FillNoteTree();
  rdText->clear();
  rdText->document()->setModified(false);
  SetOpenNote(nullptr);
}

// When the editor's family is not among the listed ones, findText gives -1 and no entry is
// selected, but chosenFamily_ still holds that family.
void TTextEditTab::PrepareEditor() {
  cbxFontType->clear();
  cbxFontType->addItems(QFontDatabase::families());
  chosenFamily_ = rdText->font().family();
  cbxFontType->setCurrentIndex(cbxFontType->findText(chosenFamily_, Qt::MatchExactly));
  cbxFontSize->setCurrentIndex(1);
  chosenSize_ = kFontSizes[1];
  ApplyChosenFont();
  rdText->document()->setModified(false);
}

void TTextEditTab::FillNoteTree() {
  tvText->clear();
  // clear() has already deleted the nodes, so OpenNote is dropped directly; SetOpenNote would set
  // the image of a deleted node.
  OpenNote = nullptr;
  auto* const root = new QTreeWidgetItem(tvText, QStringList{kRootText});
  SetImage(root, kImageRoot);
  // Without a device the tree holds the root alone.
  if (shared_.session.Device() == nullptr) return;
  constexpr std::uint32_t kNoteAttributes =
      platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem | platform::kAttrArchive;
  for (const platform::DirEntry& entry : platform::listDirectory(TextFolder() + "*.Txt")) {
    // The pattern also finds "x.txt2" by its short name X~1.TXT: the long name decides.
    if ((entry.attributes & ~kNoteAttributes) != 0 ||
        !platform::text::equalCaseFolded(ExtensionOf(entry.longName), kNoteExtension)) {
      continue;
    }
    // A node's text is the file's long name without its extension; NoteFileName turns it back into
    // the path.
    AddNoteNode(FromAnsi(WithoutExtension(entry.longName)));
  }
  root->setExpanded(true);
}

// Handlers

void TTextEditTab::TextEditTabSheetShow() {
  // Showing the tab refreshes the buttons and the editor only while the session's startup has not
  // ended.
  if (shared_.session.StartupEnded()) return;
  UpdateTreeButtons();
  UpdateEditor();
}

void TTextEditTab::tvTextChange() { UpdateTreeButtons(); }

// Only a note node opens, and only when the device check passes.
void TTextEditTab::tvTextDblClick() {
  QTreeWidgetItem* const node = tvText->currentItem();
  if (!IsNoteNode(node) || !CheckDevice()) return;
  const std::string fileName = NoteFileName(NoteName(node));
  // A vanished file loses its node. If it was the open note, its text stays in the editor, marked
  // modified, so Save writes it to a new note.
  if (!platform::fileExists(fileName)) {
    ShowNotice(TextWithName("MSG_FILE_NOT_EXIST", fileName));
    if (node == OpenNote) {
      ForgetVanishedNote(node);
    } else {
      delete node;
    }
    return;
  }
  // A double click on the open note does nothing; Cancel on the save question keeps the current
  // text.
  if (node == OpenNote || !AskToSaveChanges()) return;
  LoadNote(node);
}

// name comes in as the typed text and goes out as the name the node keeps. The first failing check
// (empty, forbidden character, target exists, source gone, move failed) sets it back to the old
// name and shows why.
void TTextEditTab::tvTextEdited(QTreeWidgetItem* node, QString& name) {
  const QString oldName = node->text(0);
  // The root and unchanged names are left as they are, with no device check.
  if (!IsNoteNode(node) || name == oldName) return;
  if (!CheckDevice()) {
    name = oldName;
    return;
  }
  const std::string newName = ToAnsi(name);
  const std::string oldFile = NoteFileName(oldName);
  const std::string newFile = TextFolder() + newName + std::string(kNoteExtension);
  std::string refusal;
  if (newName.empty()) {
    refusal = shared_.session.Text("MSG_TYPE_FINE_NAME");
  } else if (HasForbiddenNameChar(newName)) {
    refusal = shared_.session.Text("MSG_FILE_NAME_LIMIT");
  } else if (platform::fileExists(newFile)) {
    // Note that the duplicate message is given the old name, not the typed one.
    refusal = TextWithName("MSG_FILENANE_DUPLICATE", ToAnsi(oldName));
  } else if (!platform::fileExists(oldFile)) {
    refusal = TextWithName("MSG_FILE_NOT_EXIST", oldFile);
  } else if (!platform::moveFile(oldFile, newFile)) {
    refusal = TextWithName("MSG_FILE_ERROR", oldFile);
  }
  if (refusal.empty()) {
    name = FromAnsi(newName);
    return;
  }
  name = oldName;
  ShowErrorBox(refusal);
}

// SelectedNote needs treeFocused_, so the buttons are refreshed whenever the tree gains or loses
// the focus.
void TTextEditTab::tvTextEnter() {
  treeFocused_ = true;
  UpdateTreeButtons();
}

void TTextEditTab::tvTextExit() {
  treeFocused_ = false;
  UpdateTreeButtons();
}

// The current text is offered for saving first; then an empty file is written under a free name,
// and its node is selected and opened.
void TTextEditTab::tbtnNewClick() {
  if (!CheckDevice() || !AskToSaveChanges()) return;
  const std::optional<std::string> name = FreeNewNoteName();
  if (!name) return ShowNotice("No fileName can use!!!");
  WriteFileByPath(NoteFileName(FromAnsi(*name)), "", 0);
  QTreeWidgetItem* const node = AddNoteNode(FromAnsi(*name));
  tvText->setCurrentItem(node);
  LoadNote(node);
}

// A file that is already gone counts as deleted; the node goes in both cases, and only a failed
// delete keeps it.
void TTextEditTab::tbtnDeleteClick() {
  QTreeWidgetItem* const node = SelectedNote();
  if (node == nullptr || !CheckDevice()) return;
  const std::string fileName = NoteFileName(NoteName(node));
  if (platform::fileExists(fileName) && !platform::deleteFile(fileName)) {
    return ShowNotice(shared_.session.Text("MSG_DEL_FAIL"));
  }
  if (node == OpenNote) {
    // Deleting the open note drops its text without a question.
    rdText->clear();
    rdText->document()->setModified(false);
    SetOpenNote(nullptr);
  }
  delete node;
  UpdateTreeButtons();
}

void TTextEditTab::tbtnImportClick() {
  if (!CheckDevice()) return;
  TFileChooser& chooser = shared_.form.Chooser(TMainWindow::TChooser::Import);
  chooser.Filter = kNoteFilter;
  chooser.DefaultExt = kNoteDefaultExt;
  chooser.FileName.clear();
  if (!shared_.prompts.Execute(chooser)) return;
  const std::string source = chooser.FileName;
  // The extension check ignores case: "notes.Txt" passes, "notes.text" does not.
  if (UpperCaseAnsi(ExtensionOf(source)) != ".TXT") {
    return ShowNotice(shared_.session.Text("MSG_EXT_NAME_ERROR"));
  }
  // With empty brackets a taken name is followed by a bare number: "notes", then "notes1",
  // "notes2".
  const std::optional<std::string> name = FreeNoteName(WithoutExtension(NameOf(source)), "", "");
  if (!name) return ShowNotice("no file can use,please change file name");
  // The block copy passes over a missing source: a note needs its file.
  if (!platform::fileExists(source)) return ShowNotice("Import error");
  try {
    CopyFileBlocks(source, NoteFileName(FromAnsi(*name)));
  } catch (const std::exception&) {
    return ShowNotice("Import error");
  }
  // The imported note is selected but not opened.
  tvText->setCurrentItem(AddNoteNode(FromAnsi(*name)));
}

void TTextEditTab::tbtnExportClick() {
  QTreeWidgetItem* const node = SelectedNote();
  if (node == nullptr || !CheckDevice()) return;
  TFileChooser& chooser = shared_.form.Chooser(TMainWindow::TChooser::Export);
  chooser.Filter = kNoteFilter;
  chooser.DefaultExt = kNoteDefaultExt;
  // The proposed target is the note's name with ".txt".
  chooser.FileName = ToAnsi(NoteName(node)) + std::string(kNoteExtension);
  if (!shared_.prompts.Execute(chooser)) return;
  const std::string source = NoteFileName(NoteName(node));
  if (!platform::fileExists(source)) return ShowNotice("file not found");
  try {
    CopyFileBlocks(source, chooser.FileName);
  } catch (const std::exception&) {
    ShowNotice("Load Stream error");
  }
}

void TTextEditTab::tbtnSaveClick() {
  // An unmodified text is not written, even when a note is open.
  if (!rdText->document()->isModified() || !CheckDevice()) return;
  SaveOpenNote();
}

// Without a selection Cut and Copy leave the clipboard as it was.
void TTextEditTab::tbtnCutClick() {
  if (rdText->textCursor().hasSelection()) rdText->cut();
}

void TTextEditTab::tbtnCopyClick() {
  if (rdText->textCursor().hasSelection()) rdText->copy();
}

void TTextEditTab::tbtnPasteClick() { rdText->paste(); }

void TTextEditTab::imSelectAllClick() { rdText->selectAll(); }

void TTextEditTab::rdTextEnter() { UpdateEditor(); }

void TTextEditTab::cbxFontTypeChange() {
  chosenFamily_ = cbxFontType->currentText();
  ApplyChosenFont();
}

void TTextEditTab::cbxFontSizeChange() {
  // Text that is no number or not positive, such as "abc" or "0", keeps the previous size.
  bool number = false;
  const int size = cbxFontSize->currentText().toInt(&number);
  if (!number || size <= 0) return;
  chosenSize_ = size;
  ApplyChosenFont();
}

// Saving

bool TTextEditTab::AskToSaveChanges() {
  // Returns true when the caller may replace the text. No clears the modified flag, so the text is
  // lost once the caller loads another note; Cancel returns false; Yes returns whether saving
  // worked.
  if (!rdText->document()->isModified()) return true;
  const std::string name =
      OpenNote != nullptr ? ToAnsi(NoteName(OpenNote)) : FreeNewNoteName().value_or(std::string());
  const int answer =
      platform::messageBox(TextWithName("MSG_SAVE_CHANGES_COMFIRM", name), kAppCaption, platform::kMbYesNoCancel);
  if (answer == platform::kIdCancel) return false;
  if (answer == platform::kIdYes) return SaveOpenNote();
  rdText->document()->setModified(false);
  return true;
}

// With an open note its file is rewritten. Without one, the text becomes a new note under the next
// free "New Text File" name, and its node is added, selected and marked open. An empty path (no
// device, or no free name) counts as a failed save.
bool TTextEditTab::SaveOpenNote() {
  std::string fileName = OpenNoteFileName();
  std::optional<std::string> newNote;
  if (OpenNote == nullptr) {
    newNote = FreeNewNoteName();
    if (newNote) fileName = NoteFileName(FromAnsi(*newNote));
  }
  if (fileName.empty() || !SafeSave(fileName, NoteFileBytes(rdText->toPlainText()))) {
    ShowNotice(shared_.session.Text("MSG_SAVING_FAIL"));
    return false;
  }
  if (newNote) {
    QTreeWidgetItem* const node = AddNoteNode(FromAnsi(*newNote));
    tvText->setCurrentItem(node);
    SetOpenNote(node);
  }
  rdText->document()->setModified(false);
  return true;
}

std::string TTextEditTab::OpenNoteFileName() const {
  // The path is empty when no note is open or no device is present; SaveOpenNote then tries a new
  // note's name.
  return OpenNote != nullptr && shared_.session.Device() != nullptr ? NoteFileName(NoteName(OpenNote))
                                                                    : std::string();
}

// The first child of the root whose text equals name, or null when there is none or the tree has
// no root.
QTreeWidgetItem* TTextEditTab::NoteNode(const QString& name) const {
  QTreeWidgetItem* const root = Root();
  for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
    if (NoteName(root->child(i)) == name) return root->child(i);
  }
  return nullptr;
}

// Helpers

bool TTextEditTab::CheckDevice() { return shared_.form.CheckDevice(); }

std::string TTextEditTab::TextFolder() const {
  const TZqDev* const device = shared_.session.Device();
  return device != nullptr ? device->GetFolderPath(kFolderText) : std::string();
}

std::string TTextEditTab::NoteFileName(const QString& name) const {
  return TextFolder() + ToAnsi(name) + std::string(kNoteExtension);
}

bool TTextEditTab::NoteExists(const std::string& name) const {
  return platform::fileExists(TextFolder() + name + std::string(kNoteExtension));
}

// The stem itself if free, else stem + open + n + close for n from 1 up. Example: with "New Text
// File" and "New Text File(1)" taken, "New Text File(2)" is returned. nullopt when all are taken.
std::optional<std::string> TTextEditTab::FreeNoteName(const std::string& stem, const char* open,
                                                      const char* close) const {
  if (!NoteExists(stem)) return stem;
  for (int n = 1; n <= kLastNameNumber; ++n) {
    const std::string name = stem + open + std::to_string(n) + close;
    if (!NoteExists(name)) return name;
  }
  return std::nullopt;
}

std::optional<std::string> TTextEditTab::FreeNewNoteName() const { return FreeNoteName(kNewNoteStem, "(", ")"); }

QTreeWidgetItem* TTextEditTab::Root() const { return tvText->topLevelItem(0); }

QTreeWidgetItem* TTextEditTab::AddNoteNode(const QString& name) {
  auto* const node = new QTreeWidgetItem(Root(), QStringList{name});
  // Only note nodes are editable, so the root can never be renamed.
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  SetImage(node, kImageNote);
  return node;
}

// The root is the only node without a parent, so every other node counts as a note.
bool TTextEditTab::IsNoteNode(const QTreeWidgetItem* node) { return node != nullptr && node->parent() != nullptr; }

QString TTextEditTab::NoteName(const QTreeWidgetItem* node) { return node->text(0); }

void TTextEditTab::SetImage(QTreeWidgetItem* node, int image) {
  // The image number is kept in the node's data as well as shown as its icon.
  node->setData(0, kImageRole, image);
  node->setIcon(0, ImageIcon(image));
}

// The tool buttons take no focus on a click, so a note selected in the tree stays usable by Delete
// and Export.
QTreeWidgetItem* TTextEditTab::SelectedNote() const {
  QTreeWidgetItem* const node = SelectedItem(*tvText);
  return treeFocused_ && IsNoteNode(node) ? node : nullptr;
}

void TTextEditTab::LoadNote(QTreeWidgetItem* node) {
  // The file's bytes are read whole and turned into text by NoteFileText; loading leaves the
  // document unmodified.
  const QString text = NoteFileText(ReadFileImage(NoteFileName(NoteName(node))));
  rdText->setPlainText(text);
  rdText->document()->setModified(false);
  SetOpenNote(node);
  const TMsgStringList& table = shared_.session.MsgTable();
  // The combo boxes go back to showing the table's captions, while ApplyChosenFont keeps the font
  // chosen before.
  cbxFontType->setEditText(FromAnsi(table.Text("CBX_FONTTYPE_TEXT")));
  cbxFontSize->setEditText(FromAnsi(table.Text("CBX_FONTSIZE_TEXT")));
  ApplyChosenFont();
}

// The node is gone, but the text stays in the editor as an unsaved new note.
void TTextEditTab::ForgetVanishedNote(QTreeWidgetItem* node) {
  SetOpenNote(nullptr);
  delete node;
  // Save puts the text into a new note.
  rdText->document()->setModified(true);
  UpdateEditor();
}

void TTextEditTab::SetOpenNote(QTreeWidgetItem* node) {
  // Only one node carries the open image: the previous one goes back to the plain note image.
  if (OpenNote != nullptr) SetImage(OpenNote, kImageNote);
  OpenNote = node;
  if (OpenNote != nullptr) SetImage(OpenNote, kImageOpenNote);
  UpdateEditor();
}

void TTextEditTab::UpdateTreeButtons() {
  const bool note = SelectedNote() != nullptr;
  tbtnDelete->setEnabled(note);
  tbtnExport->setEnabled(note);
}

void TTextEditTab::UpdateEditor() {
  // The editor can be written to only while a note is open or the text holds changes not yet
  // saved.
  const bool usable = OpenNote != nullptr || rdText->document()->isModified();
  rdText->setReadOnly(!usable);
  for (QToolButton* button : {tbtnSave, tbtnCut, tbtnCopy, tbtnPaste}) button->setEnabled(usable);
}

void TTextEditTab::ApplyChosenFont() {
  // The chosen font is the text's; the editor itself keeps the language's.
  QFont font = rdText->font();
  if (!chosenFamily_.isEmpty()) font.setFamily(chosenFamily_);
  font.setPointSize(chosenSize_);
  // A font is no change of the note.
  const bool modified = rdText->document()->isModified();
  rdText->document()->setDefaultFont(font);
  rdText->document()->setModified(modified);
}


// The table's message for key, with name inserted by GetTextStr.
std::string TTextEditTab::TextWithName(const char* key, const std::string& name) const {
  std::string text;
  shared_.session.MsgTable().GetTextStr(key, name, text);
  return text;
}
