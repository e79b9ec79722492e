// Dates as reals: days since 30 December 1899 00:00 with the time of day as the fraction
// (day 25569 is 1 January 1970 00:00 UTC). A value always measures absolute time; the timezone
// setting (local or UTC) only decides how a value is split into calendar fields and how fields
// are composed back. Main thread only.
#pragma once
#include <cstdint>
#include <ctime>

#include "runtime/code/builtins.h"

constexpr double kDateUnixEpochDay = 25569.0;

// Value <-> seconds since 1970 UTC. A value is turned into seconds by truncation; seconds become
// a value half a second late, so that truncating again gives the same seconds.
bool Date_ToSeconds(double value, int64_t* seconds);
double Date_FromSeconds(int64_t seconds);

// Splits seconds into calendar fields by the timezone setting; false before 1970 and beyond the
// library's range.
bool Date_Split(int64_t seconds, struct tm* out);
// Composes fields by the timezone setting (daylight saving decided by the library, fields out of
// range normalised); -1 for a result before 1970 or one that cannot be represented.
int64_t Date_Compose(struct tm* fields);

// The current time split by the timezone setting (what current_year ... current_second read).
bool Date_GetCurrentTm(struct tm* out);

// The timezone setting: false = local time (the start), true = UTC.
void Date_SetUtc(bool utc);
bool Date_IsUtc();

void Date_RegisterBuiltins();
BuiltinTable Date_Builtins();
