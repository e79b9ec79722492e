// Dates in UTC (and one local zone), and the game-speed builtins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "runtime/clock/game_clock.h"
#include "runtime/language/date_builtins.h"
#include "runtime/language/language_hooks.h"
#include "tests/language/lang_fixture.h"

namespace {

const double kDateNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Starts each test with the builtins switched to UTC, so the expected numbers don't depend on the
// zone of the machine. Dates are days as a real number, and most tests compare one builtin's
// result with a value built by another. TheEpochDay ties the scale to fixed numbers.
class DateTest : public LangTest {
 protected:
  void SetUp() override {
    LangTest::SetUp();
    Call("date_set_timezone", {1});
  }
  // The UTC switch and the hooks outlive the fixture object, so both are put back before the base
  // class takes the object world down.
  void TearDown() override {
    Date_SetUtc(false);
    Language_ResetHooks();
    LangTest::TearDown();
  }
  // The kind check doesn't stop the test: a result of another kind is reported with the builtin's
  // name and its raw number is still returned.
  double Num(const char* name, std::vector<Val> args) {
    Val r = Call(name, std::move(args));
    EXPECT_EQ(r.Kind(), VALUE_REAL) << name;
    return r.Real();
  }
  double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return Num("date_create_datetime", {y, mo, d, h, mi, s});
  }
};

namespace {

// Sets TZ for the life of the object (the C library reads it again on tzset).
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    // The old value is copied because setenv may invalidate the pointer getenv returned. m_had
    // keeps an unset TZ apart from an empty one, so the destructor can restore either state.
    if (const char* old = getenv("TZ")) m_old = old, m_had = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (m_had) setenv("TZ", m_old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string m_old;
  bool m_had = false;
};

}  // namespace

TEST_F(DateTest, TheEpochDay) {
  double epoch = Date(1970, 1, 1);
  // 1 January 1970 is day 25569 counted from 30 December 1899. The added half second is 0.5 /
  // 86400 = 0.00000578704 of a day.
  EXPECT_DOUBLE_EQ(epoch, 25569.00000578704);  // the half second
  EXPECT_EQ(Num("date_get_year", {epoch}), 1970);
  EXPECT_EQ(Num("date_get_weekday", {epoch}), 4);  // a Thursday
  EXPECT_EQ(Num("date_get_second", {epoch}), 0);
  double now = Num("date_current_datetime", {});
  // Two seconds of slack cover the half second and a clock tick between the two reads.
  EXPECT_NEAR(now, 25569 + double(time(nullptr)) / 86400, 2.0 / 86400);
}

// 14 March 2021 is a Sunday, weekday 0, and day 31 + 28 + 14 = 73 of its year. Hours, minutes and
// seconds of the year count from zero, so 72 full days have passed: 72 * 24 + 15 = 1743 hours.
TEST_F(DateTest, Fields) {
  double v = Date(2021, 3, 14, 15, 9, 26);
  struct Case {
    const char* name;
    double expected;
  };
  const Case cases[] = {
      {"date_get_year", 2021},           {"date_get_month", 3},
      {"date_get_day", 14},              {"date_get_weekday", 0},
      {"date_get_hour", 15},             {"date_get_minute", 9},
      {"date_get_second", 26},           {"date_get_week", 10},
      {"date_get_day_of_year", 73},      {"date_get_hour_of_year", 72 * 24 + 15},
      {"date_get_minute_of_year", (72 * 24 + 15) * 60 + 9},
      {"date_get_second_of_year", ((72 * 24 + 15) * 60 + 9) * 60 + 26},
      {"date_days_in_month", 31},        {"date_days_in_year", 365},
      {"date_leap_year", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.name, {v}), c.expected) << c.name;
  // The day part is midnight with the half second still added, and the time part is the same clock
  // time on 1 January 1970. Both must equal the built date exactly, not nearly.
  EXPECT_EQ(Num("date_date_of", {v}), Date(2021, 3, 14));
  EXPECT_EQ(Num("date_time_of", {v}), Date(1970, 1, 1, 15, 9, 26));
}

