/*
 * Edits one contact of a vCard file on four pages, chosen by a tab bar. The card manager card_
 * holds the contact: ShowContact copies it into the controls, and StoreContact copies the controls
 * back before SaveToFile writes it. Addresses, telephones and e-mail addresses are lists whose
 * controls show one entry at a time, and each selector change stores the shown entry at its old
 * index before showing the new one. Tab and selector texts come from Table and are set again on
 * each show. Programmatic fills run with filling_ set, so Changed marks only the user's edits.
 */
#include "app/forms/dialogs/FormCardEdit.h"

#include <algorithm>

#include <QFormLayout>
#include <QGridLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/ErrorGuard.h"
#include "app/core/MessageBoxes.h"
#include "app/forms/dialogs/PimSourceFile.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/Named.h"

namespace {

// The table's built-in texts.
constexpr std::array<std::pair<const char*, const char*>, 11> kBuiltInTexts{{
    {"MSG_SAVING_FAIL", "Saving fail!!!"},
    {"MSG_OPENING_FAIL", "Opening fail!!!"},
    {"MSG_UNKNOW_FORMAT", "Unknow format!!"},
    {"MSG_ENTER_FORMATTEDNAME", "Please enter a formatted name for this contact"},
    {"TAB_IDENF", "Identification"},
    {"TAB_DELVERY", "Delivery"},
    {"TAB_TEL", "Telecommunications"},
    {"TAB_ORG", "Organizational"},
    {"COMBO_ADDR", "Address"},
    {"COMBO_EMAIL", "E-Mail"},
    {"COMBO_TEL", "Telephone"},
}};

// The tab captions' keys, by page.
constexpr std::array<const char*, 4> kPageKeys = {"TAB_IDENF", "TAB_DELVERY", "TAB_TEL", "TAB_ORG"};

// The parts of TAddress in the order of card_edit::kAddressEdits.
constexpr std::array<std::string TAddress::*, card_edit::kAddressPartCount> kAddressMembers = {
    &TAddress::postOfficeBox, &TAddress::extendedAddress, &TAddress::street, &TAddress::locality,
    &TAddress::region,        &TAddress::postalCode,      &TAddress::country};

// Check boxes of the names in the table, in its order, into a grid of the
// group's layout; boxes[flag] is the box of that flag.
template <std::size_t N>
void AddFlagBoxes(QGroupBox* group, QGridLayout* grid, const std::array<card_edit::TFlagBoxName, N>& names,
                  std::array<QCheckBox*, N>& boxes, int columns) {
  // Table order sets a box's place in the grid. With 6 columns, the eighth name (i 7) goes to row
  // 1, column 1, whatever its flag.
  for (std::size_t i = 0; i < N; ++i) {
    QCheckBox* const box = Captioned<QCheckBox>(group, names[i].name, names[i].caption);
    // Boxes are stored by flag, not by table position. ShowFlags and ShownFlags dereference every
    // slot, so each flag from 0 to N-1 needs exactly one name in the table.
    boxes[names[i].flag] = box;
    grid->addWidget(box, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
  }
}

template <std::size_t N>
void ShowFlags(const std::array<bool, N>& flags, const std::array<QCheckBox*, N>& boxes) {
  // Flags and boxes share their index, as AddFlagBoxes laid them out.
  for (std::size_t flag = 0; flag < N; ++flag) boxes[flag]->setChecked(flags[flag]);
}

template <std::size_t N>
std::array<bool, N> ShownFlags(const std::array<QCheckBox*, N>& boxes) {
  std::array<bool, N> flags{};
  for (std::size_t flag = 0; flag < N; ++flag) flags[flag] = boxes[flag]->isChecked();
  return flags;
}

// A selector of the three entries of a list: "Address1" to "Address3".
QComboBox* EntrySelector(QWidget* parent, const char* name, const QString& accessibleName) {
  QComboBox* const combo = Named<QComboBox>(parent, name, accessibleName);
  // The captions stay blank for now; SetEntryTexts names them once the table's texts are known.
  for (int i = 1; i <= TFormCardEdit::kEntriesShown; ++i) combo->addItem(QString());
  return combo;
}

void SetEntryTexts(QComboBox* combo, const std::string& text) {
  // Each caption is the table's text plus the 1-based position, so "Address" gives "Address1",
  // "Address2" and so on.
  for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, FromAnsi(text) + QString::number(i + 1));
}

// The codec's display name; empty for a contact without any name (where the
// codec joins two empty names with its blank).
std::string DisplayName(const TvCardManager& card) {
  // The name is empty only when the formatted, family and given names are all empty; otherwise it
  // is the codec's display name as it stands.
  const bool nameless = card.GetFormattedName().empty() && card.GetFamilyName().empty() && card.GetGivenName().empty();
  return nameless ? std::string() : card.GetDisplayName();
}

void SetText(QLineEdit* edit, const std::string& ansi) { edit->setText(FromAnsi(ansi)); }
std::string TextOf(const QLineEdit* edit) { return ToAnsi(edit->text()); }

}  // namespace

