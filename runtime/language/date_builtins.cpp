// Dates: the value/seconds conversions, the timezone setting, and the date builtins.
#include "runtime/language/date_builtins.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <ctime>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/game_resets.h"

namespace {

// Gives the date builtins the one signature their table needs; each returns its value through
// result.
#define DATE_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Chooses the zone for splitting and composing alike. Fields split under one setting and composed
// under the other would be shifted by the zone's offset.
bool g_utc = false;
// Dates read and made in the local zone until a game asks for UTC.
const GameReset kLocalTimezone("date time zone", [] { g_utc = false; });

constexpr int64_t kSecondsPerDay = 86400;


// 2024 and 2000 are leap years; 1900 is not, as it divides by 100 but not by 400.
bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0); }

int DaysInMonth(int64_t year, int month /* 1-12 */) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Keeps the table index within 0 to 11; month 0 or 13 has zero days.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Seconds since the start of the year of year, month (1-12), day, hour, minute, second; 0 for a
// negative year.
int64_t SecondsOfYear(int64_t year, int month, int64_t day, int64_t hour, int64_t minute,
                      int64_t second) {
  if (year < 0) return 0;
  int64_t days = 0;
  // Adds the full months before this one. For midnight on 1 March 2024 that is 31 + 29 = 60 days,
  // and day - 1 adds none, giving 60 * 86400 = 5184000.
  for (int m = 1; m < month && m <= 12; ++m) days += DaysInMonth(year, m);
  return (days + day - 1) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

inline int64_t YearOf(const struct tm& t) { return int64_t(t.tm_year) + 1900; }

// Splits the argument's value; false when it has no fields.
bool SplitArg(RValue* args, int i, struct tm* out) {
  // Either step can fail: the conversion for NaN or a huge value, the split for negative seconds.
  // The caller must not read out after a false return.
  int64_t seconds;
  return Date_ToSeconds(TdGR(args, i), &seconds) && Date_Split(seconds, out);
}

// A field set from a 64-bit sum; false when the sum leaves the field's range (the composition
// then fails as for any date it cannot represent).
inline bool SetField(int* field, int64_t value) {
  // The range is tested before the narrowing, and a field whose sum does not fit keeps its old
  // value.
  if (value < INT_MIN || value > INT_MAX) return false;
  *field = int(value);
  return true;
}

// The date value of composed fields (a failed composition gives a value just below 25569).
double ComposeValue(struct tm* t, bool fieldsOk) {
  // A failure is passed on as second -1, which becomes half a second before the epoch day.
  return Date_FromSeconds(fieldsOk ? Date_Compose(t) : -1);
}

// Formats the fields in the user's own date and time conventions. The user's locale is a locale
// object of its own: the process keeps the "C" locale throughout, so no other thread ever sees
// another locale.
void FormatInUserLocale(RValue& result, const struct tm& t, const char* format) {
  char text[1024];
  size_t n = 0;
  // Only the time category is taken from the environment's locale. If that locale cannot be
  // opened, the process locale formats the text instead.
  if (locale_t user = newlocale(LC_TIME_MASK, "", locale_t(0))) {
    n = strftime_l(text, sizeof text, format, &t, user);
    freelocale(user);
  } else {
    n = strftime(text, sizeof text, format, &t);
  }
  // When the text does not fit, strftime returns 0 and leaves the buffer's contents unspecified,
  // so the terminator at index 0 turns that case into an empty string.
  text[n < sizeof text ? n : 0] = '\0';
  RValue::SetString(result, text);
}

// ---- builtins ----------------------------------------------------------------------------------

DATE_FN(F_DateCurrentDateTime) { Builtin_ResultReal(result, Date_FromSeconds(int64_t(time(nullptr)))); }

DATE_FN(F_DateCreateDateTime) {
  Builtin_ResultReal(result, 0);
  int64_t year = TdGI32(args, 0);
  // Earlier years count as 1900. With ordinary months and days that is still before 1970, so the
  // composition fails and the error below is reported.
  if (year < 1900) year = 1900;
  struct tm t {};
  bool ok = SetField(&t.tm_year, year - 1900) && SetField(&t.tm_mon, int64_t(TdGI32(args, 1)) - 1);
  // The day and clock fields are not range-checked: composing carries any excess over, so 31 April
  // becomes 1 May.
  t.tm_mday = TdGI32(args, 2);
  t.tm_hour = TdGI32(args, 3);
  t.tm_min = TdGI32(args, 4);
  t.tm_sec = TdGI32(args, 5);
  int64_t seconds = ok ? Date_Compose(&t) : -1;
  Builtin_ResultReal(result, Date_FromSeconds(seconds));
  if (seconds == -1) Error_Report("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
}

DATE_FN(F_DateValidDateTime) {
  int64_t year = TdGI32(args, 0);
  int32_t month = TdGI32(args, 1), day = TdGI32(args, 2);
  int32_t hour = TdGI32(args, 3), minute = TdGI32(args, 4), second = TdGI32(args, 5);
  // The month is tested before DaysInMonth uses it. 29 February passes for 2024 and fails for
  // 2023, and second 60 is refused.
  bool valid = year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
               hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
  Builtin_ResultReal(result, valid ? 1 : 0);
}

// Zeroes the clock fields and composes again, so the day begins at midnight of the current zone.
// In UTC 45000.75 gives about 45000.0000058, the excess being the half second that
// Date_FromSeconds adds.
DATE_FN(F_DateDateOf) {
  struct tm t;
  if (!SplitArg(args, 0, &t)) return Builtin_ResultReal(result, -1);
  t.tm_hour = t.tm_min = t.tm_sec = 0;
  Builtin_ResultReal(result, ComposeValue(&t, true));
}

// Keeps the clock time and moves the date to 1 January 1970. In UTC 45000.75 gives 25569.75 plus
// half a second.
DATE_FN(F_DateTimeOf) {
  struct tm t;
  if (!SplitArg(args, 0, &t)) return Builtin_ResultReal(result, -1);
  t.tm_year = 70;
  t.tm_mon = 0;
  t.tm_mday = 1;
  Builtin_ResultReal(result, ComposeValue(&t, true));
}

// The field getters: -1 (or the given default) when the value cannot be split.
template <typename Field>
void GetField(RValue& result, RValue* args, double whenInvalid, Field field) {
  struct tm t;
  // The split runs before either branch is chosen, so field sees t only once it has been filled.
  Builtin_ResultReal(result, SplitArg(args, 0, &t) ? double(field(t)) : whenInvalid);
}

// struct tm counts years from 1900 and months from 0, so these two getters shift them to calendar
// numbers.
DATE_FN(F_DateGetYear) { GetField(result, args, -1, [](const tm& t) { return YearOf(t); }); }
DATE_FN(F_DateGetMonth) { GetField(result, args, -1, [](const tm& t) { return t.tm_mon + 1; }); }
DATE_FN(F_DateGetDay) { GetField(result, args, -1, [](const tm& t) { return t.tm_mday; }); }
// Sunday is 0 and Saturday 6, as struct tm numbers them.
DATE_FN(F_DateGetWeekday) { GetField(result, args, -1, [](const tm& t) { return t.tm_wday; }); }
DATE_FN(F_DateGetHour) { GetField(result, args, -1, [](const tm& t) { return t.tm_hour; }); }
DATE_FN(F_DateGetMinute) { GetField(result, args, -1, [](const tm& t) { return t.tm_min; }); }
DATE_FN(F_DateGetSecond) { GetField(result, args, -1, [](const tm& t) { return t.tm_sec; }); }

// Days into the year counted from 1 (1 January = 1).
int64_t DayOfYear(const tm& t) {
  // The extra day makes the quotient start at 1: 1 January 18:00 gives (86400 + 64800) / 86400 =
  // 1.
  return SecondsOfYear(YearOf(t), t.tm_mon + 1, int64_t(t.tm_mday) + 1, t.tm_hour, t.tm_min, t.tm_sec) /
         kSecondsPerDay;
}
int64_t SecondOfYear(const tm& t) {
  return SecondsOfYear(YearOf(t), t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// 1 to 6 January form week 0; 7 January starts week 1.
DATE_FN(F_DateGetWeek) {
  // Days 365 and 366 both give 52, the highest week number.
  GetField(result, args, -1, [](const tm& t) { return std::floor(double(DayOfYear(t)) / 7.0); });
}
DATE_FN(F_DateGetDayOfYear) { GetField(result, args, 0, DayOfYear); }
// Hours, minutes and seconds of the year count from 0, unlike days: 2 January 01:00 is hour 25.
// They come from calendar fields, so a daylight-saving change earlier in the year does not shift
// them.
DATE_FN(F_DateGetHourOfYear) { GetField(result, args, 0, [](const tm& t) { return SecondOfYear(t) / 3600; }); }
DATE_FN(F_DateGetMinuteOfYear) { GetField(result, args, 0, [](const tm& t) { return SecondOfYear(t) / 60; }); }
DATE_FN(F_DateGetSecondOfYear) { GetField(result, args, 0, SecondOfYear); }
DATE_FN(F_DateDaysInMonth) {
  GetField(result, args, 0, [](const tm& t) { return DaysInMonth(YearOf(t), t.tm_mon + 1); });
}
DATE_FN(F_DateDaysInYear) {
  // A value that cannot be split counts as an ordinary year of 365 days.
  GetField(result, args, 365, [](const tm& t) { return IsLeapYear(YearOf(t)) ? 366 : 365; });
}
DATE_FN(F_DateLeapYear) { GetField(result, args, 0, [](const tm& t) { return IsLeapYear(YearOf(t)) ? 1 : 0; }); }

DATE_FN(F_DateIsToday) {
  struct tm t, now;
  bool today = false;
  // Both times are split in the same zone, so the day changes at that zone's midnight. A failed
  // split answers false.
  if (SplitArg(args, 0, &t) && Date_GetCurrentTm(&now))
    today = t.tm_year == now.tm_year && t.tm_mon == now.tm_mon && t.tm_yday == now.tm_yday;
  Builtin_ResultReal(result, today ? 1 : 0);
}

// The increments add n to one field and compose again; the library normalises overflowing
// fields (31 January plus one month is 2 or 3 March).
template <int tm::*kField, int kScale>
DATE_FN(F_DateInc) {
  struct tm t;
  if (!SplitArg(args, 0, &t)) return Builtin_ResultReal(result, -1);
  // The sum is formed in 64 bits so that SetField can judge it: 2147483647 weeks would need over
  // 15 billion days and is refused instead of wrapping.
  bool ok = SetField(&(t.*kField), int64_t(t.*kField) + int64_t(TdGI32(args, 1)) * kScale);
  Builtin_ResultReal(result, ComposeValue(&t, ok));
}

// Works on the raw day values without splitting them, so the zone plays no part, argument order
// does not matter and fractions remain: 1.5 days apart is 36 hours.
void Span(RValue& result, RValue* args, double factor) {
  Builtin_ResultReal(result, std::fabs(TdGR(args, 0) - TdGR(args, 1)) * factor);
}
// A gap of 365 days gives about 0.9993, so one ordinary calendar year stays just below 1.
DATE_FN(F_DateYearSpan) { Span(result, args, 0.0027378507871321013); }
DATE_FN(F_DateMonthSpan) { Span(result, args, 0.03285420944558522); }
DATE_FN(F_DateWeekSpan) { Span(result, args, 0.14285714285714285); }
DATE_FN(F_DateDaySpan) { Span(result, args, 1); }
DATE_FN(F_DateHourSpan) { Span(result, args, 24); }
DATE_FN(F_DateMinuteSpan) { Span(result, args, 1440); }
DATE_FN(F_DateSecondSpan) { Span(result, args, 86400); }

inline double Order(double a, double b) { return a == b ? 0 : a > b ? 1 : -1; }

// Compares the raw values without rounding to seconds, so two values within the same second can
// still be unequal.
DATE_FN(F_DateCompareDateTime) { Builtin_ResultReal(result, Order(TdGR(args, 0), TdGR(args, 1))); }

// The two compare builtins take what they need of the first split before the second. A value
// that cannot be split compares by its whole days (date) or by its fraction of a day (time).
DATE_FN(F_DateCompareDate) {
  struct tm t;
  double a = TdGR(args, 0), b = TdGR(args, 1);
  auto key = [](const tm& f) { return double(YearOf(f) * 366 + (f.tm_mon + 1) * 31 + f.tm_mday); };
  if (!SplitArg(args, 0, &t)) return Builtin_ResultReal(result, Order(std::floor(a), std::floor(b)));
  double ka = key(t);
  if (!SplitArg(args, 1, &t)) return Builtin_ResultReal(result, Order(std::floor(a), std::floor(b)));
  Builtin_ResultReal(result, Order(ka, key(t)));
}

DATE_FN(F_DateCompareTime) {
  struct tm t;
  double a = TdGR(args, 0), b = TdGR(args, 1);
  // Seconds since midnight: 01:02:03 gives (60 + 2) * 60 + 3 = 3723.
  auto key = [](const tm& f) { return double((f.tm_hour * 60 + f.tm_min) * 60 + f.tm_sec); };
  // Subtracting the floor keeps the fraction from going negative: -1.25 gives 0.75.
  auto fraction = [](double v) { return v - std::floor(v); };
  if (!SplitArg(args, 0, &t)) return Builtin_ResultReal(result, Order(fraction(a), fraction(b)));
  double ka = key(t);
  // One failed split moves both values to fractions, since a key in seconds cannot be ordered
  // against a fraction of a day; ka is then dropped.
  if (!SplitArg(args, 1, &t)) return Builtin_ResultReal(result, Order(fraction(a), fraction(b)));
  Builtin_ResultReal(result, Order(ka, key(t)));
}

void DateText(RValue& result, RValue* args, const char* format) {
  struct tm t;
  if (SplitArg(args, 0, &t)) FormatInUserLocale(result, t, format);
  else RValue::SetString(result, "invalid time");
}
// These strftime formats are the locale's own date, time and combined forms, so the text differs
// from one user's locale to another.
DATE_FN(F_DateDateString) { DateText(result, args, "%x"); }
DATE_FN(F_DateTimeString) { DateText(result, args, "%X"); }
DATE_FN(F_DateDateTimeString) { DateText(result, args, "%c"); }

DATE_FN(F_DateSetTimezone) {
  // Any nonzero number selects UTC. Existing date values keep their number; only later splits and
  // compositions change.
  g_utc = TdGI32(args, 0) != 0;
  Builtin_ResultReal(result, 0);
}
DATE_FN(F_DateGetTimezone) { Builtin_ResultReal(result, g_utc ? 1 : 0); }

// The last column is the argument count given at registration. The bodies index args without
// looking at argc, so it must cover the highest index a body reads.
const BuiltinFunctionEntry kDateBuiltins[] = {
    {"date_current_datetime", F_DateCurrentDateTime, 0},
    {"date_create_datetime", F_DateCreateDateTime, 6},
    {"date_valid_datetime", F_DateValidDateTime, 6},
    {"date_date_of", F_DateDateOf, 1},
    {"date_time_of", F_DateTimeOf, 1},
    {"date_get_year", F_DateGetYear, 1},
    {"date_get_month", F_DateGetMonth, 1},
    {"date_get_day", F_DateGetDay, 1},
    {"date_get_weekday", F_DateGetWeekday, 1},
    {"date_get_hour", F_DateGetHour, 1},
    {"date_get_minute", F_DateGetMinute, 1},
    {"date_get_second", F_DateGetSecond, 1},
    {"date_get_week", F_DateGetWeek, 1},
    {"date_get_day_of_year", F_DateGetDayOfYear, 1},
    {"date_get_hour_of_year", F_DateGetHourOfYear, 1},
    {"date_get_minute_of_year", F_DateGetMinuteOfYear, 1},
    {"date_get_second_of_year", F_DateGetSecondOfYear, 1},
    {"date_days_in_month", F_DateDaysInMonth, 1},
    {"date_days_in_year", F_DateDaysInYear, 1},
    {"date_leap_year", F_DateLeapYear, 1},
    {"date_is_today", F_DateIsToday, 1},
    {"date_inc_year", F_DateInc<&tm::tm_year, 1>, 2},
    {"date_inc_month", F_DateInc<&tm::tm_mon, 1>, 2},
    {"date_inc_week", F_DateInc<&tm::tm_mday, 7>, 2},
    {"date_inc_day", F_DateInc<&tm::tm_mday, 1>, 2},
    {"date_inc_hour", F_DateInc<&tm::tm_hour, 1>, 2},
    {"date_inc_minute", F_DateInc<&tm::tm_min, 1>, 2},
    {"date_inc_second", F_DateInc<&tm::tm_sec, 1>, 2},
    {"date_year_span", F_DateYearSpan, 2},
    {"date_month_span", F_DateMonthSpan, 2},
    {"date_week_span", F_DateWeekSpan, 2},
    {"date_day_span", F_DateDaySpan, 2},
    {"date_hour_span", F_DateHourSpan, 2},
    {"date_minute_span", F_DateMinuteSpan, 2},
    {"date_second_span", F_DateSecondSpan, 2},
    {"date_compare_datetime", F_DateCompareDateTime, 2},
    {"date_compare_date", F_DateCompareDate, 2},
    {"date_compare_time", F_DateCompareTime, 2},
    {"date_date_string", F_DateDateString, 1},
    {"date_time_string", F_DateTimeString, 1},
    {"date_datetime_string", F_DateDateTimeString, 1},
    {"date_set_timezone", F_DateSetTimezone, 1},
    {"date_get_timezone", F_DateGetTimezone, 0},
};

}  // namespace

// The cast cuts toward zero, dropping part seconds: 25569.5 gives 43200, and a value less than a
// second before the epoch gives 0.
bool Date_ToSeconds(double value, int64_t* seconds) {
  double s = (value - kDateUnixEpochDay) * double(kSecondsPerDay);
  // NaN, infinities and values past the 64-bit range have no seconds.
  if (!(s > -9.2e18 && s < 9.2e18)) return false;
  *seconds = int64_t(s);
  return true;
}

double Date_FromSeconds(int64_t seconds) {
  // The half second protects the round trip. A day fraction is rarely exact in a double and
  // Date_ToSeconds truncates, so second 1 stored slightly low would come back as 0; stored as 1.5
  // seconds it comes back as 1.
  return (double(seconds) + 0.5) / double(kSecondsPerDay) + kDateUnixEpochDay;
}

bool Date_Split(int64_t seconds, struct tm* out) {
  // Nothing before the epoch is split, and out is left untouched.
  if (seconds < 0) return false;
  time_t t = time_t(seconds);
  // The _r forms fill the caller's struct, so a second split does not overwrite the first through
  // a shared buffer.
  return (g_utc ? gmtime_r(&t, out) : localtime_r(&t, out)) != nullptr;
}

int64_t Date_Compose(struct tm* fields) {
  // -1 has mktime work out whether daylight saving applies to the new date. The flag left from
  // splitting a July time could otherwise move a January result by an hour.
  fields->tm_isdst = -1;
  time_t t = g_utc ? timegm(fields) : mktime(fields);
  // Every negative time becomes -1, so callers cannot tell a failed composition from a date before
  // 1970.
  return t < 0 ? -1 : int64_t(t);
}

bool Date_GetCurrentTm(struct tm* out) { return Date_Split(int64_t(time(nullptr)), out); }

// Sets the same switch as date_set_timezone, so native code and scripts override each other.
void Date_SetUtc(bool utc) { g_utc = utc; }
bool Date_IsUtc() { return g_utc; }

BuiltinTable Date_Builtins() { return BuiltinTable_Of(kDateBuiltins); }
void Date_RegisterBuiltins() { BuiltinFunction_RegisterTable(Date_Builtins()); }
