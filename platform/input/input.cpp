#include "platform/input/input.h"

namespace plat {

void NormaliseJoystickGuid(uint8_t guid[16]) {
  // A GUID that carries vendor and product has zero words at bytes 6-7 and 10-11; one made from
  // the device's name has name bytes there.
  if (guid[6] | guid[7] | guid[10] | guid[11]) return;
  const bool vendorProduct = (guid[4] | guid[5] | guid[8] | guid[9]) != 0;
  if (!vendorProduct) return;
  guid[2] = guid[3] = 0;  // the name checksum
  for (int i = 12; i < 16; ++i) guid[i] = 0;  // version, driver signature and data
}

}  // namespace plat
