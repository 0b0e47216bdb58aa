// Hostile ".vcf" text through the vCard reader and its splitter into cards,
// then the writers. What the writer makes of a contact reads back as the
// same contact (an address, telephone or e-mail entry without any flag or
// text is written as an empty line and so is not read back).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "player/pim/vCardManager.h"

namespace {

template <class Flags>
bool AnySet(const Flags& flags) {
  return std::find(flags.begin(), flags.end(), true) != flags.end();
}

template <class Flags>
std::string FlagText(const Flags& flags) {
  std::string text;
  for (const bool flag : flags) text += flag ? '1' : '0';
  return text;
}

// Every field of the contact, each with its length in front, so that two
// different contacts never give the same text.
std::string Fields(const TvCardManager& card) {
  std::string text;
  const auto add = [&text](const std::string& value) {
    text += std::to_string(value.size()) + ":" + value;
  };
  for (const std::string& value :
       {card.GetFormattedName(), card.GetFamilyName(), card.GetGivenName(), card.GetAdditionalNames(),
        card.GetNamePrefix(), card.GetNameSuffix(), card.GetTitle(), card.GetRole(), card.GetOrgName(),
        card.GetOrgUnit(), card.GetURL()}) {
    add(value);
  }
  for (std::int32_t i = 0; i < card.AddressCount(); ++i) {
    TAddress a;
    card.GetAddress(i, a);
    const std::string parts = a.postOfficeBox + a.extendedAddress + a.street + a.locality + a.region +
                              a.postalCode + a.country;
    if (!AnySet(a.flags) && parts.empty()) continue;
    add("ADR" + FlagText(a.flags));
    for (const std::string* part : {&a.postOfficeBox, &a.extendedAddress, &a.street, &a.locality,
                                    &a.region, &a.postalCode, &a.country}) {
      add(*part);
    }
  }
  for (std::int32_t i = 0; i < card.TelephoneCount(); ++i) {
    TTelephone t;
    card.GetTelephone(i, t);
    if (AnySet(t.flags) || !t.number.empty()) add("TEL" + FlagText(t.flags) + t.number);
  }
  for (std::int32_t i = 0; i < card.EMailCount(); ++i) {
    TElectronicMail m;
    card.GetEMail(i, m);
    if (AnySet(m.flags) || !m.address.empty()) add("EMAIL" + FlagText(m.flags) + m.address);
  }
  return text;
}

// Every block the splitter finds lies within the text and reads as a vCard.
void CheckBlocks(const std::string& text) {
  for (const TTextSpan& block : TvCardManager::CardBlocks(text)) {
    if (block.begin >= block.end || block.end > text.size()) std::abort();
    std::istringstream in(text.substr(block.begin, block.end - block.begin));
    TvCardManager card;
    card.LoadFromStream(in);
    if (!card.IsValid()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckBlocks(input);
  std::istringstream in(input);
  TvCardManager card;
  card.LoadFromStream(in);
  std::ostringstream out;
  card.SaveToStream(out);
  TContactRecordHeader header;
  std::string text;
  card.BuildDeviceRecord(header, text);
  if (!card.IsValid()) return 0;
  const std::string fields = Fields(card);
  std::istringstream again(out.str());
  card.LoadFromStream(again);
  if (Fields(card) != fields) std::abort();
  return 0;
}
