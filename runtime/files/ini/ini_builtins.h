// The INI builtins: one process-wide open INI file, opened from a file or a text.
#pragma once

class IniFile;

// Registers ini_open_from_string, ini_open, ini_close, ini_read_string, ini_read_real,
// ini_write_string, ini_write_real, ini_key_exists, ini_section_exists, ini_key_delete and
// ini_section_delete, in that order. Called from the file family's registration.
void Ini_RegisterBuiltins();

// Direct entries of compiled scripts (the game's profile code).
void Ini_OpenDirect(const char* name);
double Ini_ReadRealDirect(const char* section, const char* key, double def);
void Ini_WriteRealDirect(const char* section, const char* key, double value);
// The body of ini_open_from_string: writes and closes the open file, parses the text.
void Ini_OpenFromString(const char* text);

// The open file, or null.
IniFile* Ini_GetOpenFile();
// Whether an INI file is open (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Ini_ReportTables(MeteredTables& tables);
