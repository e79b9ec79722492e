// Plain standard-output messages (the audio layer's lines): printf rules, written at once.
#pragma once

// Formats with printf rules and writes the text to standard output; answers the number of
// characters written. Reports no failure. Safe from any thread (stdio locks each call).
int Console_StdoutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
