/*
 * Checks the date routines against day numbers counted from 1899-12-30. It walks every day of 1890
 * to 2110 for continuity and round trips, then checks validation, millisecond rounding,
 * FormatDateTime specifiers, the writable name tables and the clock. A value's integer part is the
 * date and its fraction is the time of day. For negative values the fraction counts away from
 * zero, which At applies.
 */
#include "quor/host/date_time.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ctime>
#include <limits>

#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

struct Ymd {
  uint16_t y, m, d;
};

Ymd DecodeYmd(TDateTime t) {
  Ymd r{};
  DecodeDate(t, r.y, r.m, r.d);
  return r;
}

// A date at a time of day: before 1899-12-30 the time fraction is counted away from zero.
TDateTime At(TDateTime date, double time) { return date < 0 ? date - time : date + time; }

// Day numbers from an independent calendar computation (days since 1899-12-30).
TEST(DateTime, KnownDayNumbersAndWeekdays) {
  // dow counts Sunday as 1 and iso_dow counts Monday as 1. For example, 1899-12-30 was a Saturday,
  // giving 7 and 6.
  struct Case { uint16_t y, m, d; double day; int dow, iso_dow; };
  const Case cases[] = {
      {1899, 12, 30, 0, 7, 6},        {1900, 1, 1, 2, 2, 1},        {1900, 3, 1, 61, 5, 4},
      {1970, 1, 1, 25569, 5, 4},      {2000, 1, 1, 36526, 7, 6},    {2024, 2, 29, 45351, 5, 4},
      {2024, 3, 5, 45356, 3, 2},      {1, 1, 1, -693593, 2, 1},     {9999, 12, 31, 2958465, 6, 5},
  };
  for (const Case& c : cases) {
    const TDateTime t = EncodeDate(c.y, c.m, c.d);
    EXPECT_EQ(t, c.day) << c.y << "-" << c.m << "-" << c.d;
    // A time of day is added through At, so the weekday and date must not change with the time,
    // for negative day numbers too.
    EXPECT_EQ(DayOfWeek(At(t, 0.75)), c.dow) << c.day;
    EXPECT_EQ(DayOfTheWeek(t), c.iso_dow) << c.day;
    const Ymd back = DecodeYmd(At(t, 0.999));
    EXPECT_EQ(back.y * 10000 + back.m * 100 + back.d, c.y * 10000 + c.m * 100 + c.d);
  }
}

// Every day of 1890..2110 and a sample of the rest decode to the next calendar date of the
// previous day and encode back to themselves.
TEST(DateTime, EncodeDecodeRoundTrip) {
  // prev starts at the day before the range, so the first day in the loop is checked as well.
  Ymd prev = DecodeYmd(EncodeDate(1889, 12, 31));
  for (int day = int(EncodeDate(1890, 1, 1)); day <= int(EncodeDate(2110, 12, 31)); ++day) {
    const Ymd cur = DecodeYmd(day);
    const bool next_day = cur.y == prev.y && cur.m == prev.m && cur.d == prev.d + 1;
    const bool next_month = cur.y == prev.y && cur.m == prev.m + 1 && cur.d == 1 &&
                            prev.d == DaysInMonth(prev.y, prev.m);
    const bool next_year = cur.y == prev.y + 1 && cur.m == 1 && cur.d == 1 && prev.m == 12 && prev.d == 31;
    ASSERT_TRUE(next_day || next_month || next_year) << day;
    ASSERT_EQ(EncodeDate(cur.y, cur.m, cur.d), day);
    prev = cur;
  }
  // Steps of 997 days sample the whole range from 1-1-1 to 9999-12-31.
  for (int day = -693593; day <= 2958465; day += 997) {
    const Ymd cur = DecodeYmd(day);
    ASSERT_EQ(EncodeDate(cur.y, cur.m, cur.d), day);
  }
}

