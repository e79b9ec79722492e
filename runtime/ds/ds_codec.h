// The CRC-32 of map keys: the files area's CRC-32 (runtime/files/digest.h), with a faster path
// for the short inputs keys mostly are.
#pragma once
#include <cstdint>

// CRC-32 with the reflected polynomial 0xEDB88320, started from all ones and without the final
// inversion (the complement of the standard CRC-32), the same value as CRC32_Update. Each call
// starts afresh; a length of 0 or less gives 0xFFFFFFFF.
uint32_t DS_Crc32(const void* bytes, int64_t length);