// The weeks here fit the day of the year, counted from 1, divided by 7 and cut: 6 January gives 0,
// 7 January gives 1, and day 366 gives 52. The weekday of 1 January plays no part.
TEST_F(DateTest, WeeksAcrossTheYearStart) {
  EXPECT_EQ(Num("date_get_week", {Date(2021, 1, 1)}), 0);
  EXPECT_EQ(Num("date_get_week", {Date(2021, 1, 6, 23, 59, 59)}), 0);
  EXPECT_EQ(Num("date_get_week", {Date(2021, 1, 7)}), 1);
  EXPECT_EQ(Num("date_get_day_of_year", {Date(2021, 1, 1)}), 1);
  EXPECT_EQ(Num("date_get_day_of_year", {Date(2020, 12, 31)}), 366);
  EXPECT_EQ(Num("date_get_week", {Date(2020, 12, 31)}), 52);
  EXPECT_EQ(Num("date_get_hour_of_year", {Date(2021, 1, 1, 0, 59)}), 0);
}

// Month and year steps change the field first and then carry days that don't exist. 31 January
// plus a month is 31 February, which becomes 3 March in 2021 and 2 March in the leap year 2020.
// November plus 14 months is month 25 of 2021, so January 2023.
TEST_F(DateTest, Increments) {
  struct Case {
    const char* name;
    double from;
    int n;
    double to;
  };
  const Case cases[] = {
      {"date_inc_month", Date(2021, 1, 31, 10, 30), 1, Date(2021, 3, 3, 10, 30)},  // past short months
      {"date_inc_month", Date(2020, 1, 31), 1, Date(2020, 3, 2)},
      {"date_inc_month", Date(2021, 3, 31), -1, Date(2021, 3, 3)},
      {"date_inc_month", Date(2021, 11, 15), 14, Date(2023, 1, 15)},
      {"date_inc_year", Date(2020, 2, 29), 1, Date(2021, 3, 1)},
      {"date_inc_week", Date(2021, 12, 30), 1, Date(2022, 1, 6)},
      {"date_inc_day", Date(2021, 3, 1), -1, Date(2021, 2, 28)},
      {"date_inc_hour", Date(2021, 3, 1, 23), 25, Date(2021, 3, 3, 0)},
      {"date_inc_minute", Date(2021, 3, 1, 23, 59), 1, Date(2021, 3, 2)},
      {"date_inc_second", Date(1970, 1, 1), -1, (-1 + 0.5) / 86400 + 25569},  // before 1970
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.name, {c.from, c.n}), c.to) << c.name << " " << c.n;
  EXPECT_EQ(Num("date_inc_day", {0, 1}), -1);  // 30 December 1899 cannot be split
  // A year this far out gives the value of Unix second -1, the same number as the step to one
  // second before 1970 in the table.
  EXPECT_EQ(Num("date_inc_year", {Date(2021, 1, 1), 2147483647}), (-1 + 0.5) / 86400 + 25569);
}

// Spans have no sign, so the arguments may come in either order. A year counts as 365.25 days and
// a month as a twelfth of that, 30.4375 days, whatever the calendar months involved.
TEST_F(DateTest, Spans) {
  double a = Date(2021, 1, 1);
  EXPECT_DOUBLE_EQ(Num("date_month_span", {a, a + 30.4375}), 1.0);
  EXPECT_DOUBLE_EQ(Num("date_year_span", {a + 365.25, a}), 1.0);
  EXPECT_DOUBLE_EQ(Num("date_week_span", {a, a - 14}), 2.0);
  EXPECT_EQ(Num("date_day_span", {a, a - 1.5}), 1.5);
  EXPECT_DOUBLE_EQ(Num("date_hour_span", {a, a + 0.5}), 12);
  EXPECT_DOUBLE_EQ(Num("date_minute_span", {a - 1, a}), 1440);
  EXPECT_EQ(Num("date_second_span", {a, a + 0.25}), 21600);
}

