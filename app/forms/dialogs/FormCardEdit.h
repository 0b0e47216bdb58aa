#pragma once
// The contact edit dialog, FormCardEdit: one contact of a ".vcf" source file
// on four pages (identification, delivery, telecommunications,
// organizational), three addresses, telephones and e-mail addresses each,
// one shown at a time. The PIM tab decides which file is loaded and saved
// and what becomes of the contact store afterwards; the dialog tells it
// through Changed whether the user changed anything.
//
// Messages come from the dialog's own table, Table ("FormCardEdit"), which
// the opener fills from the language after creating the dialog; the tab
// captions and combo entries are taken from it when the dialog is shown.
#include <array>
#include <cstddef>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include "app/core/MsgStringList.h"
#include "player/pim/vCardManager.h"

// The components that the design names only by their captions, under
// names of our own. A check box shows the codec's flag of its own name: the
// dialog's order of the boxes is not the codec's order of the flags.
namespace card_edit {

struct TFlagBoxName {
  int flag;  // TAddressFlag, TTelephoneFlag or TEMailFlag
  const char* name;
  const char* caption;
};

inline constexpr std::array<TFlagBoxName, kAddressFlagCount> kAddressBoxes{{
    {kAdrDom, "ckbAdrDOM", "DOM"},
    {kAdrIntl, "ckbAdrINTL", "INTL"},
    {kAdrPostal, "ckbAdrPOSTAL", "POSTAL"},
    {kAdrParcel, "ckbAdrPARCEL", "PARCEL"},
    {kAdrHome, "ckbAdrHOME", "HOME"},
    {kAdrWork, "ckbAdrWORK", "WORK"},
}};

inline constexpr std::array<TFlagBoxName, kTelephoneFlagCount> kTelephoneBoxes{{
    {kTelPref, "ckbTelPREF", "PREF"},
    {kTelWork, "ckbTelWORK", "WORK"},
    {kTelHome, "ckbTelHOME", "HOME"},
    {kTelVoice, "ckbTelVOICE", "VOICE"},
    {kTelMsg, "ckbTelMSG", "MSG"},
    {kTelFax, "ckbTelFAX", "FAX"},
    {kTelCell, "ckbTelCELL", "CELL"},
    {kTelPager, "ckbTelPAGER", "PAGER"},
    {kTelBbs, "ckbTelBBS", "BBS"},
    {kTelModem, "ckbTelMODEM", "MODEM"},
    {kTelIsdn, "ckbTelISDN", "ISDN"},
    {kTelCar, "ckbTelCAR", "CAR"},
    {kTelVideo, "ckbTelVIDEO", "VIDEO"},
}};

inline constexpr std::array<TFlagBoxName, kEMailFlagCount> kMailBoxes{{
    {kMailAol, "ckbMailAOL", "AOL"},
    {kMailAppleLink, "ckbMailAppleLink", "AppleLink"},
    {kMailAttMail, "ckbMailATTMail", "ATTMail"},
    {kMailCis, "ckbMailCIS", "CIS"},
    {kMailEWorld, "ckbMailEWorld", "eWorld"},
    {kMailIbmMail, "ckbMailIBMMail", "IBMMail"},
    {kMailMciMail, "ckbMailMCIMail", "MCIMail"},
    {kMailPowerShare, "ckbMailPowerShare", "PowerShare"},
    {kMailTlx, "ckbMailTLX", "TLX"},
    {kMailProdigy, "ckbMailPRODIGY", "PRODIGY"},
    {kMailX400, "ckbMailX400", "X400"},
    {kMailInternet, "ckbMailINTERNET", "INTERNET"},
}};

// An edit box and the label before it.
struct TEditName {
  const char* name;
  const char* label;
  const char* caption;
};

// The seven parts of an address, in the order of TAddress.
inline constexpr std::size_t kAddressPartCount = 7;
inline constexpr std::array<TEditName, kAddressPartCount> kAddressEdits{{
    {"edtAdrPostOffice", "lblAdrPostOffice", "Post Office Address"},
    {"edtAdrExtended", "lblAdrExtended", "Extended Address"},
    {"edtAdrStreet", "lblAdrStreet", "Street"},
    {"edtAdrLocality", "lblAdrLocality", "Locality"},
    {"edtAdrRegion", "lblAdrRegion", "Region"},
    {"edtAdrPostalCode", "lblAdrPostalCode", "Postal Code"},
    {"edtAdrCountry", "lblAdrCountry", "Country"},
}};
inline constexpr TEditName kTelephoneNumber{"edtTelNumber", "lblTelNumber", "Number"};
inline constexpr TEditName kMailAddress{"edtMailAddress", "lblMailAddress", "Mail Address"};

}  // namespace card_edit

