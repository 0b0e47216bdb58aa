#pragma once
// One contact and its three forms: the vCard text of a ".vcf" file (read and
// written), the device record stored in VCARD.PKG (written) and the accessors
// of the contact edit dialog. Nine properties are known: FN, N, ADR, TEL,
// EMAIL, TITLE, ROLE, ORG and URL; everything else in a vCard is dropped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/pim/ContentLine.h"
#include "player/pim/PKG.h"

enum TAddressFlag { kAdrDom, kAdrIntl, kAdrPostal, kAdrParcel, kAdrHome, kAdrWork, kAddressFlagCount };

enum TTelephoneFlag {
  kTelPref, kTelWork, kTelHome, kTelVoice, kTelFax, kTelMsg, kTelCell,
  kTelPager, kTelBbs, kTelModem, kTelCar, kTelIsdn, kTelVideo, kTelephoneFlagCount
};

enum TEMailFlag {
  kMailAol, kMailAppleLink, kMailAttMail, kMailCis, kMailEWorld, kMailInternet,
  kMailIbmMail, kMailMciMail, kMailPowerShare, kMailProdigy, kMailTlx, kMailX400, kEMailFlagCount
};

struct TAddress {
  std::array<bool, kAddressFlagCount> flags{};
  std::string postOfficeBox;
  std::string extendedAddress;
  std::string street;
  std::string locality;
  std::string region;
  std::string postalCode;
  std::string country;
  bool operator==(const TAddress&) const = default;
};

struct TTelephone {
  std::array<bool, kTelephoneFlagCount> flags{};
  std::string number;
  bool operator==(const TTelephone&) const = default;
};

struct TElectronicMail {
  std::array<bool, kEMailFlagCount> flags{};
  std::string address;
  bool operator==(const TElectronicMail&) const = default;
};

// FN and the five components of N, in their order.
struct TIdentification {
  std::string formattedName;
  std::string familyName;
  std::string givenName;
  std::string additionalNames;
  std::string namePrefix;
  std::string nameSuffix;
};

// The two components of ORG, TITLE and ROLE.
struct TOrganizational {
  std::string orgName;
  std::string orgUnit;
  std::string title;
  std::string role;
};

struct TDeliveryAddressing {
  std::vector<TAddress> addresses;
};

struct TTelecommunications {
  std::vector<TTelephone> telephones;
  std::vector<TElectronicMail> emails;
};

struct TExplanatory {
  std::string url;
};

// Where the writer put the lines that the player's firmware jumps to: byte
// offsets within the record's text, 0 (the BEGIN line) for a kind the
// contact lacks.
struct TvCardLineOffsets {
  std::uint32_t nameLine = 0;
  std::uint32_t telLine = 0;
  std::uint32_t titleLine = 0;
  std::uint32_t emailLine = 0;
  std::uint32_t adrLine = 0;
  std::uint32_t urlLine = 0;
};

class TvCardManager {
 public:
  // Clears the contact and reads the first vCard of the whole stream (from
  // position 0). IsValid tells whether a BEGIN:VCARD ... END:VCARD pair was
  // found. Folded lines are unfolded first; N, ADR and ORG are cut into
  // their components at every ";" that no backslash escapes; every other
  // value is one text, a ";" in it included. Backslash escapes are decoded.
  void LoadFromStream(std::istream& stream);
  // Where every vCard of the text lies, in order: from its BEGIN:VCARD line
  // to the line break after its END:VCARD line, as the reader finds them.
  static std::vector<TTextSpan> CardBlocks(std::string_view text);
  // Writes the ".vcf" form at the stream's position, lines ending in CR LF;
  // a backslash of a value is written as the escape "\\".
  void SaveToStream(std::ostream& stream);
  // Encodes the contact as the player stores it: the record header's magic
  // and six line offsets (its index is the store's), and the text with every
  // line followed by two zero bytes.
  void BuildDeviceRecord(TContactRecordHeader& header, std::string& text);
  // Empties every field and list; valid.
  void Clear();

