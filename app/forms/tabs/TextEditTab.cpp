#include "app/forms/tabs/TextEditTab.h"

#include <QFontDatabase>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/forms/widgets/Named.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "player/files/ZqUtil.h"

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
  ToolBar1->addSeparator();
  cbxFontType = Named<QComboBox>(ToolBar1, "cbxFontType", "Font of the note");
  cbxFontType->setEditable(true);
  cbxFontType->setMinimumContentsLength(16);
  cbxFontSize = Named<QComboBox>(ToolBar1, "cbxFontSize", "Text size of the note");
  cbxFontSize->setEditable(true);
  cbxFontSize->setMinimumContentsLength(5);
  for (const int size : kFontSizes) cbxFontSize->addItem(QString::number(size));
  ToolBar1->addWidget(cbxFontType);
  ToolBar1->addWidget(cbxFontSize);

  tvText = Named<QTreeWidget>(this, "tvText", "Text notes on the player");
  tvText->setHeaderHidden(true);
  rdText = Named<QTextEdit>(this, "rdText", "Note text");
  rdText->setReadOnly(true);
  rdText->setAcceptRichText(false);

  auto* const splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(tvText);
  splitter->addWidget(rdText);
  splitter->setStretchFactor(1, 3);
  splitter->setChildrenCollapsible(false);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(ToolBar1);
  layout->addWidget(splitter, 1);
}

QToolButton* TTextEditTab::ToolButton(const char* name, const char* caption, const char* iconName) {
  QToolButton* const button = Captioned<QToolButton>(ToolBar1, name, caption);
  button->setIcon(QIcon::fromTheme(iconName));
  button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
  ToolBar1->addWidget(button);
  return button;
}

void TTextEditTab::ApplyTableCaptions(const TMsgStringList& table) {
  const std::pair<QToolButton*, const char*> hints[] = {
      {tbtnNew, "TBTN_NEW_HINT"},   {tbtnDelete, "TBTN_DEL_HINT"}, {tbtnImport, "TBTN_IMPORT_HINT"},
      {tbtnExport, "TBTN_EXPORT_HINT"}, {tbtnSave, "TBTN_SAVE_HINT"}, {tbtnCut, "TBTN_CUT_HINT"},
      {tbtnCopy, "TBTN_COPY_HINT"}, {tbtnPaste, "TBTN_PASTE_HINT"}};
  for (const auto& [button, key] : hints) button->setToolTip(FromAnsi(table.Text(key)));
  cbxFontType->setEditText(FromAnsi(table.Text("CBX_FONTTYPE_TEXT")));
  cbxFontSize->setEditText(FromAnsi(table.Text("CBX_FONTSIZE_TEXT")));
}

void TTextEditTab::ResetEditor() {
  rdText->clear();
  OpenNote = nullptr;
}

void TTextEditTab::PrepareEditor() {
  cbxFontType->clear();
  cbxFontType->addItems(QFontDatabase::families());
  cbxFontType->setCurrentIndex(cbxFontType->findText(rdText->font().family(), Qt::MatchExactly));
  cbxFontSize->setCurrentIndex(1);
  rdText->setFontPointSize(kFontSizes[1]);
  rdText->document()->setModified(false);
}

std::string TTextEditTab::OpenNoteFileName() const {
  const TZqDev* const device = shared_.session.Device();
  if (OpenNote == nullptr || device == nullptr) return {};
  return device->GetFolderPath(kFolderText) + ToAnsi(OpenNote->text(0)) + ".txt";
}

bool TTextEditTab::SaveOpenNote() {
  std::string text;
  for (const QString& line : rdText->toPlainText().split('\n')) text += ToAnsi(line) + "\r\n";
  if (rdText->toPlainText().isEmpty()) text.clear();
  try {
    WriteFileByPath(OpenNoteFileName(), text.data(), text.size());
  } catch (const platform::Exception&) {
    platform::messageBox(shared_.session.Text("MSG_SAVING_FAIL"), "Lumivox", platform::kMbOk);
    return false;
  }
  rdText->document()->setModified(false);
  return true;
}