TEST_F(DateTest, Comparisons) {
  double ten = Date(2021, 3, 1, 10), eight = Date(2021, 3, 1, 8);
  EXPECT_EQ(Num("date_compare_date", {ten, eight}), 0);
  EXPECT_EQ(Num("date_compare_time", {ten, eight}), 1);
  EXPECT_EQ(Num("date_compare_time", {eight, ten}), -1);
  EXPECT_EQ(Num("date_compare_date", {Date(2021, 3, 2), ten}), 1);
  EXPECT_EQ(Num("date_compare_datetime", {ten, eight}), 1);
  EXPECT_EQ(Num("date_compare_datetime", {ten, ten}), 0);
  // NaN orders before a real date instead of comparing equal or failing.
  EXPECT_EQ(Num("date_compare_datetime", {kDateNaN, ten}), -1);
  // Values that cannot be split compare by whole days and by the time of day.
  EXPECT_EQ(Num("date_compare_date", {0.75, ten}), -1);
  // Only the fractions count here: 0.75 is later in the day than 0.25, although 1.25 is the larger
  // value.
  EXPECT_EQ(Num("date_compare_time", {0.75, 1.25}), 1);
  EXPECT_EQ(Num("date_is_today", {Num("date_current_datetime", {})}), 1);
  EXPECT_EQ(Num("date_is_today", {ten}), 0);
}

