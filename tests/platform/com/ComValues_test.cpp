// The values of COM calls: GUIDs, BSTRs, dates and VARIANTs with their coercions.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>

#include "platform/Exceptions.h"

#include "platform/com/Bstr.h"
#include "platform/com/Date.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

namespace {

using namespace platform::com;
using platform::SystemTime;

TEST(ComGuid, RegistryFormReadsAndWritesBack) {
  // Hex digits are accepted in either case; guidToString writes them back in upper case.
  const auto guid = guidFromString("{8ef4fb7d-EAB9-4CBE-85C3-F3B37A0AAF73}");
  ASSERT_TRUE(guid.has_value());
  EXPECT_EQ(guid->Data1, 0x8EF4FB7Du);
  EXPECT_EQ(guid->Data2, 0xEAB9);
  EXPECT_EQ(guid->Data3, 0x4CBE);
  EXPECT_EQ(guid->Data4[0], 0x85);
  EXPECT_EQ(guid->Data4[7], 0x73);
  EXPECT_EQ(guidToString(*guid), "{8EF4FB7D-EAB9-4CBE-85C3-F3B37A0AAF73}");
  EXPECT_EQ(guidToString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
}

TEST(ComGuid, AnythingElseIsNoGuid) {
  // Rejected: empty text, missing braces, a short or non-hex last group, a missing separator, an
  // unclosed brace and a ProgID.
  for (const char* text : {"", "8EF4FB7D-EAB9-4CBE-85C3-F3B37A0AAF73", "{8EF4FB7D-EAB9-4CBE-85C3-F3B37A0AAF7}",
                           "{8EF4FB7D-EAB9-4CBE-85C3-F3B37A0AAF7G}", "{8EF4FB7DEEAB9-4CBE-85C3-F3B37A0AAF73}",
                           "{8EF4FB7D-EAB9-4CBE-85C3-F3B37A0AAF73", "Ostrel.Ostrel2"}) {
    EXPECT_FALSE(guidFromString(text).has_value()) << text;
  }
}

TEST(ComBstr, LengthPrefixNulAndMallocedBlock) {
  const std::u16string text(u"a\0b\u00E9", 4);
  BSTR b = sysAllocString(text);
  ASSERT_NE(b, nullptr);
  std::uint32_t prefix = 0;
  // The four bytes before the pointer hold the length in bytes, not characters: 4 UTF-16 units
  // make 8.
  std::memcpy(&prefix, reinterpret_cast<char*>(b) - 4, 4);
  EXPECT_EQ(prefix, 8u);
  EXPECT_EQ(sysStringByteLen(b), 8u);
  EXPECT_EQ(sysStringLen(b), 4u);
  // The length keeps the embedded NUL as data, and a terminating NUL follows the last unit.
  EXPECT_EQ(b[4], u'\0');
  EXPECT_EQ(bstrView(b), text);
  assignBstr(b, u"longer text");
  EXPECT_EQ(bstrView(b), u"longer text");
  // Whoever holds the block frees it with free(): modules share no allocator of their own.
  std::free(reinterpret_cast<char*>(b) - 4);

  // A null BSTR counts as empty, and freeing it does nothing.
  EXPECT_EQ(sysStringLen(nullptr), 0u);
  EXPECT_EQ(bstrView(nullptr), u"");
  sysFreeString(nullptr);
}

struct DateCase {
  SystemTime time;
  DATE date;
};

SystemTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return SystemTime{year, month, 0, day, hour, minute, second, 0};
}

TEST(ComDate, SystemTimesAndDatesAgree) {
  // A DATE counts days from 1899-12-30. Its integer part is the day and the magnitude of its
  // fraction is the time of day, so 1899-12-29 06:00 is -1.25, not -0.75, and 1900-01-01 is 2.0.
  const DateCase cases[] = {
      {At(1899, 12, 30), 0.0},
      {At(1900, 1, 1), 2.0},
      {At(1899, 12, 30, 12), 0.5},
      {At(1899, 12, 29, 6), -1.25},
      {At(2000, 2, 29, 12), 36585.5},
      {At(100, 1, 1), -657434.0},
      {At(100, 1, 1, 12), -657434.5},
      {At(9999, 12, 31, 18), 2958465.75},
  };
  for (const DateCase& c : cases) {
    const auto date = dateFromSystemTime(c.time);
    ASSERT_TRUE(date.has_value()) << c.date;
    EXPECT_DOUBLE_EQ(*date, c.date);
    const auto back = systemTimeFromDate(c.date);
    ASSERT_TRUE(back.has_value()) << c.date;
    EXPECT_EQ(std::make_tuple(back->year, back->month, back->day, back->hour, back->minute, back->second),
              std::make_tuple(c.time.year, c.time.month, c.time.day, c.time.hour, c.time.minute, c.time.second))
        << c.date;
  }
  EXPECT_EQ(systemTimeFromDate(36585.5)->dayOfWeek, 2);  // a Tuesday
}

TEST(ComDate, RoundsToTheSecondAndRefusesWhatIsOutOfRange) {
  // Being 0.4 seconds before day 1, this rounds up to midnight and gives 1899-12-31 00:00, not
  // 12-30 23:59:59.
  const auto almostMidnight = systemTimeFromDate(1.0 - 0.4 / 86400);
  ASSERT_TRUE(almostMidnight.has_value());
  EXPECT_EQ(std::make_tuple(almostMidnight->day, almostMidnight->hour), std::make_tuple(31, 0));
  // Years outside 100 to 9999, 29 February of a non-leap year, month 13, hour 24, minute 60 and
  // day 0 all give no DATE.
  for (const SystemTime& bad : {At(99, 12, 31), At(10000, 1, 1), At(2001, 2, 29), At(2000, 13, 1),
                                At(2000, 1, 1, 24), At(2000, 1, 1, 0, 60), At(2000, 1, 0)}) {
    EXPECT_FALSE(dateFromSystemTime(bad).has_value()) << bad.year << "-" << bad.month << "-" << bad.day;
  }
  // 2958466.0 is the start of year 10000, and -657435.0 is the day before 100-01-01.
  EXPECT_FALSE(systemTimeFromDate(2958466.0).has_value());
  EXPECT_FALSE(systemTimeFromDate(-657435.0).has_value());
}

TEST(ComDate, MinutesAreAddedAlongTheTimeLine) {
  struct Case {
    DATE date;
    std::int64_t minutes;
    std::optional<DATE> moved;
  };
  // Minutes move along real time, not along the number. From -1.25 (1899-12-29 06:00), adding 1080
  // minutes (18 hours) reaches 0.0, whereas -1.25 + 0.75 would be -0.5.
  const Case cases[] = {
      {36585.5, -480, 36585.5 - 480.0 / 1440},
      {0.25, -720, -1.75},  // 1899-12-30 06:00 back to 1899-12-29 18:00
      {-1.25, 1080, 0.0},   // 1899-12-29 06:00 on to 1899-12-30 00:00
      {-2.5, -330, -2.2708333333333335},  // 1899-12-28 12:00 back to 06:30
      {2958465.75, 359, 2958465.75 + 359.0 / 1440},
      {2958465.75, 360, std::nullopt},
      {-657434.0, -1, std::nullopt},
      {-657434.5, -720, -657434.0},
  };
  for (const Case& c : cases) {
    // The result is nullopt when it falls past 9999-12-31 or before 100-01-01: from 18:00 on the
    // last day, 359 minutes fit and 360 do not.
    const std::optional<DATE> moved = dateAddMinutes(c.date, c.minutes);
    ASSERT_EQ(moved.has_value(), c.moved.has_value()) << c.date << " " << c.minutes;
    if (moved) {
      // EXPECT_NEAR is used because the moved value comes from floating-point arithmetic.
      EXPECT_NEAR(*moved, *c.moved, 1e-9) << c.date << " " << c.minutes;
    }
  }
}

TEST(ComVariant, LayoutIsTheAutomationOne) {
  // These asserts pin the Automation VARIANT layout of 64-bit builds: 24 bytes, with the type tag
  // first and the value union at offset 8.
  static_assert(sizeof(VARIANT) == 24);
  static_assert(offsetof(VARIANT, vt) == 0);
  static_assert(offsetof(VARIANT, dblVal) == 8 && offsetof(VARIANT, bstrVal) == 8);
}

struct Coercion {
  const char* name;
  Variant source;
  VARTYPE target;
  HRESULT expected;
  std::u16string text;  // the result read back as text
};

TEST(ComVariant, CoercionsBetweenTheAutomationTypes) {
  std::int16_t shortValue = 7;
  BSTR referencedText = sysAllocString(u"41");
  // Halves round to the even integer (2.5 to 2, 3.5 to 4). Results out of range give
  // DISP_E_OVERFLOW, and unparsable text gives DISP_E_TYPEMISMATCH. True becomes -1, and
  // references are read through before coercing.
  const Coercion cases[] = {
      {"long to short", Variant::i4(-32768), VT_I2, S_OK, u"-32768"},
      {"long too large for short", Variant::i4(40000), VT_I2, DISP_E_OVERFLOW, u""},
      {"half rounds to even", Variant::r8(2.5), VT_I2, S_OK, u"2"},
      {"other half rounds to even", Variant::r8(3.5), VT_I4, S_OK, u"4"},
      {"text with blanks to long", Variant::text(u" 12 "), VT_I4, S_OK, u"12"},
      {"word to long", Variant::text(u"twelve"), VT_I4, DISP_E_TYPEMISMATCH, u""},
      {"true to short", Variant::boolean(true), VT_I2, S_OK, u"-1"},
      {"short to text", Variant::i2(-5), VT_BSTR, S_OK, u"-5"},
      {"double to text", Variant::r8(1.5), VT_BSTR, S_OK, u"1.5"},
      {"date and time to text", Variant::date(36585.5), VT_BSTR, S_OK, u"2000/02/29 12:00:00"},
      {"date alone to text", Variant::date(36585.0), VT_BSTR, S_OK, u"2000/02/29"},
      {"text to date", Variant::text(u"2000-02-29 12:00"), VT_DATE, S_OK, u"2000/02/29 12:00:00"},
      {"no such day", Variant::text(u"2001/02/29"), VT_DATE, DISP_E_TYPEMISMATCH, u""},
      {"date out of range", Variant::r8(3e6), VT_DATE, DISP_E_OVERFLOW, u""},
      {"text to boolean", Variant::text(u"TRUE"), VT_BOOL, S_OK, u"True"},
      {"zero to boolean", Variant::i4(0), VT_BOOL, S_OK, u"False"},
      {"empty to text", Variant(), VT_BSTR, S_OK, u""},
      {"text to object", Variant::text(u"x"), VT_DISPATCH, DISP_E_TYPEMISMATCH, u""},
      {"short by reference", Variant::reference(VT_I2, &shortValue), VT_I4, S_OK, u"7"},
      {"text by reference", Variant::reference(VT_BSTR, &referencedText), VT_I2, S_OK, u"41"},
      {"missing argument", Variant::missing(), VT_I4, DISP_E_TYPEMISMATCH, u""},
  };
  for (const Coercion& c : cases) {
    // The target starts as 99, so the test can see that a failed coercion leaves it unchanged.
    Variant result = Variant::i4(99);
    EXPECT_EQ(variantChangeType(result.get(), c.source.get(), c.target), c.expected) << c.name;
    if (c.expected == S_OK) {
      EXPECT_EQ(result.type(), c.target) << c.name;
      EXPECT_EQ(result.toText(), c.text) << c.name;
    } else {
      EXPECT_EQ(result.toI4(), 99) << c.name << ": a failed coercion leaves the target";
    }
  }
  // Freed only after every case that reads through the reference has run.
  sysFreeString(referencedText);
}

TEST(ComVariant, CopiesOwnTheirTextAndClearingEmpties) {
  Variant original = Variant::text(u"shared?");
  Variant copy = original;
  // A copy gets its own BSTR, so clearing the copy leaves the original's text intact.
  EXPECT_NE(copy.get().bstrVal, original.get().bstrVal);
  EXPECT_EQ(copy.toText(), u"shared?");
  variantClear(copy.get());
  EXPECT_EQ(copy.type(), VT_EMPTY);
  EXPECT_EQ(original.toText(), u"shared?");
  // Converting through the Variant accessors throws EOleSysError on failure instead of returning a
  // code.
  EXPECT_THROW(Variant::text(u"x").toI2(), platform::EOleSysError);
}

}  // namespace
