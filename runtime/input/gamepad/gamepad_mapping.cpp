#include "runtime/input/gamepad/gamepad_mapping.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/input/input.h"
#include "runtime/core/console.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/files/save_area.h"
#include "runtime/input/gamepad/gamepad.h"

const char* const kGamepadSlotKeys[GP_SLOT_COUNT] = {
    "a",          "b",         "x",        "y",       "leftshoulder", "rightshoulder",
    "lefttrigger", "righttrigger", "guide", "start",   "leftstick",    "rightstick",
    "dpup",       "dpdown",    "dpleft",   "dpright", "leftx",        "+leftx",
    "-leftx",     "lefty",     "+lefty",   "-lefty",  "rightx",       "+rightx",
    "-rightx",    "righty",    "+righty",  "-righty", "back",
};

namespace {

GamepadMapping* g_first = nullptr;

bool EqualNoCase(std::string_view a, const char* b) {
  return a.size() == strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// A non-negative decimal number at the start of `s`; false when there is none (no digits, a
// sign, or more than fits in 31 bits). `used` receives the characters read.
bool ReadIndex(std::string_view s, int32_t* out, size_t* used) {
  size_t i = 0;
  int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i] - '0');
    if (v > INT32_MAX) return false;
    ++i;
  }
  if (i == 0) return false;
  *out = int32_t(v);
  *used = i;
  return true;
}

// One value ("a3", "-a1", "+a2~", "b4", "h0.4") into `b`; false (the control stays unbound)
// when it does not parse. A raw index must be a plain number: a negative index ("b-1") would
// address memory before the raw arrays, so it binds nothing.
bool ParseValue(std::string_view value, GamepadBinding* b) {
  GamepadBinding r;
  size_t p = 0;
  if (value[0] == '-') r.flags = GP_BIND_NEGATIVE, p = 1;
  else if (value[0] == '+') r.flags = GP_BIND_POSITIVE, p = 1;
  if (p >= value.size()) return false;
  const char kind = value[p++];
  std::string_view rest = value.substr(p);
  size_t used = 0;
  switch (kind) {
    case 'a':
      if (!ReadIndex(rest, &r.index, &used)) return false;
      r.kind = GP_BIND_AXIS;
      if (used < rest.size() && rest[used] == '~') r.flags |= GP_BIND_INVERTED;
      break;
    case 'b':
      if (!ReadIndex(rest, &r.index, &used)) return false;
      r.kind = GP_BIND_BUTTON;
      break;
    case 'h': {
      // hat '.' mask: the mask follows the dot wherever the hat number ends.
      if (!ReadIndex(rest, &r.index, &used)) return false;
      if (used >= rest.size() || rest[used] != '.') return false;
      size_t maskUsed = 0;
      if (!ReadIndex(rest.substr(used + 1), &r.hatMask, &maskUsed)) return false;
      r.kind = GP_BIND_HAT;
      break;
    }
    default:
      return false;
  }
  *b = r;
  return true;
}

int32_t PlatformOf(std::string_view v) {
  if (EqualNoCase(v, "windows")) return GP_PLATFORM_WINDOWS;
  if (EqualNoCase(v, "mac os x")) return GP_PLATFORM_MACOS;
  if (EqualNoCase(v, "linux")) return GP_PLATFORM_LINUX;
  if (EqualNoCase(v, "android")) return GP_PLATFORM_ANDROID;
  return GP_PLATFORM_WINDOWS;
}

const char* PlatformName(int32_t p) {
  switch (p) {
    case GP_PLATFORM_MACOS: return "Mac OS X";
    case GP_PLATFORM_ANDROID: return "android";
    case GP_PLATFORM_LINUX: return "linux";
    default: return "Windows";
  }
}

GamepadMapping* ParseLine(std::string_view line) {
  const size_t c1 = line.find(',');
  if (c1 == std::string_view::npos) return nullptr;
  const size_t c2 = line.find(',', c1 + 1);
  if (c2 == std::string_view::npos) return nullptr;
  auto* m = new GamepadMapping;
  if (!m) return nullptr;
  m->guid.assign(line.substr(0, c1));
  m->name.assign(line.substr(c1 + 1, c2 - c1 - 1));
  size_t pos = c2 + 1;
  while (pos < line.size()) {
    size_t end = line.find(',', pos);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view item = line.substr(pos, end - pos);
    pos = end + 1;
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) break;
    const std::string_view key = item.substr(0, colon), value = item.substr(colon + 1);
    if (EqualNoCase(key, "platform")) {
      m->platform = PlatformOf(value);
      continue;
    }
    if (value.empty()) continue;
    int32_t slot = -1;
    for (int32_t s = 0; s < GP_SLOT_COUNT; ++s)
      if (EqualNoCase(key, kGamepadSlotKeys[s])) slot = s;
    if (slot < 0) continue;
    if (!ParseValue(value, &m->bindings[slot])) {
      m->bindings[slot] = GamepadBinding{};
      DebugConsole().Output("Unable to parse gamepad mapping value - %.*s\n", int(value.size()),
                            value.data());
    }
  }
  return m;
}

