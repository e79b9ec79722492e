// Secure map records: a map stored as a file or buffer bound to the machine that wrote it. The
// record is an 80-character machine tag (lowercase hexadecimal) followed by the standard base64
// of the map's JSON text and its terminating zero byte; no length, version or line break.
//
// Nothing is enciphered: the tag is derived from the machine's identifier by SHA-1, only so that
// a record copied to another machine loads as a failure. A record is outside input: short,
// foreign or damaged ones give the load's failure value, never a crash.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t kSecureMapTagLength = 80;

// The tag of a machine identifier (an empty identifier has a fixed tag of its own).
std::string SecureMap_TagFor(const char* machineId);
// This machine's tag (its identifier from the system; none known counts as empty).
std::string SecureMap_MachineTag();
// True when the first 80 characters of the text are this machine's tag.
bool SecureMap_CheckTag(const char* text, int32_t length);

// The record of map `index` (a map that does not exist contributes "{ }"); takes DsMutex. Empty
// when the allocation meter refused the memory for it (there is then nothing to store).
std::string SecureMap_Record(int32_t index);
// The record's payload turned back into a new map: its index, or -1 when the payload is not a
// JSON object (or the allocation meter refused the memory for reading it). *tagMatches is false (and -1 returned, nothing made) for a record shorter than
// the tag or tagged by another machine.
int32_t SecureMap_FromRecord(const uint8_t* record, int32_t length, bool* tagMatches);