  bool IsValid() const { return valid_; }
  const TvCardLineOffsets& LineOffsets() const { return offsets_; }

  // The formatted name, else family and given name joined by a blank.
  std::string GetDisplayName() const;
  std::string GetFormattedName() const { return identification_.formattedName; }
  void SetFormattedName(std::string value) { identification_.formattedName = std::move(value); }
  std::string GetFamilyName() const { return identification_.familyName; }
  void SetFamilyName(std::string value) { identification_.familyName = std::move(value); }
  std::string GetGivenName() const { return identification_.givenName; }
  void SetGivenName(std::string value) { identification_.givenName = std::move(value); }
  std::string GetAdditionalNames() const { return identification_.additionalNames; }
  void SetAdditionalNames(std::string value) { identification_.additionalNames = std::move(value); }
  std::string GetNamePrefix() const { return identification_.namePrefix; }
  void SetNamePrefix(std::string value) { identification_.namePrefix = std::move(value); }
  std::string GetNameSuffix() const { return identification_.nameSuffix; }
  void SetNameSuffix(std::string value) { identification_.nameSuffix = std::move(value); }
  std::string GetTitle() const { return organizational_.title; }
  void SetTitle(std::string value) { organizational_.title = std::move(value); }
  std::string GetRole() const { return organizational_.role; }
  void SetRole(std::string value) { organizational_.role = std::move(value); }
  std::string GetOrgName() const { return organizational_.orgName; }
  void SetOrgName(std::string value) { organizational_.orgName = std::move(value); }
  std::string GetOrgUnit() const { return organizational_.orgUnit; }
  void SetOrgUnit(std::string value) { organizational_.orgUnit = std::move(value); }
  std::string GetURL() const { return explanatory_.url; }
  void SetURL(std::string value) { explanatory_.url = std::move(value); }

  void AddAddress(const TAddress& address) { delivery_.addresses.push_back(address); }
  void AddTelephone(const TTelephone& telephone) { telecom_.telephones.push_back(telephone); }
  void AddEMail(const TElectronicMail& mail) { telecom_.emails.push_back(mail); }
  std::int32_t AddressCount() const { return static_cast<std::int32_t>(delivery_.addresses.size()); }
  std::int32_t TelephoneCount() const { return static_cast<std::int32_t>(telecom_.telephones.size()); }
  std::int32_t EMailCount() const { return static_cast<std::int32_t>(telecom_.emails.size()); }
  // Copy out or overwrite the record at the index; False, leaving everything
  // as it was, when the index is outside the list.
  bool GetAddress(std::int32_t index, TAddress& address) const;
  bool GetTelephone(std::int32_t index, TTelephone& telephone) const;
  bool GetEMail(std::int32_t index, TElectronicMail& mail) const;
  bool SetAddress(std::int32_t index, const TAddress& address);
  bool SetTelephone(std::int32_t index, const TTelephone& telephone);
  bool SetEMail(std::int32_t index, const TElectronicMail& mail);

 private:
  // The ".vcf" file keeps every value whole (quoted-printable where a value
  // holds a line break, another control byte or a ";"; backslashes
  // escaped); the player's line-based record takes a line break inside a
  // value as a blank and every value as it is.
  enum class Form { File, DeviceRecord };

  using LineIterator = std::vector<TContentLine>::const_iterator;
  // The first BEGIN:VCARD line from the one given and the first END:VCARD
  // line after it; last for a line not found.
  static std::pair<LineIterator, LineIterator> NextCard(LineIterator from, LineIterator last);
  void Decode(std::string_view text);
  // The encoded lines; records the line offsets on the way.
  std::vector<std::string> Encode(Form form);
  // The head (name and parameter words) and the values joined by ";".
  static std::string PropertyLine(std::string_view head, const std::vector<std::string>& values,
                                  Form form);

  bool valid_ = true;
  TOrganizational organizational_;
  TTelecommunications telecom_;
  TDeliveryAddressing delivery_;
  TIdentification identification_;
  TExplanatory explanatory_;
  TvCardLineOffsets offsets_;
};