TFormCardEdit::TFormCardEdit(QWidget* parent) : QDialog(parent), Table("FormCardEdit") {
  setObjectName("FormCardEdit");
  setWindowTitle("vCard");
  // Each key gets a default here. The opener may replace these after construction, and FormShow
  // picks up the new texts.
  for (const auto& [key, text] : kBuiltInTexts) Table.Add(key, text);

  tsCardEdt = Named<QTabBar>(this, "tsCardEdt");
  // Tab index equals page index, because the pages are added to nbCardEdt in the order of
  // kPageKeys; tsCardEdtChange relies on this.
  for (const char* key : kPageKeys) tsCardEdt->addTab(FromAnsi(Table.Text(key)));
  tsCardEdt->setExpanding(false);
  nbCardEdt = Named<QStackedWidget>(this, "nbCardEdt");
  nbCardEdt->addWidget(BuildIdentificationPage());
  nbCardEdt->addWidget(BuildDeliveryPage());
  nbCardEdt->addWidget(BuildTelecommunicationsPage());
  nbCardEdt->addWidget(BuildOrganizationalPage());

  btnOK = Captioned<QPushButton>(this, "btnOK", "OK");
  btnOK->setDefault(true);
  btnCancel = Captioned<QPushButton>(this, "btnCancel", "Cancel");

  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(tsCardEdt);
  layout->addWidget(nbCardEdt, 1);
  layout->addLayout(ButtonRow({btnOK, btnCancel}));

  // Captions are set from the table as it stands now, and showEvent sets them again from whatever
  // the opener has put there since.
  FormShow();
  // Nothing is editable until PrepareNew or a successful LoadFromFile.
  EnableGroups(false);
  // This runs after the pages are built, because findChildren finds only edits and boxes that
  // already exist, all now under nbCardEdt.
  ConnectChanges();
  ConnectGuarded(tsCardEdt, &QTabBar::currentChanged, this, [this] { tsCardEdtChange(); });
  // Index changes made by ShowFirstEntries are skipped, so they do not store the shown controls
  // into an entry.
  ConnectGuarded(cbxSelectAddr, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) cbxSelectAddrChange();
  });
  ConnectGuarded(cbxSelectTelphone, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) cbxSelectTelphoneChange();
  });
  ConnectGuarded(cbxSelectMail, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) cbxSelectMailChange();
  });
  ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TFormCardEdit::AddEdit(QGroupBox* group, const char* name, const char* label, const char* caption) {
  // The group must already own a QFormLayout; each Build function creates one before its first
  // AddEdit.
  auto* const form = qobject_cast<QFormLayout*>(group->layout());
  QLabel* const text = Captioned<QLabel>(group, label, caption);
  QLineEdit* const edit = Named<QLineEdit>(group, name);
  text->setBuddy(edit);
  form->addRow(text, edit);
  return edit;
}