// The 16 bytes of a GUID text of 32 hex digits; false for any other text.
bool GuidBytes(const std::string& text, uint8_t out[16]) {
  if (text.size() != 32) return false;
  for (int i = 0; i < 32; ++i) {
    const char c = text[size_t(i)];
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return false;
    if (i % 2 == 0) out[i / 2] = uint8_t(v << 4);
    else out[i / 2] = uint8_t(out[i / 2] | v);
  }
  return true;
}

bool Bound(const GamepadBinding& b) { return b.kind != GP_BIND_NONE; }

}  // namespace

GamepadMapping* GamepadMapping_Parse(const char* text) {
  if (!text) return nullptr;
  std::string_view line(text);
  // One mapping is one line.
  const size_t eol = line.find_first_of("\r\n");
  if (eol != std::string_view::npos) line = line.substr(0, eol);
  return ParseLine(line);
}

int32_t GamepadDB_ParseText(const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  const std::string_view all(text, size_t(length));
  int32_t added = 0;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(pos, end - pos);
    pos = all.find_first_not_of("\r\n", end);
    if (pos == std::string_view::npos) pos = all.size();
    if (line.empty() || line[0] == '#') continue;
    GamepadMapping* m = ParseLine(line);
    if (!m) {
      DebugConsole().Output("Unable to parse mapping string - %.*s\n", int(line.size()), line.data());
      continue;
    }
    GamepadDB_AddFront(m);
    ++added;
  }
  return added;
}

namespace {
// A record a failed bounded run added goes: unlinked and deleted, unless a pad was bound to it
// meanwhile (nothing of the game's names a record but a pad). One gone already is passed over.
void DropAddedMapping(int64_t what) {
  const auto* added = reinterpret_cast<const GamepadMapping*>(intptr_t(what));
  for (int32_t slot = 0; slot < Gamepad_Count(); ++slot)
    if (const CGamepad* pad = Gamepad_Get(slot); pad && pad->Mapping() == added) return;
  for (GamepadMapping** link = &g_first; *link; link = &(*link)->next)
    if (*link == added) {
      GamepadMapping* gone = *link;
      *link = gone->next;
      delete gone;
      return;
    }
}

}  // namespace

void GamepadDB_AddFront(GamepadMapping* mapping) {
  mapping->ownedByDatabase = true;
  mapping->next = g_first;
  g_first = mapping;
  // A failed bounded run (a debugger's watch) takes back what it added: watches that fail again
  // and again do not lengthen the database, which every device's look-up walks.
  Metered_NoteCreated(DropAddedMapping, int64_t(reinterpret_cast<intptr_t>(mapping)));
}

void GamepadDB_ReportTables(MeteredTables& tables) {
  size_t records = 0;
  for (const GamepadMapping* m = g_first; m; m = m->next) ++records;
  tables.Table("gamepad mappings", records);
}

int32_t GamepadDB_AddFromFile(const char* name) {
  if (!name || !*name) return 0;
  int32_t size = 0;
  uint8_t* bytes = nullptr;
  // Without a save folder (before the game's name sets one) there is no save area to look in.
  if (*LoadSave_GetSaveDirectory() && LoadSave_SaveFileExists(name)) bytes = LoadSave_ReadSaveFile(name, &size, 0);
  else if (LoadSave_FileExists(name)) bytes = LoadSave_ReadBundleFile(name, &size);
  if (!bytes) return 0;
  const int32_t added = GamepadDB_ParseText(reinterpret_cast<const char*>(bytes), size);
  MM_FREE(bytes);
  return added;
}

GamepadMapping* GamepadDB_Find(const uint8_t guid[16]) {
  uint8_t key[16];
  memcpy(key, guid, 16);
  plat::NormaliseJoystickGuid(key);
  const std::string text = Gamepad_GuidText(key);
  for (GamepadMapping* m = g_first; m; m = m->next) {
    if (m->platform != kGamepadRunningPlatform) continue;
    // Files written by other tools keep the version and driver bytes in their GUIDs: a record
    // is compared in the same normalised form as the device.
    uint8_t bytes[16];
    const bool hex = GuidBytes(m->guid, bytes);
    if (hex) plat::NormaliseJoystickGuid(bytes);
    if (hex ? memcmp(bytes, key, 16) == 0 : EqualNoCase(text, m->guid.c_str())) return m;
  }
  return nullptr;
}

GamepadMapping* GamepadDB_First() { return g_first; }

void GamepadDB_Clear() {
  while (g_first) {
    GamepadMapping* next = g_first->next;
    delete g_first;
    g_first = next;
  }
}

