// What the bounded-evaluation fuzz entry and its corpus maker share: the input's header and the
// native script the code can call (script index 0, id 100000).
//
// Input: byte 0 flags (bit 0 the refused request stays refused for the rest of the run, bit 1 a
// struct as self, bit 2 the debug loop), bytes 1-2 (little endian) the request of the meter to
// refuse (0: none), byte 3 the memory bound as 2^(byte 3 & 31) KiB (0: 64 MiB, a watch's), then
// the code unit's bytes.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

constexpr size_t kBoundedFuzzHeader = 4;

inline std::vector<uint8_t> BoundedFuzz_Input(uint8_t flags, uint16_t refuse, uint8_t boundLog,
                                              const std::vector<uint8_t>& code) {
  std::vector<uint8_t> in(kBoundedFuzzHeader + code.size());
  in[0] = flags;
  in[1] = uint8_t(refuse & 0xFF);
  in[2] = uint8_t(refuse >> 8);
  in[3] = boundLog;
  if (!code.empty()) memcpy(in.data() + kBoundedFuzzHeader, code.data(), code.size());
  return in;
}