QWidget* TFormCardEdit::BuildIdentificationPage() {
  auto* const page = new QWidget;
  gbxName = Named<QGroupBox>(page, "gbxName");
  gbxName->setTitle("Name");
  // The layout is created without being kept; AddEdit finds it again as the group's layout.
  new QFormLayout(gbxName);
  edtFormatedN = AddEdit(gbxName, "edtFormatedN", "lblFormatedN", "Formatted Name");
  edtFormatedN->setMaxLength(kFormattedNameLength);
  edtFamilyN = AddEdit(gbxName, "edtFamilyN", "lblFamilyN", "Family Name");
  edtGivenN = AddEdit(gbxName, "edtGivenN", "lblGivenN", "Given Name");
  edtAdditionalN = AddEdit(gbxName, "edtAdditionalN", "lblAdditionalN", "Additional Names");
  edtNamePrefix = AddEdit(gbxName, "edtNamePrefix", "lblNamePrefix", "Name Prefix");
  edtNameSuffix = AddEdit(gbxName, "edtNameSuffix", "lblNameSuffix", "Name Suffix");
  auto* const layout = new QVBoxLayout(page);
  layout->addWidget(gbxName);
  layout->addStretch();
  return page;
}

QWidget* TFormCardEdit::BuildDeliveryPage() {
  auto* const page = new QWidget;
  gbxAddress = Named<QGroupBox>(page, "gbxAddress");
  gbxAddress->setTitle("Address");
  auto* const group = new QVBoxLayout(gbxAddress);
  cbxSelectAddr = EntrySelector(gbxAddress, "cbxSelectAddr", "Address shown");
  auto* const flags = new QGridLayout;
  // Address and mail boxes are laid out six per grid row, telephone boxes seven.
  AddFlagBoxes(gbxAddress, flags, card_edit::kAddressBoxes, AddressFlags, 6);
  auto* const parts = new QFormLayout;
  group->addWidget(cbxSelectAddr, 0, Qt::AlignLeft);
  group->addLayout(flags);
  group->addLayout(parts);
  // kAddressEdits and kAddressMembers share one order, so AddressParts[i] always edits the member
  // kAddressMembers[i].
  for (std::size_t i = 0; i < card_edit::kAddressPartCount; ++i) {
    const card_edit::TEditName& name = card_edit::kAddressEdits[i];
    QLabel* const label = Captioned<QLabel>(gbxAddress, name.label, name.caption);
    AddressParts[i] = Named<QLineEdit>(gbxAddress, name.name);
    label->setBuddy(AddressParts[i]);
    parts->addRow(label, AddressParts[i]);
  }
  auto* const layout = new QVBoxLayout(page);
  layout->addWidget(gbxAddress);
  layout->addStretch();
  return page;
}

