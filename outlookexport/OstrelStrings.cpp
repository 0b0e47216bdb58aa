/*
 * Looks up the component's fixed texts by id in one table of three translations, picks the
 * translation that matches the active code page, and returns it converted from UTF-8 to UTF-16. It
 * also formats integers as UTF-16 decimal text.
 */
#include "outlookexport/OstrelStrings.h"

#include <array>

#include "platform/CodePage.h"

namespace ostrel {

namespace {

struct Texts {
  StringId id;
  const char* english;  // 1033
  const char* traditional;  // 1028, UTF-8 here
  const char* simplified;   // 2052, UTF-8 here
};

// Holds one entry for each of the thirteen StringId values, so every id of the enum is found by
// the linear search below.
const std::array<Texts, 13> kTable = {{
    {kUnableToUseOutlook, "Unable to use the Outlook module", "無法使用 Outlook 模組", "无法使用 Outlook 模块"},
    {kExportStartingTime, "Export starting time:", "匯出開始時間:", "导出开始时间:"},
    {kFolderLabel, "Folder:", "資料夾:", "文件夹:"},
    {kNameLabel, "Name:", "名稱:", "名称:"},
    {kAddressBookExportCancel, "--Address book export cancel--", "--通訊錄匯出取消--", "--通讯录导出取消--"},
    {kAddressBookExportFinish, "--Address book export finish--", "--通訊錄匯出完成--", "--通讯录导出完成--"},
    {kCalendarsExportCancel, "--Calendars export cancel--", "--行事曆匯出取消--", "--日历导出取消--"},
    {kCalendarsExportFinish, "--Calendars export finish--", "--行事曆匯出完成--", "--日历导出完成--"},
    {kNoContacts, "No Contacts", "沒有聯絡人", "没有联系人"},
    {kAddressBookExportEnd, "--Address book export end--", "--通訊錄匯出結束--", "--通讯录导出结束--"},
    {kContactLabel, "Contact:", "聯絡人:", "联系人:"},
    {kNoAddressBook, "Does not exist any address book", "沒有任何通訊錄", "没有任何通讯录"},
    {kExportDataCount, "Export Data Count:", "匯出資料筆數:", "导出数据笔数:"},
}};

}  // namespace

std::u16string loadString(StringId id) {
  const int codePage = platform::codepage::active();
  for (const Texts& texts : kTable) {
    if (texts.id != id) continue;
    // Code page 950 picks the Traditional text and 936 the Simplified text. Any other page, for
    // example 1252, gives the English text, such as "Folder:".
    const char* text = codePage == 950 ? texts.traditional : codePage == 936 ? texts.simplified : texts.english;
    return platform::codepage::utf8ToUtf16(text);
  }
  // Reached only for a value outside the table, which gives an empty string.
  return {};
}

std::u16string decimal(std::int64_t value) {
  const std::string digits = std::to_string(value);
  // The digits and the minus sign are ASCII, so widening each char gives the same characters. For
  // example, -42 becomes u"-42".
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace ostrel
