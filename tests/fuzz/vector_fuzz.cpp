// Fuzz entry for vector sprite data: the first four bytes are the sprite's origin (two 16-bit
// words), the rest is read as a vector sprite; what loads has its gradients sampled and its
// frames walked. Nothing may crash, leak, overflow or read outside the input.
#include <cstdint>
#include <cstring>

#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/vector/vector_sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  int16_t origin[2];
  memcpy(origin, data, 4);
  auto* sprite = new CSprite();
  if (sprite->LoadVector(data + 4, uint32_t(size - 4), origin[0], origin[1]) && sprite->vector) {
    uint32_t sum = 0;
    for (const VectorItem& item : sprite->vector->items)
      for (const VectorSubshape& s : item.subshapes)
        for (const auto& f : s.fills)
          for (int32_t p = -2; p < 260; p += 7) sum += Vector_GradientColour(f.get(), p);
    for (const VectorFrame& f : sprite->vector->frames) sum += uint32_t(f.objects.size());
    (void)sum;
  }
  delete sprite;
  // The texture table's pages go with the last texture (the table itself is a static, freed
  // before the leak check at exit would find the pages through it).
  Texture_ClearTableIfUnused();
  return 0;
}