QWidget* TFormCardEdit::BuildTelecommunicationsPage() {
  auto* const page = new QWidget;
  gbxTelephone = Named<QGroupBox>(page, "gbxTelephone");
  gbxTelephone->setTitle("Telephone");
  auto* const telephone = new QVBoxLayout(gbxTelephone);
  cbxSelectTelphone = EntrySelector(gbxTelephone, "cbxSelectTelphone", "Telephone shown");
  auto* const telephoneFlags = new QGridLayout;
  AddFlagBoxes(gbxTelephone, telephoneFlags, card_edit::kTelephoneBoxes, TelephoneFlags, 7);
  auto* const number = new QFormLayout;
  telephone->addWidget(cbxSelectTelphone, 0, Qt::AlignLeft);
  telephone->addLayout(telephoneFlags);
  telephone->addLayout(number);
  QLabel* const numberLabel = Captioned<QLabel>(gbxTelephone, card_edit::kTelephoneNumber.label,
                                                card_edit::kTelephoneNumber.caption);
  edtTelNumber = Named<QLineEdit>(gbxTelephone, card_edit::kTelephoneNumber.name);
  numberLabel->setBuddy(edtTelNumber);
  number->addRow(numberLabel, edtTelNumber);

  gbxMail = Named<QGroupBox>(page, "gbxMail");
  gbxMail->setTitle("Electronic Mail");
  auto* const mail = new QVBoxLayout(gbxMail);
  cbxSelectMail = EntrySelector(gbxMail, "cbxSelectMail", "E-mail address shown");
  auto* const mailFlags = new QGridLayout;
  AddFlagBoxes(gbxMail, mailFlags, card_edit::kMailBoxes, MailFlags, 6);
  auto* const address = new QFormLayout;
  mail->addWidget(cbxSelectMail, 0, Qt::AlignLeft);
  mail->addLayout(mailFlags);
  mail->addLayout(address);
  QLabel* const addressLabel =
      Captioned<QLabel>(gbxMail, card_edit::kMailAddress.label, card_edit::kMailAddress.caption);
  edtMailAddress = Named<QLineEdit>(gbxMail, card_edit::kMailAddress.name);
  addressLabel->setBuddy(edtMailAddress);
  address->addRow(addressLabel, edtMailAddress);

  auto* const layout = new QVBoxLayout(page);
  layout->addWidget(gbxTelephone);
  layout->addWidget(gbxMail);
  layout->addStretch();
  return page;
}

QWidget* TFormCardEdit::BuildOrganizationalPage() {
  auto* const page = new QWidget;
  gbxOrganizational = Named<QGroupBox>(page, "gbxOrganizational");
  gbxOrganizational->setTitle("Organizational");
  new QFormLayout(gbxOrganizational);
  edtTitle = AddEdit(gbxOrganizational, "edtTitle", "lblTitle", "Title");
  edtBusiness = AddEdit(gbxOrganizational, "edtBusiness", "lblBusiness", "Role");
  edtOrgName = AddEdit(gbxOrganizational, "edtOrgName", "lblOrgName", "Organization Name");
  edtOrgUnit = AddEdit(gbxOrganizational, "edtOrgUnit", "lblOrgUnit", "Organization Unit");
  gbxExplanatory = Named<QGroupBox>(page, "gbxExplanatory");
  gbxExplanatory->setTitle("Explanatory");
  new QFormLayout(gbxExplanatory);
  edtUrl = AddEdit(gbxExplanatory, "edtUrl", "lblUrl", "URL");
  auto* const layout = new QVBoxLayout(page);
  layout->addWidget(gbxOrganizational);
  layout->addWidget(gbxExplanatory);
  layout->addStretch();
  return page;
}

void TFormCardEdit::ConnectChanges() {
  // Every line edit and check box on the pages counts as a change, subject to MarkChanged's
  // filling_ check.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  }
  for (QCheckBox* box : findChildren<QCheckBox*>()) {
    connect(box, &QCheckBox::toggled, this, [this] { MarkChanged(); });
  }
}

void TFormCardEdit::MarkChanged() {
  if (!filling_) Changed = true;
}

void TFormCardEdit::showEvent(QShowEvent* event) {
  // FormShow runs before the base show, so the captions are current when the dialog appears.
  Guarded([this] { FormShow(); });
  QDialog::showEvent(event);
}

void TFormCardEdit::FormShow() {
  for (int page = 0; page < tsCardEdt->count(); ++page) {
    tsCardEdt->setTabText(page, FromAnsi(Table.Text(kPageKeys[page])));
  }
  SetEntryTexts(cbxSelectAddr, Table.Text("COMBO_ADDR"));
  SetEntryTexts(cbxSelectTelphone, Table.Text("COMBO_TEL"));
  SetEntryTexts(cbxSelectMail, Table.Text("COMBO_EMAIL"));
}

