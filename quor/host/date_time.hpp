// Dates and times as `TDateTime`: days since 1899-12-30 as a double, the time of day as the
// fraction. Before 1899-12-30 the whole days count back while the time is still the absolute
// fraction (-1.25 is 1899-12-29 06:00). Encoding, decoding, weekdays, the current time and
// formatting by a format string, with English month and weekday names.
//
//   TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
//   FormatDateTime(u"dddd d mmm yyyy hh:nn:ss.zzz", t)  // u"Tuesday 5 Mar 2024 14:07:09.045"
//   FormatDateTime(u"h:mm am/pm", t)                     // u"2:07 pm"
//   DayOfWeek(t)                                         // 3 (1 = Sunday)
#pragma once

#include <cstdint>

#include "quor/host/array.hpp"
#include "quor/host/strings.hpp"

namespace quor {

using TDateTime = double;

// Month and weekday names used by FormatDateTime (writable; English by default). Months are
// indexed 1..12, weekdays 1 = Sunday .. 7 = Saturday.
extern Array<String, 1, 12> ShortMonthNames;  // "Jan" .. "Dec"
extern Array<String, 1, 12> LongMonthNames;   // "January" .. "December"
extern Array<String, 1, 7> ShortDayNames;     // "Sun" .. "Sat"
extern Array<String, 1, 7> LongDayNames;      // "Sunday" .. "Saturday"

// The current local date and time; its date part; its time part.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// True for leap years of the proleptic Gregorian calendar.
bool IsLeapYear(uint16_t Year);
// Days of `Month` (1..12) in `Year`; 0 for another month.
int DaysInMonth(uint16_t Year, uint16_t Month);
// Days of the month that `DateTime` lies in; 0 outside 0001-01-01 .. 9999-12-31.
int DaysInMonth(TDateTime DateTime);

// The date Year-Month-Day (years 1..9999) at midnight. EncodeDate raises EConvertError
// "Invalid argument to date encode" for a date that does not exist; TryEncodeDate returns false.
TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day);
bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Date);

// The time of day as a fraction of a day (hours 0..23, minutes and seconds 0..59, milliseconds
// 0..999). EncodeTime raises EConvertError "Invalid argument to time encode" for other values.
TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec);
bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime& Time);

// The parts of `DateTime`, rounded to the nearest millisecond first (so 0.5 is 12:00:00.000 and
// a value a hair below midnight is the next day at 00:00:00.000). A value outside
// 0001-01-01 .. 9999-12-31 (or NaN) gives all parts 0.
void DecodeDate(TDateTime DateTime, uint16_t& Year, uint16_t& Month, uint16_t& Day);
void DecodeTime(TDateTime DateTime, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec);

// Day of the week: 1 = Sunday .. 7 = Saturday; 0 outside the decodable range.
int DayOfWeek(TDateTime DateTime);
// Day of the week: 1 = Monday .. 7 = Sunday; 0 outside the decodable range.
int DayOfTheWeek(TDateTime DateTime);

// `DateTime` written by `Format`. Specifiers (any letter case): d dd ddd dddd (day, two-digit day,
// short and long weekday name), m mm mmm mmmm (month, two-digit month, short and long name),
// yy yyyy (a run of 1-2 y gives two digits, 3 or more four), h hh (hour), n nn (minute),
// s ss (second), z zzz (millisecond, plain and three-digit), am/pm and a/p (copied from the
// format in its own case: "AM/PM" gives "AM" or "PM"). An m or mm whose previous letter was an
// h or hh specifier means minutes ("hh:mm"); only letters break that link. When the format holds
// am/pm or a/p, h and hh show the 12-hour clock (0 and 12 as 12). Text in double or single
// quotes is copied without its quotes; every other character ("/" and ":" too) is copied as it
// is. A run of more than four d or m letters is read as four and the rest.
String FormatDateTime(const String& Format, TDateTime DateTime);

}  // namespace quor
