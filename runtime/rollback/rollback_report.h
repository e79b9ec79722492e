// Errors after which rollback work goes on (a value that cannot be encoded, a malformed member,
// a player object that is not managed): the text goes to the debug console and becomes the last
// report (error_last), and the caller continues with the next item instead of unwinding the
// frame. Errors that end what a builtin does are raised with Error_Report as everywhere else.
#pragma once

void Rollback_Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
