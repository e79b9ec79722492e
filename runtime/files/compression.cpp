#include "runtime/files/compression.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "runtime/core/memory/memory.h"

uint8_t* Compression_Deflate(const void* data, int32_t length, int32_t* outLength) {
  if (outLength) *outLength = 0;
  if (!data || length < 1) return nullptr;
  // count / 100 + count + 12 was the classic room for one call; compressBound is exact about
  // zlib's worst case, so the larger of the two always suffices.
  uint64_t room = uint64_t(length) / 100 + uint64_t(length) + 12;
  uint64_t bound = compressBound(uLong(length));
  if (bound > room) room = bound;
  auto* out = static_cast<uint8_t*>(MM_ALLOC(room, false));
  if (!out) return nullptr;
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) {
    MM_FREE(out);
    return nullptr;
  }
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  zs.avail_in = uInt(length);
  zs.next_out = out;
  zs.avail_out = uInt(room);
  int rc = deflate(&zs, Z_FINISH);
  uint64_t produced = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    MM_FREE(out);
    return nullptr;
  }
  // Cut the block down to what was produced.
  if (auto* fit = static_cast<uint8_t*>(MM_REALLOC(out, produced))) out = fit;
  if (outLength) *outLength = int32_t(produced);
  return out;
}

namespace {
void SetError(InflateError* error, int code, bool atInit, const char* text) {
  if (!error) return;
  error->code = code;
  error->atInit = atInit;
  snprintf(error->text, sizeof error->text, "%s", text ? text : "");
}
}  // namespace

uint8_t* Compression_Inflate(const void* data, int32_t length, int32_t* outLength, int32_t limit,
                             InflateError* error, int32_t* consumed) {
  if (outLength) *outLength = 0;
  if (consumed) *consumed = 0;
  SetError(error, Z_OK, false, "");
  if (!data || length < 1 || limit < 1) return nullptr;

  z_stream zs;
  memset(&zs, 0, sizeof zs);
  int rc = inflateInit(&zs);
  if (rc != Z_OK) {
    SetError(error, rc, true, zs.msg);
    return nullptr;
  }
  auto end = [&] {
    if (consumed) *consumed = int32_t(zs.total_in);
    inflateEnd(&zs);
  };
  // The first block is sized from the input; later ones double, so a large result costs a few
  // copies, not one per step.
  uint64_t capacity = uint64_t(length) * 2;
  if (capacity < 8192) capacity = 8192;
  if (capacity > uint64_t(limit)) capacity = uint64_t(limit);
  auto* out = static_cast<uint8_t*>(MM_ALLOC(capacity, false));
  if (!out) {
    end();
    SetError(error, Z_MEM_ERROR, false, "out of memory");
    return nullptr;
  }
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  zs.avail_in = uInt(length);
  uint64_t produced = 0;
  for (;;) {
    if (produced == capacity) {
      if (capacity >= uint64_t(limit)) {
        // Full at the limit. The stream may still end without another byte (only its
        // trailer left); anything more would pass the limit.
        uint8_t probe;
        zs.next_out = &probe;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END && zs.avail_out == 1) break;
        end();
        MM_FREE(out);
        char text[96];
        snprintf(text, sizeof text, "output exceeds the limit of %d bytes", limit);
        SetError(error, Z_BUF_ERROR, false, text);
        return nullptr;
      }
      uint64_t grown = capacity * 2;
      if (grown > uint64_t(limit)) grown = uint64_t(limit);
      auto* bigger = static_cast<uint8_t*>(MM_REALLOC(out, grown));
      if (!bigger) {
        end();
        MM_FREE(out);
        SetError(error, Z_MEM_ERROR, false, "out of memory");
        return nullptr;
      }
      out = bigger;
      capacity = grown;
    }
    zs.next_out = out + produced;
    zs.avail_out = uInt(capacity - produced);
    rc = inflate(&zs, Z_NO_FLUSH);
    produced = capacity - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) {
      // Z_BUF_ERROR here means no progress was possible: the input ended inside the stream.
      SetError(error, rc, false, zs.msg);
      end();
      MM_FREE(out);
      return nullptr;
    }
  }
  end();
  if (produced == 0) {
    // An empty stream: nothing to hand back, but not an error.
    MM_FREE(out);
    return nullptr;
  }
  if (outLength) *outLength = int32_t(produced);
  return out;
}