// Day 0 can't be split into fields, and the fallback depends on the builtin: -1 for the month,
// year and week, but 0 for the day or second of the year. The year length falls back to 365, in
// line with a leap-year answer of 0.
TEST_F(DateTest, InvalidDates) {
  struct Case {
    const char* name;
    double value;
    double expected;
  };
  const Case cases[] = {
      {"date_get_month", 0, -1},        {"date_get_year", kDateNaN, -1},
      {"date_get_year", 1e300, -1},     {"date_get_week", 0, -1},
      {"date_get_day_of_year", 0, 0},   {"date_get_second_of_year", 0, 0},
      {"date_days_in_month", 42, 0},    // February 1900
      {"date_days_in_year", 0, 365},    {"date_leap_year", 0, 0},
      {"date_date_of", 0, -1},          {"date_time_of", -5, -1},
      {"date_days_in_month", Date(2000, 2, 10), 29},
      {"date_days_in_month", Date(2100, 2, 10), 28},
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.name, {c.value}), c.expected) << c.name << " " << c.value;
  EXPECT_EQ(Text("date_date_string", {0}), "invalid time");
  EXPECT_EQ(Text("date_datetime_string", {kDateNaN}), "invalid time");

  struct Valid {
    int y, mo, d, h, mi, s;
    double expected;
  };
  // The rows sit at the edges of each field: hour 24, minute 60 and second 60 are each one too
  // far, and 29 February passes only in 2020. The first second of 1970 is the earliest valid
  // moment.
  const Valid valid[] = {
      {1969, 12, 31, 0, 0, 0, 0}, {2021, 2, 29, 0, 0, 0, 0}, {2020, 2, 29, 23, 59, 59, 1},
      {2021, 13, 1, 0, 0, 0, 0},  {2021, 4, 31, 0, 0, 0, 0}, {2021, 4, 30, 24, 0, 0, 0},
      {2021, 4, 30, 0, 60, 0, 0}, {2021, 4, 30, 0, 0, 60, 0}, {1970, 1, 1, 0, 0, 0, 1},
  };
  for (const Valid& v : valid)
    EXPECT_EQ(Num("date_valid_datetime", {v.y, v.mo, v.d, v.h, v.mi, v.s}), v.expected) << v.y << "-" << v.mo << "-" << v.d;

  // An early date stops the call with an error, while a day past the end of its month is carried
  // over, as 32 January shows below.
  EXPECT_EQ(ErrorOf("date_create_datetime", {1969, 12, 31, 0, 0, 0}),
            "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
  EXPECT_EQ(ErrorOf("date_create_datetime", {1800, 1, 1, 0, 0, 0}),
            "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
  EXPECT_EQ(Date(2021, 1, 32), Date(2021, 2, 1));  // out-of-range fields are normalised
}

TEST_F(DateTest, TextsInTheUsersFormat) {
  const char* saved = getenv("LC_ALL");
  std::string old = saved ? saved : "";
  // The texts follow the process locale settings, so the C locale is forced to get fixed output.
  // The old value was copied first, because setenv may invalidate the pointer.
  setenv("LC_ALL", "C", 1);
  double v = Date(1970, 1, 1, 13, 5, 9);
  EXPECT_EQ(Text("date_date_string", {v}), "01/01/70");
  EXPECT_EQ(Text("date_time_string", {v}), "13:05:09");
  EXPECT_EQ(Text("date_datetime_string", {v}), "Thu Jan  1 13:05:09 1970");
  if (saved) setenv("LC_ALL", old.c_str(), 1);
  else unsetenv("LC_ALL");
}

TEST_F(DateTest, TimezoneSetting) {
  EXPECT_EQ(Num("date_get_timezone", {}), 1);
  EXPECT_EQ(Num("date_set_timezone", {0}), 0);
  EXPECT_EQ(Num("date_get_timezone", {}), 0);

  // Local time five hours behind UTC: the same fields make a value five hours later.
  ScopedZone zone("EST5");
  double local = Date(1970, 1, 2, 0, 0, 0);
  // Midnight on 2 January in this zone is 05:00 UTC, so the value holds 86400 + 18000 seconds
  // after the epoch plus the half second. The stored value carries no zone: below it reads as hour
  // 0 locally and hour 5 in UTC.
  EXPECT_EQ(local, (86400 + 5 * 3600 + 0.5) / 86400 + 25569);
  EXPECT_EQ(Num("date_get_hour", {local}), 0);
  Call("date_set_timezone", {1});
  EXPECT_EQ(Num("date_get_hour", {local}), 5);

  // What the current_* variables read follows the setting.
  struct tm fields {};
  ASSERT_TRUE(Date_GetCurrentTm(&fields));
  time_t now = time(nullptr);
  struct tm utc {};
  gmtime_r(&now, &utc);
  EXPECT_EQ(fields.tm_hour, utc.tm_hour);
}

// Unit 0 is frames per second and unit 1 is microseconds per frame, each a million divided by the
// other: 1000000 / 30 = 33333.33. A speed of 0 reads as 0 in both units, with no division.
TEST_F(DateTest, GameSpeedInBothUnits) {
  Call("game_set_speed", {30, 0});
  EXPECT_EQ(Num("game_get_speed", {1, 0}), 33333.333333333336);
  EXPECT_EQ(Num("game_get_speed", {0, 0}), 30);
  Call("game_set_speed", {16666, 1});
  EXPECT_DOUBLE_EQ(Num("game_get_speed", {0, 0}), 60.00240009600384);
  Call("game_set_speed", {0, 1});
  EXPECT_EQ(Num("game_get_speed", {0, 0}), 0);
  EXPECT_EQ(Num("game_get_speed", {1, 0}), 0);

  // 45 marks the state, so the later read shows that the three rejected calls left the speed
  // alone.
  Call("game_set_speed", {45, 0});
  EXPECT_EQ(ErrorOf("game_set_speed", {-1, 0}), "game_set_speed() - game time can't run backwards");
  Call("game_set_speed", {50, 2});      // an unknown unit changes nothing
  Call("game_set_speed", {kDateNaN, 0});    // nor does a value that is not a number
  EXPECT_EQ(Num("game_get_speed", {0, 0}), 45);

  // The rate goes to the frame timer.
  Call("game_set_speed", {20000, 1});
  // 20000 microseconds per frame is 1000000 / 20000 = 50 frames per second.
  EXPECT_EQ(FrameTimer().TargetFPS(), 50);
  FrameTimer().SetFPS(0);
}
