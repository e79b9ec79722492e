/*
 * Moves the text to a larger malloc block, aborting when it cannot.
 */
#include "runtime/core/text_builder.h"

#include <cstdlib>
#include <cstring>

void TextBuilder::Grow(int extra) {
  if (extra < 0) return;
  int64_t newCapacity = int64_t(capacity ? capacity : extra) * 3 / 2;
  int64_t need = int64_t(length) + extra;
  // Capacity 100, length 90, extra 100: 150 is below the 190 needed, so 285 is allocated.
  if (newCapacity < need) newCapacity = need * 3 / 2;
  if (newCapacity > INT32_MAX) abort();  // a text beyond 2 GiB is not representable here
  char* buffer = static_cast<char*>(malloc(size_t(newCapacity)));
  if (!buffer) abort();
  if (data && capacity > 0) memcpy(buffer, data, size_t(capacity));
  free(data);
  data = buffer;
  capacity = int(newCapacity);
}
