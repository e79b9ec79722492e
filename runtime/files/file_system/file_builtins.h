// The file builtin family: binary files, text files, the file system, file names, the command
// line and the environment, then the INI builtins.
#pragma once

// Empties the text and binary file tables and registers the family in its fixed order,
// ending with Ini_RegisterBuiltins(). The names that follow in the family's list (HTTP, JSON,
// zip and CSV builtins) are registered right after this by their own areas' registrations.
void File_RegisterBuiltins();
