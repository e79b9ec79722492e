// Secure map records: the machine tag, the record of a map and the map of a record.
#include "runtime/ds/secure_map.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system/system.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/json/json.h"
#include "runtime/files/digest.h"

namespace {

// The two masks of the position's byte (even and odd positions).
constexpr int kEvenMask = 0x5A;
constexpr int kOddMask = 0x3C;
constexpr char kEmptyIdTag[] =
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000";
static_assert(sizeof kEmptyIdTag == kSecureMapTagLength + 1, "the tag is 80 characters");

void Sha1Of(const std::string& text, SHA1Context* context) {
  SHA1_Init(context);
  SHA1_Update(context, text.c_str(), uint32_t(text.size() + 1));  // with its zero byte
  SHA1_Final(context);
}

}  // namespace

std::string SecureMap_TagFor(const char* machineId) {
  const std::string id = machineId ? machineId : "";
  const int n = int(id.size());
  if (n == 0) return kEmptyIdTag;
  // A position chosen by the identifier itself, and the byte found there masked.
  int p = int(static_cast<signed char>(id[size_t(2 % n)])) % n;
  if (p < 0) p += n;
  const int d = int(static_cast<signed char>(id[size_t(p)])) ^ (p % 2 == 0 ? kEvenMask : kOddMask);
  char digits[16];
  snprintf(digits, sizeof digits, "%03d", d);
  const std::string D = digits;
  const std::string T = id.substr(0, size_t(p)) + D + id.substr(size_t(p));
  SHA1Context h1, h2;
  Sha1Of(T, &h1);
  Sha1Of(D, &h2);
  std::string tag;
  char word[9];
  for (int i = 0; i < 5; ++i) {
    snprintf(word, sizeof word, "%08x", h1.state[i]);
    tag += word;
    snprintf(word, sizeof word, "%08x", h2.state[i]);
    tag += word;
  }
  return tag;
}

std::string SecureMap_MachineTag() {
  char id[256] = "";
  if (!plat::System_MachineId(id, sizeof id)) id[0] = 0;
  return SecureMap_TagFor(id);
}

bool SecureMap_CheckTag(const char* text, int32_t length) {
  if (!text || length < kSecureMapTagLength) return false;
  return std::memcmp(text, SecureMap_MachineTag().data(), kSecureMapTagLength) == 0;
}

std::string SecureMap_Record(int32_t index) {
  char* json = nullptr;
  bool exists = false;
  {
    DsLockScope ds;
    exists = DS_Find(DS_KIND_MAP, index) != nullptr;
    DSMap_ToJsonText(index, &json);
  }
  if (exists && !json) return std::string();  // no memory for the map's text
  const char* text = json ? json : "{ }";
  const int32_t length = int32_t(strlen(text)) + 1;  // the zero byte is encoded too
  // The encoding and the record are standard containers: charged first.
  const size_t encodedLength = size_t(Base64_EncodedLength(length)) + 1;
  if (!MemoryManager_ChargeMeter(2 * uint64_t(encodedLength) + kSecureMapTagLength)) {
    MM_FREE(json);
    return std::string();
  }
  std::vector<char> encoded(encodedLength);
  Base64_Encode(text, length, encoded.data(), int32_t(encoded.size()));
  MM_FREE(json);
  return SecureMap_MachineTag() + encoded.data();
}

int32_t SecureMap_FromRecord(const uint8_t* record, int32_t length, bool* tagMatches) {
  *tagMatches = SecureMap_CheckTag(reinterpret_cast<const char*>(record), length);
  if (!*tagMatches) return -1;
  // The payload as text (decoding stops at the first '=' or foreign character), decoded into a
  // block that always ends in a zero byte; both are standard containers, charged first.
  const size_t payloadLength = size_t(length - kSecureMapTagLength);
  if (!MemoryManager_ChargeMeter(uint64_t(payloadLength) * 7 / 4 + 8)) return -1;
  const std::string payload(reinterpret_cast<const char*>(record) + kSecureMapTagLength,
                            size_t(length - kSecureMapTagLength));
  std::vector<uint8_t> decoded(payload.size() * 3 / 4 + 4, 0);
  Base64_Decode(payload.c_str(), int32_t(decoded.size()), decoded.data(), true);
  return DSMap_FromJsonText(reinterpret_cast<const char*>(decoded.data()), -1);
}
