/*
 * Converts between TDateTime values and calendar parts, and formats them. Every decoding path goes
 * through Decode, which rounds to the millisecond with Split and turns the day number into a date
 * with CivilDate; encoding goes through DayNumber, the inverse of CivilDate. FormatDateTime scans
 * the format once, consuming runs of specifier letters and copying everything else, and reads the
 * four writable name tables defined here.
 */
#include "quor/host/date_time.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "quor/host/exceptions.hpp"

namespace quor {

Array<String, 1, 12> ShortMonthNames = {{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul",
                                         u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"}};
Array<String, 1, 12> LongMonthNames = {{u"January", u"February", u"March", u"April", u"May",
                                        u"June", u"July", u"August", u"September", u"October",
                                        u"November", u"December"}};
Array<String, 1, 7> ShortDayNames = {{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"}};
Array<String, 1, 7> LongDayNames = {{u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday",
                                     u"Friday", u"Saturday"}};

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
// Day numbers of 0001-01-01 and 9999-12-31.
constexpr int64_t kFirstDay = -693593;
constexpr int64_t kLastDay = 2958465;
// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kUnixDay = -25569;

// Days from 1899-12-30 of a proleptic Gregorian date (no range check).
int64_t DayNumber(int64_t y, unsigned m, unsigned d) {
  // Uses a March-based year: January and February count as the last months of the previous year,
  // so the leap day falls at the year's end.
  y -= m <= 2;
  // Floor division for negative years; each era is 400 years of 146097 days.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Day of the March-based year: March 1 gives (0 + 2) / 5 + 0 = 0, April 1 gives (153 + 2) / 5 =
  // 31.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01; subtracting kUnixDay moves the origin
  // to 1899-12-30, so 1970-01-01 gives 25569.
  return era * 146097 + int64_t(doe) - 719468 - kUnixDay;
}

struct Civil {
  int64_t year;
  unsigned month, day;
};

// The date of a day number (inverse of DayNumber).
Civil CivilDate(int64_t day) {
  // Undoes the origin shift: day 0 (1899-12-30) becomes z = -25569 + 719468 = 693899 days after
  // 0000-03-01.
  const int64_t z = day + kUnixDay + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Year of the era (0..399), with the leap days of the 4-, 100- and 400-year cycles taken out
  // before dividing by 365.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Back from the March-based year: January and February belong to the next civil year.
  return {int64_t(yoe) + era * 400 + (m <= 2), m, doy - (153 * mp + 2) / 5 + 1};
}

// A TDateTime rounded to the millisecond and split into its day number and the milliseconds of
// the day; false outside 0001-01-01 .. 9999-12-31 and for NaN.
bool Split(TDateTime dt, int64_t& day, int64_t& msec) {
  // Bounds the magnitude before the multiplication by kMSecsPerDay; written as a negated
  // comparison so that NaN is rejected too.
  if (!(std::fabs(dt) < double(kLastDay + 2))) return false;
  // The absolute value is rounded, so a negative value's fraction stays the time of day: -1.25
  // gives total 108000000, day 1 negated to -1 (1899-12-29), and msec 21600000 (06:00).
  const int64_t total = std::llround(std::fabs(dt) * double(kMSecsPerDay));
  day = total / kMSecsPerDay;
  msec = total % kMSecsPerDay;
  if (dt < 0) day = -day;
  // The range is tested after rounding, so a value a hair below day kLastDay + 1 rounds onto that
  // day and fails.
  return day >= kFirstDay && day <= kLastDay;
}

// All parts of a TDateTime at once; zeros when it cannot be decoded.
struct Parts {
  unsigned year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
  int day_of_week = 0;  // 1 = Sunday
};

Parts Decode(TDateTime dt) {
  Parts p;
  int64_t day, msec;
  if (!Split(dt, day, msec)) return p;
  const Civil c = CivilDate(day);
  p.year = unsigned(c.year);
  p.month = c.month;
  p.day = c.day;
  p.hour = unsigned(msec / 3600000);
  p.min = unsigned(msec / 60000 % 60);
  p.sec = unsigned(msec / 1000 % 60);
  p.msec = unsigned(msec % 1000);
  // Day 0 (1899-12-30) gives (0 + 7 + 6) % 7 + 1 = 7, Saturday; the + 7 turns the negative
  // remainder of earlier days non-negative: day -1 gives (-1 + 13) % 7 + 1 = 6.
  p.day_of_week = int((day % 7 + 7 + 6) % 7) + 1;  // day 0 was a Saturday
  return p;
}

bool ValidDate(unsigned y, unsigned m, unsigned d) {
  // A month outside 1..12 has 0 days, so it fails the day test without a separate month check; the
  // year test comes first, so the casts see only years 1..9999.
  return y >= 1 && y <= 9999 && d >= 1 && int(d) <= DaysInMonth(uint16_t(y), uint16_t(m));
}

// Digits go into buf lowest first, zero padding follows, then the buffer is appended in reverse:
// 45 with min_digits 3 gives "045", and a wider value is never cut.
void AppendNumber(String& out, unsigned value, int min_digits) {
  Char buf[10];
  int n = 0;
  do {
    buf[n++] = Char(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (; n < min_digits; ++n) buf[n] = u'0';
  while (n > 0) out += buf[--n];
}

// Appends names[index], nothing when the index is outside the table.
template <long Hi>
void AppendName(String& out, const Array<String, 1, Hi>& names, unsigned index) {
  // Also catches the zeros Decode returns for an undecodable value, so those write no name.
  if (names.Contains(long(index))) out += names[long(index)];
}

// Length of the run of letter `upper` (either case) starting at `i`.
size_t RunLength(std::u16string_view f, size_t i, Char upper) {
  size_t n = 0;
  while (i + n < f.size() && UpCase(f[i + n]) == upper) ++n;
  return n;
}

// True when "am/pm" or "a/p" (either case) starts at `i`; `length` gets its length.
bool IsAmPmAt(std::u16string_view f, size_t i, size_t& length) {
  for (std::u16string_view form : {std::u16string_view(u"AM/PM"), std::u16string_view(u"A/P")}) {
    // Skips a form that would run past the end of the format.
    if (f.size() - i < form.size()) continue;
    bool match = true;
    // Format characters are upper-cased before the comparison, so "Am/Pm" and "a/P" match too.
    for (size_t k = 0; k < form.size() && match; ++k) match = UpCase(f[i + k]) == form[k];
    if (match) {
      length = form.size();
      return true;
    }
  }
  return false;
}

// End of the quoted text that starts with the quote at `i` (the closing quote or the end).
size_t QuoteEnd(std::u16string_view f, size_t i) {
  // Searches for the same quote character that opened the text, so the other kind of quote inside
  // it is plain text.
  const size_t close = f.find(f[i], i + 1);
  return close == std::u16string_view::npos ? f.size() : close;
}

bool HasAmPm(std::u16string_view f) {
  for (size_t i = 0; i < f.size(); ++i) {
    size_t length;
    if (f[i] == u'"' || f[i] == u'\'') {
      // Lands on the closing quote and the loop's ++i steps past it, so am/pm inside quotes does
      // not switch on the 12-hour clock.
      i = QuoteEnd(f, i);
    } else if (IsAmPmAt(f, i, length)) {
      return true;
    }
  }
  return false;
}

}  // namespace

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  const int64_t day = DayNumber(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday));
  // localtime_r can report second 60; clamping it keeps msec below a whole day.
  const int sec = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
  const int64_t msec = ((local.tm_hour * 60 + local.tm_min) * 60 + sec) * 1000 + ts.tv_nsec / 1000000;
  return double(day) + double(msec) / double(kMSecsPerDay);
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  const TDateTime now = Now();
  return now - std::trunc(now);
}

bool IsLeapYear(uint16_t Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInMonth(uint16_t Year, uint16_t Month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return kDays[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

int DaysInMonth(TDateTime DateTime) {
  const Parts p = Decode(DateTime);
  return DaysInMonth(uint16_t(p.year), uint16_t(p.month));
}

bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Date) {
  if (!ValidDate(Year, Month, Day)) return false;
  Date = double(DayNumber(Year, Month, Day));
  return true;
}

TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day) {
  TDateTime d;
  if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError(u"Invalid argument to date encode");
  return d;
}

bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime& Time) {
  if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999) return false;
  // Example: 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  Time = double(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / double(kMSecsPerDay);
  return true;
}

TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec) {
  TDateTime t;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError(u"Invalid argument to time encode");
  return t;
}

void DecodeDate(TDateTime DateTime, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
  const Parts p = Decode(DateTime);
  Year = uint16_t(p.year);
  Month = uint16_t(p.month);
  Day = uint16_t(p.day);
}

void DecodeTime(TDateTime DateTime, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec) {
  const Parts p = Decode(DateTime);
  Hour = uint16_t(p.hour);
  Min = uint16_t(p.min);
  Sec = uint16_t(p.sec);
  MSec = uint16_t(p.msec);
}

int DayOfWeek(TDateTime DateTime) { return Decode(DateTime).day_of_week; }

int DayOfTheWeek(TDateTime DateTime) {
  const int d = Decode(DateTime).day_of_week;
  // Moves Sunday (1) to 7 and Monday (2) to 1: (1 + 5) % 7 + 1 = 7, (2 + 5) % 7 + 1 = 1; the 0 of
  // an undecodable value passes through.
  return d == 0 ? 0 : (d + 5) % 7 + 1;
}

String FormatDateTime(const String& Format, TDateTime DateTime) {
  const std::u16string_view f = Format;
  const Parts p = Decode(DateTime);
  // Decided once for the whole format, so every h uses the 12-hour clock whenever am/pm or a/p
  // appears outside quotes.
  const bool twelve_hour = HasAmPm(f);
  String out;
  out.reserve(f.size() + 16);
  bool after_hour = false;  // the previous letter was an h or hh specifier
  size_t i = 0;
  while (i < f.size()) {
    const Char c = f[i];
    if (c == u'"' || c == u'\'') {
      const size_t end = QuoteEnd(f, i);
      // An unclosed quote copies to the end of the format; i then passes the size and the loop
      // ends.
      out.append(f.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    const Char u = UpCase(c);
    // run counts the whole run of this letter; each case sets how much of it is used, and the rest
    // starts the next specifier, so "ddddd" is dddd followed by d.
    const size_t run = RunLength(f, i, u);
    size_t used = 1;
    bool hour = false;
    switch (u) {
      case u'D':
        used = std::min<size_t>(run, 4);
        if (used <= 2) AppendNumber(out, p.day, int(used));
        else AppendName(out, used == 3 ? ShortDayNames : LongDayNames, unsigned(p.day_of_week));
        break;
      case u'M':
        used = std::min<size_t>(run, 4);
        if (used >= 3) AppendName(out, used == 3 ? ShortMonthNames : LongMonthNames, p.month);
        else AppendNumber(out, after_hour ? p.min : p.month, int(used));
        break;
      case u'Y':
        used = run;
        // A run of one or two y gives the last two digits (2024 gives "24"); a longer run is used
        // whole and gives at least four digits.
        if (run <= 2) AppendNumber(out, p.year % 100, 2);
        else AppendNumber(out, p.year, 4);
        break;
      case u'H': {
        used = std::min<size_t>(run, 2);
        unsigned h = p.hour;
        // 0 and 12 both show as 12; 13 shows as 1.
        if (twelve_hour) h = h % 12 == 0 ? 12 : h % 12;
        AppendNumber(out, h, int(used));
        hour = true;
        break;
      }
      case u'N':
      case u'S':
        used = std::min<size_t>(run, 2);
        AppendNumber(out, u == u'N' ? p.min : p.sec, int(used));
        break;
      case u'Z':
        used = std::min<size_t>(run, 3);
        // Only zzz pads to three digits; z and zz both write the plain milliseconds, 9 giving "9".
        AppendNumber(out, p.msec, used == 3 ? 3 : 1);
        break;
      case u'A': {
        size_t length;
        if (IsAmPmAt(f, i, length)) {
          // "am/pm": the first or the second half; "a/p": the first or the third character.
          const size_t half = length == 5 ? 2 : 1;
          // For "am/pm" at hour 14: length 5 and half 2, so the two characters at i + 3 are copied
          // ("pm"); for "a/p" the single character at i + 2.
          out.append(f.substr(p.hour >= 12 ? i + length - half : i, half));
          used = length;
        } else {
          // An a that starts neither form is copied like any other character.
          out += c;
        }
        break;
      }
      default:
        out += c;
        break;
    }
    // Digits, spaces and punctuation keep after_hour, so "hh:mm" and "h mm" read minutes; any
    // other letter clears it.
    if (u >= u'A' && u <= u'Z') after_hour = hour;  // only letters break the h-m link
    i += used;
  }
  return out;
}

}  // namespace quor