TEST(DateTime, CalendarRules) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2024, 4), 30);
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
  EXPECT_EQ(DaysInMonth(EncodeDate(2000, 2, 10)), 29);
  struct Bad { uint16_t y, m, d; };
  // Each invalid date must leave t untouched and make EncodeDate raise. Years 0 and 10000 are
  // outside the range.
  const Bad bad[] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1},
                     {10000, 1, 1}, {2024, 4, 31}, {2024, 1, 0}};
  for (const Bad& b : bad) {
    TDateTime t = -7;
    EXPECT_FALSE(TryEncodeDate(b.y, b.m, b.d, t)) << b.y << "-" << b.m << "-" << b.d;
    EXPECT_EQ(t, -7);
    EXPECT_THROW(EncodeDate(b.y, b.m, b.d), EConvertError);
  }
  try {
    EncodeTime(24, 0, 0, 0);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid argument to time encode");
  }
  TDateTime t;
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, t));
  EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, t));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, t));
}

TEST(DateTime, DecodeTimeRoundsToTheMillisecond) {
  // One millisecond as a fraction of a day. Offsets of 0.4 and 0.6 of it show that DecodeTime
  // rounds to the nearest millisecond and carries into seconds, minutes and hours.
  const double ms = 1.0 / 86400000;
  struct Case { TDateTime t; uint16_t y, mo, d, h, mi, s, z; };
  const Case cases[] = {
      {0.5, 1899, 12, 30, 12, 0, 0, 0},
      {0.75, 1899, 12, 30, 18, 0, 0, 0},
      {EncodeTime(10, 0, 0, 999) + 0.4 * ms, 1899, 12, 30, 10, 0, 0, 999},
      {EncodeTime(10, 0, 0, 999) + 0.6 * ms, 1899, 12, 30, 10, 0, 1, 0},
      {EncodeTime(10, 59, 59, 999) + 0.6 * ms, 1899, 12, 30, 11, 0, 0, 0},
      {1 - 1e-12, 1899, 12, 31, 0, 0, 0, 0},  // a hair below midnight is midnight
      {-1.25, 1899, 12, 29, 6, 0, 0, 0},      // the date counts back, the time does not
      {-0.5, 1899, 12, 30, 12, 0, 0, 0},
      {45356 + EncodeTime(14, 7, 9, 45), 2024, 3, 5, 14, 7, 9, 45},
      {std::nan(""), 0, 0, 0, 0, 0, 0, 0},
      {1e10, 0, 0, 0, 0, 0, 0, 0},
      {-693594.0, 0, 0, 0, 0, 0, 0, 0},
      {std::numeric_limits<double>::infinity(), 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The outputs start at 9, so the zeros expected for NaN, infinity, 1e10 and a day before 1-1-1
    // must have been written by the decoders.
    uint16_t y = 9, mo = 9, d = 9, h = 9, mi = 9, s = 9, z = 9;
    DecodeDate(c.t, y, mo, d);
    DecodeTime(c.t, h, mi, s, z);
    EXPECT_EQ((std::array<int, 7>{y, mo, d, h, mi, s, z}),
              (std::array<int, 7>{c.y, c.mo, c.d, c.h, c.mi, c.s, c.z}))
        << c.t;
  }
  EXPECT_EQ(DayOfWeek(std::nan("")), 0);
  EXPECT_EQ(DayOfTheWeek(1e10), 0);
  // Every second of a day, with a varying millisecond, comes back unchanged.
  for (int sec = 0; sec < 86400; ++sec) {
    // The millisecond follows sec, so every value from 0 to 999 comes up, and the 45000 offset
    // puts the time on an actual date.
    const uint16_t h0 = uint16_t(sec / 3600), m0 = uint16_t(sec / 60 % 60), s0 = uint16_t(sec % 60),
                   z0 = uint16_t(sec % 1000);
    uint16_t h, m, s, z;
    DecodeTime(45000 + EncodeTime(h0, m0, s0, z0), h, m, s, z);
    ASSERT_TRUE(h == h0 && m == m0 && s == s0 && z == z0) << sec;
  }
}

TEST(DateTime, FormatSpecifiers) {
  const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);  // a Tuesday
  const TDateTime xmas = EncodeDate(2024, 12, 25) + EncodeTime(0, 5, 3, 7);
  const TDateTime noon = EncodeDate(2001, 1, 1) + 0.5;
  struct Case { const char16_t* format; TDateTime t; const char16_t* want; };
  // m right after an hour specifier means minutes, and quoted text in between keeps that link but
  // a letter breaks it. mm alone or before hh is the month. With am/pm or a/p, hours use a 12-hour
  // clock, so 14 shows as 2 and 0 shows as 12.
  const Case cases[] = {
      {u"yyyy-mm-dd hh:nn:ss.zzz", t, u"2024-03-05 14:07:09.045"},
      {u"YYYY-MM-DD HH:NN:SS", t, u"2024-03-05 14:07:09"},
      {u"d/m/yy", t, u"5/3/24"},
      {u"y yyy", t, u"24 2024"},
      {u"ddd dddd", t, u"Tue Tuesday"},
      {u"mmm mmmm", t, u"Mar March"},
      {u"dddd d mmmm yyyy", xmas, u"Wednesday 25 December 2024"},
      {u"hh:mm", t, u"14:07"},      // m after h: minutes
      {u"h mm", t, u"14 07"},
      {u"hh'h'mm", t, u"14h07"},    // quoted text does not break the link
      {u"hh x mm", t, u"14 x 03"},  // a letter does
      {u"mm", t, u"03"},
      {u"mm hh", t, u"03 14"},
      {u"h:nn am/pm", t, u"2:07 pm"},
      {u"h:nn AM/PM", t, u"2:07 PM"},
      {u"hh a/p", t, u"02 p"},
      {u"H:NN A/P", xmas, u"12:05 A"},
      {u"h am/pm", noon, u"12 pm"},
      {u"h", t, u"14"},
      {u"z zzz s ss n", xmas, u"7 007 3 03 5"},
      {u"\"dd\" dd", t, u"dd 05"},
      {u"'mm' mm", t, u"mm 03"},
      {u"'abc", t, u"abc"},         // an unterminated quote runs to the end
      {u"at hh", t, u"at 14"},
      {u"c t x!", t, u"c t x!"},
      {u"", t, u""},
      {u"dd.mm.yyyy", std::nan(""), u"00.00.0000"},
      {u"ddd mmm|", std::nan(""), u" |"},  // no names for an undecodable value
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.t), c.want) << ToUtf8(c.format);
}

TEST(DateTime, NamesAreWritableSettings) {
  // ShortMonthNames is indexed from 1, so 3 is March. The old name is restored before the check so
  // a failure cannot leave the change behind.
  const String saved = ShortMonthNames[3];
  ShortMonthNames[3] = u"M\u00E4r";
  const String text = FormatDateTime(u"d mmm", EncodeDate(2024, 3, 5));
  ShortMonthNames[3] = saved;
  EXPECT_EQ(text, u"5 M\u00E4r");
  EXPECT_EQ(LongDayNames[1], u"Sunday");
}

TEST(DateTime, NowIsTodayInLocalTime) {
  // Unix seconds converted to days since 1899-12-30, where 25569 is 1970-01-01 as the first test
  // shows.
  const double utc = double(std::time(nullptr)) / 86400 + 25569;
  const TDateTime now = Now();
  EXPECT_LT(std::fabs(now - utc), 1.1);  // time-zone offsets stay within 14 hours
  const TDateTime today = Date();
  // Date carries no time fraction.
  EXPECT_EQ(today, std::trunc(today));
  EXPECT_GE(Time(), 0.0);
  EXPECT_LT(Time(), 1.0);
}

}  // namespace
}  // namespace quor