// The tab bar only selects; the stacked widget shows the page of the same index.
void TFormCardEdit::tsCardEdtChange() { nbCardEdt->setCurrentIndex(tsCardEdt->currentIndex()); }

void TFormCardEdit::PrepareNew() {
  // The contact is cleared, then ShowFirstEntries pads the empty lists with blank entries.
  card_.Clear();
  ShowFirstEntries();
  EnableGroups(true);
  Changed = false;
}

void TFormCardEdit::LoadFromFile(const std::string& fileName) {
  // On a failed load this returns at once, so the controls, their enabling and Changed stay as
  // they were.
  if (!LoadPimSource(card_, fileName, Table)) return;
  ShowFirstEntries();
  EnableGroups(true);
  Changed = false;
}

bool TFormCardEdit::SaveToFile(const std::string& fileName) {
  // The controls are copied into card_ first, the shown entries included; the other entries were
  // stored when their selector moved away.
  StoreContact();
  // Changed stays set when the write fails.
  if (!SavePimSource(card_, fileName, Table)) return false;
  Changed = false;
  return true;
}

void TFormCardEdit::btnOKClick() {
  // The name group is disabled until something is prepared or loaded; until then OK closes without
  // asking.
  if (gbxName->isEnabled() && edtFormatedN->text().isEmpty()) {
    ShowNotice(Table.Text("MSG_ENTER_FORMATTEDNAME"));
    return;
  }
  accept();
}

// Pads each list to kEntriesShown entries, so every selector position has an entry to read and
// store, then shows entry 0 of each list.
void TFormCardEdit::ShowFirstEntries() {
  while (card_.AddressCount() < kEntriesShown) card_.AddAddress({});
  while (card_.TelephoneCount() < kEntriesShown) card_.AddTelephone({});
  while (card_.EMailCount() < kEntriesShown) card_.AddEMail({});
  // The selectors are reset with filling_ set. Otherwise their handlers would store the previous
  // contact's shown controls into the new contact's entries.
  const QScopedValueRollback filling(filling_, true);
  shownAddress_ = shownTelephone_ = shownMail_ = 0;
  for (QComboBox* combo : {cbxSelectAddr, cbxSelectTelphone, cbxSelectMail}) combo->setCurrentIndex(0);
  ShowContact();
}

void TFormCardEdit::ShowContact() {
  const QScopedValueRollback filling(filling_, true);
  // A longer name read from a file is shown whole; the limit is the keyboard's.
  const std::string displayName = DisplayName(card_);
  // The limit is raised before SetText, which cuts a longer text to the maximum length. A
  // 70-character name read from a file gets a limit of 70; a shorter one keeps
  // kFormattedNameLength.
  edtFormatedN->setMaxLength(std::max(kFormattedNameLength, static_cast<int>(FromAnsi(displayName).size())));
  // The display name is shown here, and StoreContact saves whatever the edit holds as the
  // formatted name.
  SetText(edtFormatedN, displayName);
  SetText(edtFamilyN, card_.GetFamilyName());
  SetText(edtGivenN, card_.GetGivenName());
  SetText(edtAdditionalN, card_.GetAdditionalNames());
  SetText(edtNamePrefix, card_.GetNamePrefix());
  SetText(edtNameSuffix, card_.GetNameSuffix());
  // Each list shows the entry its selector is on, which is 0 after ShowFirstEntries.
  ShowAddress(shownAddress_);
  ShowTelephone(shownTelephone_);
  ShowMail(shownMail_);
  SetText(edtTitle, card_.GetTitle());
  SetText(edtBusiness, card_.GetRole());
  SetText(edtOrgName, card_.GetOrgName());
  SetText(edtOrgUnit, card_.GetOrgUnit());
  SetText(edtUrl, card_.GetURL());
}

