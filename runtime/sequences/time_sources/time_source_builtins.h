// The time-source builtins (time_source_*, call_later, call_cancel and the two beat conversions),
// registered in their fixed order. A time source travels in scripts as a reference of type
// "time source" whose index is its id; the builtins also take a plain number.
#pragma once

void TimeSource_RegisterBuiltins();