void GamepadDB_LoadAtStartup() {
  const char* stored = GamepadDB_StoredText();
  GamepadDB_ParseText(stored, int32_t(strlen(stored)));
  GamepadDB_AddFromFile("gamecontrollerdb.txt");
  if (const char* env = getenv("SDL_GAMECONTROLLERCONFIG")) {
    if (GamepadMapping* m = GamepadMapping_Parse(env)) GamepadDB_AddFront(m);
    else DebugConsole().Output("Unable to parse mapping string - %s\n", env);
  }
}

std::string GamepadMapping_ToText(const GamepadMapping* m) {
  std::string t = m->guid + "," + m->name + ",platform:" + PlatformName(m->platform) + ",";
  for (int32_t s = 0; s < GP_SLOT_COUNT; ++s) {
    const GamepadBinding& b = m->bindings[s];
    if (!Bound(b)) continue;
    t += kGamepadSlotKeys[s];
    t += ':';
    switch (b.kind) {
      case GP_BIND_AXIS: t.append("a").append(std::to_string(b.index)); break;
      case GP_BIND_BUTTON: t.append("b").append(std::to_string(b.index)); break;
      default: t.append("h").append(std::to_string(b.index)).append(".").append(std::to_string(b.hatMask)); break;
    }
    t += ',';
  }
  return t;
}

float GamepadMapping_Value(const GamepadMapping* m, int32_t slot, const float* axes,
                           int32_t axisCount, const float* buttons, int32_t buttonCount,
                           const int32_t* hats, int32_t hatCount) {
  if (!m || slot < 0 || slot >= GP_SLOT_COUNT) return 0.0f;
  const bool fullAxis =
      slot == GP_SLOT_LEFTX || slot == GP_SLOT_LEFTY || slot == GP_SLOT_RIGHTX || slot == GP_SLOT_RIGHTY;
  // Candidates: positive half, negative half, then the full axis; or the slot alone.
  const int32_t candidates[3] = {fullAxis ? slot + 1 : slot, slot + 2, slot};
  const int32_t n = fullAxis ? 3 : 1;
  for (int32_t c = 0; c < n; ++c) {
    const int32_t s = candidates[c];
    const GamepadBinding& b = m->bindings[s];
    if (!Bound(b)) continue;
    const bool negativeHalf = fullAxis && s == slot + 2;
    const float low = fullAxis && (s == slot || negativeHalf) ? -1.0f : 0.0f;
    const float high = negativeHalf ? 0.0f : 1.0f;
    // How far the bound control is pushed (0..1), or a full raw axis spread over the range.
    float pushed = 0.0f;
    switch (b.kind) {
      case GP_BIND_AXIS: {
        // A control the device does not have reads as at rest (0), whatever the range.
        if (b.index >= axisCount) return 0.0f;
        const float v = axes[b.index];
        if (b.flags & GP_BIND_POSITIVE) {
          if (!(v >= 0.0f)) continue;
          pushed = v;
        } else if (b.flags & GP_BIND_NEGATIVE) {
          if (!(v <= 0.0f)) continue;
          pushed = -v;
        } else {
          return low + (high - low) * ((v + 1.0f) / 2.0f);
        }
        break;
      }
      case GP_BIND_BUTTON:
        if (b.index >= buttonCount) return 0.0f;
        pushed = buttons[b.index];
        break;
      case GP_BIND_HAT:
        if (b.index >= hatCount) return 0.0f;
        pushed = (hats[b.index] & b.hatMask) ? 1.0f : 0.0f;
        break;
      default:
        DebugConsole().Output("Unhandled pEntry->type (%d) in getMappedPadValueForMappingInput()\n", b.kind);
        continue;
    }
    // A negative stick half goes from 0 at rest to -1 pushed; the rest from low to high.
    return negativeHalf ? -pushed : low + (high - low) * pushed;
  }
  return 0.0f;
}

void GamepadMapping_UsedAxes(const GamepadMapping* m, bool* used, int32_t count) {
  for (const GamepadBinding& b : m->bindings)
    if (b.kind == GP_BIND_AXIS && b.index >= 0 && b.index < count) used[b.index] = true;
}

void GamepadMapping_UsedButtons(const GamepadMapping* m, bool* used, int32_t count) {
  for (const GamepadBinding& b : m->bindings)
    if (b.kind == GP_BIND_BUTTON && b.index >= 0 && b.index < count) used[b.index] = true;
}

std::string Gamepad_GuidText(const uint8_t guid[16]) {
  static const char kHex[] = "0123456789abcdef";
  std::string t(32, '0');
  for (int i = 0; i < 16; ++i) {
    t[size_t(2 * i)] = kHex[guid[i] >> 4];
    t[size_t(2 * i + 1)] = kHex[guid[i] & 15];
  }
  return t;
}