void TFormCardEdit::StoreContact() {
  card_.SetFormattedName(TextOf(edtFormatedN));
  card_.SetFamilyName(TextOf(edtFamilyN));
  card_.SetGivenName(TextOf(edtGivenN));
  card_.SetAdditionalNames(TextOf(edtAdditionalN));
  card_.SetNamePrefix(TextOf(edtNamePrefix));
  card_.SetNameSuffix(TextOf(edtNameSuffix));
  card_.SetAddress(shownAddress_, ShownAddress());
  card_.SetTelephone(shownTelephone_, ShownTelephone());
  card_.SetEMail(shownMail_, ShownMail());
  card_.SetTitle(TextOf(edtTitle));
  card_.SetRole(TextOf(edtBusiness));
  card_.SetOrgName(TextOf(edtOrgName));
  card_.SetOrgUnit(TextOf(edtOrgUnit));
  card_.SetURL(TextOf(edtUrl));
}

void TFormCardEdit::ShowAddress(int index) {
  const QScopedValueRollback filling(filling_, true);
  TAddress address;
  card_.GetAddress(index, address);
  ShowFlags(address.flags, AddressFlags);
  // Member pointers walk the parts in the edits' order, so AddressParts[2] shows address.street.
  for (std::size_t i = 0; i < AddressParts.size(); ++i) SetText(AddressParts[i], address.*kAddressMembers[i]);
}

void TFormCardEdit::ShowTelephone(int index) {
  const QScopedValueRollback filling(filling_, true);
  TTelephone telephone;
  card_.GetTelephone(index, telephone);
  ShowFlags(telephone.flags, TelephoneFlags);
  SetText(edtTelNumber, telephone.number);
}

void TFormCardEdit::ShowMail(int index) {
  const QScopedValueRollback filling(filling_, true);
  TElectronicMail mail;
  card_.GetEMail(index, mail);
  ShowFlags(mail.flags, MailFlags);
  SetText(edtMailAddress, mail.address);
}

TAddress TFormCardEdit::ShownAddress() const {
  TAddress address;
  address.flags = ShownFlags(AddressFlags);
  // The reverse of ShowAddress, member by member, with the flags read back from the boxes by
  // index.
  for (std::size_t i = 0; i < AddressParts.size(); ++i) address.*kAddressMembers[i] = TextOf(AddressParts[i]);
  return address;
}

TTelephone TFormCardEdit::ShownTelephone() const {
  return {ShownFlags(TelephoneFlags), TextOf(edtTelNumber)};
}

TElectronicMail TFormCardEdit::ShownMail() const { return {ShownFlags(MailFlags), TextOf(edtMailAddress)}; }

void TFormCardEdit::cbxSelectAddrChange() {
  // The controls are stored before the new index is read, while they still show the old entry.
  // With Address1 edited and Address2 picked, entry 0 takes the edits and the controls then show
  // entry 1.
  card_.SetAddress(shownAddress_, ShownAddress());
  shownAddress_ = cbxSelectAddr->currentIndex();
  // This runs under filling_, so switching entries alone does not set Changed.
  ShowAddress(shownAddress_);
}

void TFormCardEdit::cbxSelectTelphoneChange() {
  card_.SetTelephone(shownTelephone_, ShownTelephone());
  // The same store, switch and show order as for addresses.
  shownTelephone_ = cbxSelectTelphone->currentIndex();
  ShowTelephone(shownTelephone_);
}

void TFormCardEdit::cbxSelectMailChange() {
  card_.SetEMail(shownMail_, ShownMail());
  shownMail_ = cbxSelectMail->currentIndex();
  ShowMail(shownMail_);
}

void TFormCardEdit::EnableGroups(bool enabled) {
  // These six groups hold every editable control; the tab bar, the selectors' pages and the
  // buttons stay enabled.
  for (QGroupBox* group : {gbxName, gbxAddress, gbxTelephone, gbxMail, gbxOrganizational, gbxExplanatory}) {
    group->setEnabled(enabled);
  }
}