class TFormCardEdit : public QDialog {
  Q_OBJECT

 public:
  // The most characters the formatted name edit takes from the keyboard.
  static constexpr int kFormattedNameLength = 50;
  // Addresses, telephones and e-mail addresses offered each.
  static constexpr int kEntriesShown = 3;

  // The dialog on page 0, its groups disabled until a contact is prepared
  // or loaded.
  explicit TFormCardEdit(QWidget* parent);

  // A new contact: three empty addresses, telephones and e-mail addresses,
  // the first of each shown, every control empty and enabled; Changed False.
  void PrepareNew();
  // Loads the contact of the ".vcf" file (a Windows path) and shows it, the
  // first address, telephone and e-mail address of each list, which is
  // filled up to three with empty ones; Changed False. A file that cannot
  // be read shows "MSG_OPENING_FAIL", one without a vCard
  // "MSG_UNKNOW_FORMAT"; the dialog is left as it was then.
  void LoadFromFile(const std::string& fileName);
  // Writes the controls into the contact (the address, telephone and
  // e-mail address at their shown positions) and saves it as the file's
  // whole content, safely (app/core/SafeSave.h). True and Changed False when
  // saved; otherwise "MSG_SAVING_FAIL" is shown, the file keeps its old
  // bytes and Changed stays as it was.
  bool SaveToFile(const std::string& fileName);

  // Handlers.
  // The tab captions and combo entries from the table.
  void FormShow();
  void tsCardEdtChange();
  void cbxSelectAddrChange();
  void cbxSelectTelphoneChange();
  void cbxSelectMailChange();
  // An empty formatted name shows "MSG_ENTER_FORMATTEDNAME" and keeps the
  // dialog open; otherwise it closes with the OK result. A dialog whose
  // groups are disabled (nothing was loaded) has nothing to ask and closes.
  void btnOKClick();

  TMsgStringList Table;
  // Set by any change the user makes; cleared after loading, saving and
  // preparing a new contact.
  bool Changed = false;

  QTabBar* tsCardEdt;
  QStackedWidget* nbCardEdt;

  QGroupBox* gbxName;
  QLineEdit* edtFormatedN;
  QLineEdit* edtFamilyN;
  QLineEdit* edtGivenN;
  QLineEdit* edtAdditionalN;
  QLineEdit* edtNamePrefix;
  QLineEdit* edtNameSuffix;

  QGroupBox* gbxAddress;
  QComboBox* cbxSelectAddr;
  std::array<QCheckBox*, kAddressFlagCount> AddressFlags;  // by TAddressFlag
  std::array<QLineEdit*, card_edit::kAddressPartCount> AddressParts;

  QGroupBox* gbxTelephone;
  QComboBox* cbxSelectTelphone;
  std::array<QCheckBox*, kTelephoneFlagCount> TelephoneFlags;  // by TTelephoneFlag
  QLineEdit* edtTelNumber;

  QGroupBox* gbxMail;
  QComboBox* cbxSelectMail;
  std::array<QCheckBox*, kEMailFlagCount> MailFlags;  // by TEMailFlag
  QLineEdit* edtMailAddress;

  QGroupBox* gbxOrganizational;
  QLineEdit* edtTitle;
  QLineEdit* edtBusiness;
  QLineEdit* edtOrgName;
  QLineEdit* edtOrgUnit;

  QGroupBox* gbxExplanatory;
  QLineEdit* edtUrl;

  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildIdentificationPage();
  QWidget* BuildDeliveryPage();
  QWidget* BuildTelecommunicationsPage();
  QWidget* BuildOrganizationalPage();
  // A line edit with its label in the form layout of the group.
  QLineEdit* AddEdit(QGroupBox* group, const char* name, const char* label, const char* caption);
  void ConnectChanges();

  // Every group from the contact, the entries at the shown positions.
  void ShowContact();
  // Every group into the contact, the entries at the shown positions.
  void StoreContact();
  void ShowAddress(int index);
  void ShowTelephone(int index);
  void ShowMail(int index);
  TAddress ShownAddress() const;
  TTelephone ShownTelephone() const;
  TElectronicMail ShownMail() const;
  // Each list filled up to kEntriesShown, the first entries shown.
  void ShowFirstEntries();
  void EnableGroups(bool enabled);
  void MarkChanged();

  TvCardManager card_;
  int shownAddress_ = 0;
  int shownTelephone_ = 0;
  int shownMail_ = 0;
  // While the dialog fills its controls, their signals are not the user's.
  bool filling_ = false;
};
