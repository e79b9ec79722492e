// Checksums and digests the runtime shares: CRC-32 (map keys, string hashes, buffers, packets),
// MD5 and SHA-1 (buffers, the secure map save, the WebSocket handshake) and base64 text.
//
// MD5 is RFC 1321 and SHA-1 FIPS 180-1, unchanged. Our CRC-32 is the standard table method
// (reflected polynomial 0xEDB88320, register preset to all ones) *without* the final
// inversion, so it is the bitwise complement of the usual CRC-32 of the same bytes ("abc" gives
// 0xCADBBE3D). Base64 is RFC 4648 with the standard alphabet and '=' padding; decoding stops at
// the first character outside the alphabet instead of failing.
//
// No shared state: every routine may run on any thread; contexts belong to their callers.
#pragma once
#include <cstdint>

// ---- CRC-32 -----------------------------------------------------------------------------------
// The register after the bytes, from 0xFFFFFFFF; a length of 0 or less gives 0xFFFFFFFF.
uint32_t CRC32_Update(const void* bytes, int32_t length);
// The same over a NUL-terminated text; a null text gives 0xFFFFFFFF.
uint32_t CRC32_String(const char* text);
// Carries a register on over more bytes: CRC32_Update(a + b) equals
// CRC32_Continue(CRC32_Update(a), b). For callers that feed a range in pieces.
uint32_t CRC32_Continue(uint32_t crc, const void* bytes, int32_t length);

// ---- MD5 --------------------------------------------------------------------------------------
struct MD5Context {
  uint32_t bitCount[2];  // low word first
  uint32_t state[4];
  uint8_t block[64];
  uint8_t digest[16];    // filled by MD5_Final
};
void MD5_Init(MD5Context* context);
void MD5_Update(MD5Context* context, const void* bytes, uint32_t length);
void MD5_Final(MD5Context* context);

// ---- SHA-1 ------------------------------------------------------------------------------------
// A context takes no more input once finished ("computed") or once its 64-bit bit length
// overflowed ("corrupted"); adding to a finished context corrupts it.
struct SHA1Context {
  uint32_t state[5];  // the digest after SHA1_Final, each word most significant byte first
  uint32_t lengthLow;
  uint32_t lengthHigh;
  uint8_t block[64];
  int32_t blockIndex;
  int32_t computed;
  int32_t corrupted;
};
void SHA1_Init(SHA1Context* context);
void SHA1_Update(SHA1Context* context, const void* bytes, uint32_t length);
// False for a corrupted context (the state is left as it was).
bool SHA1_Final(SHA1Context* context);

// Lowercase hexadecimal texts of finished digests: 32 and 40 characters plus the NUL.
void MD5_HexDigest(const MD5Context* context, char out[33]);
void SHA1_HexDigest(const SHA1Context* context, char out[41]);

// ---- base64 -----------------------------------------------------------------------------------
// Bytes the text of `length` bytes encodes to, the terminator excluded.
inline int64_t Base64_EncodedLength(int64_t length) { return (length + 2) / 3 * 4; }
// Writes the base64 text of the bytes and a NUL. When `room` cannot hold both, reports the
// runtime error "base64_encode:: error too small a buffer passed in to base64_encode, ..." and
// writes nothing.
void Base64_Encode(const void* bytes, int32_t length, char* out, int32_t room);
// The byte count the text decodes to, from its length and its last group (unpadded text is
// accepted); negative for the empty text.
int32_t Base64_DecodedLength(const char* text);
// Decodes groups of four until the first '=' or foreign character. Output stops at `room`;
// with `terminate` one byte stays free for a NUL written after the data. Returns the bytes
// written (the NUL excluded).
int32_t Base64_Decode(const char* text, int32_t room, uint8_t* out, bool terminate);
