// Fuzz entry for saved state read back: the first byte picks the reader, the rest is its input.
// 0: a secure map record carrying this machine's tag before the bytes (so that the payload is
// decoded and parsed), 1: the bytes as a whole record (a foreign or short tag), 2: the bytes as
// the camera table of a saved game, loaded twice (the second load replaces what the first
// placed). Nothing may crash, leak, read outside the input or take time or memory beyond what
// the input holds.
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/code/error.h"
#include "runtime/core/objects/gc.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/secure_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/world/cameras/camera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t* payload = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 3) {
    case 0:
    case 1: {
      std::string record = data[0] % 3 == 0 ? SecureMap_MachineTag() : std::string();
      record.append(reinterpret_cast<const char*>(payload), length);
      bool tagMatches = false;
      const int32_t map = SecureMap_FromRecord(reinterpret_cast<const uint8_t*>(record.data()),
                                               int32_t(record.size()), &tagMatches);
      if (map >= 0) DSMap_DestroyByIndex(map);
      break;
    }
    default: {
      auto* copy = static_cast<uint8_t*>(MM_ALLOC(length ? length : 1, false));
      if (length) memcpy(copy, payload, length);
      IBuffer b;
      b.InitOver(copy, int32_t(length), eBuffer_Fixed, 1, true);
      b.RaiseUsedSize(int64_t(length));
      for (int pass = 0; pass < 2; ++pass) {
        b.Seek(0, 0);
        CCameraManager::Load(&b);
      }
      CCameraManager::FreeAll();
      break;
    }
  }
  GC_Collect();
  return 0;
}
