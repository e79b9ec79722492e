/*
 * Packs the state of the local devices into a bit string and unpacks every player's string into a
 * struct of labelled values. The sorted definition fixes the order and width of the entries, and
 * sampling and reading walk it in the same way, so it must not change while strings made with it
 * are in use. All state sits in g_in. The definition comes first, since it sets the byte size,
 * then Rollback_SetPlayerCount sizes the buffers; after that each frame samples, fetches, rolls
 * and reads. Mock entries bypass the strings and read the devices directly.
 */
#include "runtime/rollback/inputs.h"

#include <algorithm>
#include <map>

#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/rollback/rollback_report.h"
#include "runtime/core/variable_ids.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/input/io_state.h"
#include "runtime/world/cameras/view_mapping.h"

namespace {

// size is the bytes of one player's string. current and previous hold one string per player, while
// all and fetch hold the players' strings end to end, so they are size * players bytes long.
struct InputState {
  std::vector<RollbackInputEntry> definition;
  int32_t size = 0;
  std::map<int32_t, std::vector<RollbackInputEntry>> mock;
  std::vector<uint8_t> local;
  std::vector<std::vector<uint8_t>> current, previous;
  std::vector<uint8_t> all, fetch;
  int32_t players = 0;
};
InputState g_in;

bool IsMouseButton(int32_t c) { return c >= 1 && c <= 5; }
bool IsTrigger(int32_t c) { return c == 32775 || c == 32776; }
bool IsAxis(int32_t c) { return c >= 32785 && c <= 32788; }
bool IsPadButton(int32_t c) { return (c >= 32769 && c <= 32774) || (c >= 32777 && c <= 32784); }
bool IsRoomCoord(int32_t c) { return c == 40960 || c == 40961; }
bool IsWindowCoord(int32_t c) { return c == 40962 || c == 40963; }

// Only gamepad 0 is read. Null when it is absent or not connected, so callers treat both cases
// alike.
const CGamepad* Pad() {
  const CGamepad* p = Gamepad_Get(0);
  return p && p->Connected() ? p : nullptr;
}

// The range check keeps codes that are not keys away from IO_KeyDown.
bool KeyHeld(int32_t code) { return code >= 0 && code <= 255 && IO_KeyDown(code); }

// The device value of one entry as the bit string stores it.
uint32_t DeviceValue(int32_t code) {
  if (IsMouseButton(code)) return IO_MouseButtonDown(code, 0) ? 1 : 0;
  if (IsPadButton(code)) {
    const CGamepad* p = Pad();
    return p && p->ButtonCheck(Gamepad_MapButtonCode(0, code)) ? 1 : 0;
  }
  if (IsTrigger(code)) {
    const CGamepad* p = Pad();
    // Scales the trigger to whole steps of 1/250, so 0.5 is stored as 125 and a full press as 250,
    // which fits in 8 bits. Rollback_GetInput divides by 250 again.
    return p ? uint32_t(p->GetButtonValue(Gamepad_MapButtonCode(0, code)) * 250.0f) : 0;
  }
  if (IsAxis(code)) {
    const CGamepad* p = Pad();
    // Moves -1..1 to 0..500, which fits in 9 bits: the centre is stored as 250 and 0.5 as 375.
    // Reading back, 375 / 500 * 2 - 1 gives 0.5.
    return p ? uint32_t((p->GetAxisValue(Gamepad_MapAxisCode(0, code)) + 1.0f) * 500.0f * 0.5f) : 0;
  }
  if (IsRoomCoord(code)) {
    float rx = 0, ry = 0;
    if (code == 40960) Window_ToRoomCoords(IO_WindowMouseX(), 0, &rx, &ry);
    else Window_ToRoomCoords(0, IO_WindowMouseY(), &rx, &ry);
    // Drops the fraction and keeps the sign in the 32-bit pattern, so -12.7 is stored as -12 and
    // is read back through int32_t.
    return uint32_t(int32_t(code == 40960 ? rx : ry));
  }
  if (code == 40962) return uint32_t(IO_WindowMouseX());
  if (code == 40963) return uint32_t(IO_WindowMouseY());
  if (code == 40964) return IO_MouseWheelUp(0) ? 1 : 0;
  if (code == 40965) return IO_MouseWheelDown(0) ? 1 : 0;
  return KeyHeld(code) ? 1 : 0;
}

// Writes both ones and zeros, so the target need not be cleared. Width 3 at bit 6 with value 5
// (101) sets bit 6 of byte 0, clears bit 7 and sets bit 0 of byte 1. The caller makes sure the
// range fits the buffer.
void WriteBits(uint8_t* bytes, int32_t at, int32_t width, uint32_t value) {
  for (int32_t i = 0; i < width; ++i) {
    const int32_t k = at + i;
    const bool bit = (value >> (width - 1 - i)) & 1u;
    if (bit) bytes[k / 8] |= uint8_t(1u << (k % 8));
    else bytes[k / 8] &= uint8_t(~(1u << (k % 8)));
  }
}

// The inverse of WriteBits: it takes the bits in the same order and shifts each in from the right,
// so the first one read ends up highest.
uint32_t ReadBits(const uint8_t* bytes, int32_t at, int32_t width) {
  uint32_t v = 0;
  for (int32_t i = 0; i < width; ++i) {
    const int32_t k = at + i;
    v = (v << 1) | ((bytes[k / 8] >> (k % 8)) & 1u);
  }
  return v;
}

// Contents survive when the size is unchanged; otherwise the whole buffer becomes zero, since old
// bits would not fit a new layout.
void Resize(std::vector<uint8_t>& v, size_t n) {
  if (v.size() != n) v.assign(n, 0);
}

// Several codes may share one label, for instance two keys for "left". With firstNonzeroWins, a
// later code that reads zero can't erase an earlier one that is held. Values are rounded to float
// precision.
void SetMember(TdObjectBase* s, const std::string& name, double v, bool firstNonzeroWins) {
  if (firstNonzeroWins) {
    if (RValue* old = s->FindOwnMemberByName(name.c_str()); old && old->AsReal() != 0) return;
  }
  s->SetMemberReal(name.c_str(), double(float(v)), MEMBER_ATTR_ALL);
}

}  // namespace

int32_t Rollback_InputWidth(int32_t code) {
  if (IsTrigger(code)) return 8;
  if (IsAxis(code)) return 9;
  if (IsRoomCoord(code)) return 32;
  if (IsWindowCoord(code)) return 14;
  return 1;
}

void Rollback_DefineInput(TdObjectBase* definition) {
  if (!definition || !definition->Members()) {
    Rollback_Report("Empty input definition.");
    return;
  }
  // An empty definition returns above and keeps the old one; past this point the old one is
  // replaced, even if each new entry turns out to be invalid.
  g_in.definition.clear();
  int32_t bits = 0;
  const MemberMap* map = definition->Members();
  for (int32_t i = 0; i < map->capacity; ++i) {
    const MemberMapEntry& e = map->entries[i];
    // The map is walked by capacity, so unused places have to be skipped.
    if (e.hash == 0 || !e.slot) continue;
    const char* label = Variable_GetName(e.key);
    std::vector<int32_t> codes;
    const RValue& v = *e.slot;
    bool ok = true;
    if (v.Kind() == VALUE_REAL) {
      codes.push_back(int32_t(v.val));
    } else if (v.Kind() == VALUE_ARRAY && v.pArray) {
      for (int32_t k = 0; k < v.pArray->length && ok; ++k) {
        if (v.pArray->items[k].Kind() != VALUE_REAL) ok = false;
        else codes.push_back(int32_t(v.pArray->items[k].val));
      }
    } else {
      ok = false;
    }
    if (!ok) {
      Rollback_Report("Input definition with label %s is not a real value or array of reals.", label);
      continue;
    }
    for (int32_t code : codes) {
      // A code may occur once in the whole definition, across all labels. A repeat is reported and
      // left out, and adds no bits.
      if (std::any_of(g_in.definition.begin(), g_in.definition.end(),
                      [&](const RollbackInputEntry& x) { return x.code == code; })) {
        Rollback_Report("Input definition contains constant %d twice which is not allowed.", code);
        continue;
      }
      bits += Rollback_InputWidth(code);
      DebugConsole().Output("Pushing '%s' with keycode '%d' to input definition, size %d bits.\n", label, code, bits);
      g_in.definition.push_back({label, code});
    }
  }
  // The map's order is not one to rely on, so sorting by code gives the same bit layout to each
  // run and machine with the same definition.
  std::stable_sort(g_in.definition.begin(), g_in.definition.end(),
                   [](const RollbackInputEntry& a, const RollbackInputEntry& b) { return a.code < b.code; });
  // Rounds up to whole bytes: 12 one-bit keys give (12 + 7) / 8 = 2.
  g_in.size = (bits + 7) / 8;
}

void Rollback_DefineMockInput(int32_t player, TdObjectBase* definition) {
  if (!definition || !definition->Members()) {
    Rollback_Report("Empty mock input definition for player_id %d.", player);
    return;
  }
  std::vector<RollbackInputEntry> list;
  const MemberMap* map = definition->Members();
  for (int32_t i = 0; i < map->capacity; ++i) {
    const MemberMapEntry& e = map->entries[i];
    if (e.hash == 0 || !e.slot) continue;
    if (e.slot->Kind() != VALUE_REAL) Rollback_Report("Mock definition contains non-real value.");
    const int32_t code = int32_t(e.slot->AsReal());
    const char* label = Variable_GetName(e.key);
    DebugConsole().Output("Pushing '%s' with keycode '%d' to mock input definition for player_id %d.\n", label, code,
                          player);
    list.push_back({label, code});
  }
  // Replaces the player's earlier mock list. It is left unsorted because mock entries are never
  // packed into a bit string.
  g_in.mock[player] = std::move(list);
}

void Rollback_DefaultInputDefinition() {
  if (!g_in.definition.empty()) return;
  const RollbackInputEntry keys[] = {{"w", 87},     {"a", 65},    {"s", 83},    {"d", 68},
                                     {"z", 90},     {"x", 88},    {"c", 67},    {"space", 32},
                                     {"up", 38},    {"left", 37}, {"down", 40}, {"right", 39}};
  g_in.definition.assign(std::begin(keys), std::end(keys));
  std::stable_sort(g_in.definition.begin(), g_in.definition.end(),
                   [](const RollbackInputEntry& a, const RollbackInputEntry& b) { return a.code < b.code; });
  // Twelve keys of one bit each fill 12 of these 16 bits.
  g_in.size = 2;
}

const std::vector<RollbackInputEntry>& Rollback_InputDefinition() { return g_in.definition; }
int32_t Rollback_InputSize() { return g_in.size; }
int32_t Rollback_InputPlayerCount() { return g_in.players; }
std::vector<uint8_t>& Rollback_AllInputs() { return g_in.all; }
std::vector<uint8_t>& Rollback_FetchBuffer() { return g_in.fetch; }

// Uses the current input size, so it must be called after the inputs are defined and again if they
// change. With 2 bytes and 4 players, all and fetch get 8 bytes each. A negative count is taken as
// zero.
void Rollback_SetPlayerCount(int32_t n) {
  g_in.players = n < 0 ? 0 : n;
  const size_t size = size_t(g_in.size);
  g_in.current.resize(size_t(g_in.players));
  g_in.previous.resize(size_t(g_in.players));
  for (auto& v : g_in.current) Resize(v, size);
  for (auto& v : g_in.previous) Resize(v, size);
  Resize(g_in.all, size * size_t(g_in.players));
  Resize(g_in.fetch, size * size_t(g_in.players));
  Resize(g_in.local, size);
}

// The result points into g_in.local and is overwritten by the next call.
const uint8_t* Rollback_SampleInput() {
  Resize(g_in.local, size_t(g_in.size));
  std::fill(g_in.local.begin(), g_in.local.end(), 0);
  int32_t at = 0;
  for (const RollbackInputEntry& e : g_in.definition) {
    const int32_t w = Rollback_InputWidth(e.code);
    // Stops before an entry that would run past the buffer; Rollback_GetInput has the same check,
    // so both sides drop the same entries.
    if (at + w > g_in.size * 8) break;
    WriteBits(g_in.local.data(), at, w, DeviceValue(e.code));
    at += w;
  }
  return g_in.local.data();
}

void Rollback_RollInputs() {
  const size_t size = size_t(g_in.size);
  for (int32_t i = 0; i < g_in.players; ++i) {
    const size_t at = size_t(i) * size;
    if (at + size > g_in.all.size() || at + size > g_in.fetch.size()) break;
    // The previous input is taken from all and not from current, so bytes placed there through
    // Rollback_AllInputs count as the last frame's input. all must be overwritten only after the
    // loop.
    std::copy_n(g_in.all.begin() + ptrdiff_t(at), size, g_in.previous[size_t(i)].begin());
    std::copy_n(g_in.fetch.begin() + ptrdiff_t(at), size, g_in.current[size_t(i)].begin());
  }
  g_in.all = g_in.fetch;
}

void Rollback_GetInput(int32_t player, bool includeMock, RValue* out) {
  // Created before the range check, so out holds an empty struct even for a bad player id.
  TdObjectBase* s = Struct_CreateValue(out);
  if (player < 0 || player >= g_in.players) {
    Rollback_Report("Input player_id %d is out of range.", player);
    return;
  }
  const uint8_t* cur = g_in.current[size_t(player)].data();
  const uint8_t* prev = g_in.previous[size_t(player)].data();
  int32_t at = 0;
  for (const RollbackInputEntry& e : g_in.definition) {
    const int32_t w = Rollback_InputWidth(e.code);
    if (at + w > g_in.size * 8) break;
    const uint32_t n = ReadBits(cur, at, w);
    if (IsRoomCoord(e.code) || IsWindowCoord(e.code)) {
      SetMember(s, e.label, double(IsRoomCoord(e.code) ? double(int32_t(n)) : double(n)), true);
    } else if (IsTrigger(e.code)) {
      SetMember(s, e.label, double(n) / 250.0, true);
    } else if (IsAxis(e.code)) {
      SetMember(s, e.label, double(n) / 500.0 * 2.0 - 1.0, true);
    } else {
      // One-bit entries compare with the last frame at the same position. With n = 1 and p = 0 the
      // label is pressed, with n = 0 and p = 1 it is released, and while held both are 0.
      const uint32_t p = ReadBits(prev, at, 1);
      SetMember(s, e.label, n, true);
      SetMember(s, e.label + "_pressed", (n && !p) ? 1 : 0, true);
      SetMember(s, e.label + "_released", (p && !n) ? 1 : 0, true);
    }
    at += w;
  }
  // Mock values come from the live devices and overwrite decoded members of the same label, even
  // with zero.
  if (!includeMock) return;
  auto it = g_in.mock.find(player);
  if (it == g_in.mock.end()) return;
  for (const RollbackInputEntry& e : it->second) {
    const char* l = e.label.c_str();
    const std::string pressed = e.label + "_pressed", released = e.label + "_released";
    if (IsMouseButton(e.code)) {
      s->SetMemberBool(l, IO_MouseButtonDown(e.code, 0), MEMBER_ATTR_ALL);
      s->SetMemberBool(pressed.c_str(), IO_MouseButtonPressed(e.code, 0), MEMBER_ATTR_ALL);
      s->SetMemberBool(released.c_str(), IO_MouseButtonReleased(e.code, 0), MEMBER_ATTR_ALL);
    } else if (IsPadButton(e.code)) {
      // Without a gamepad the button members keep whatever was decoded above, whereas triggers and
      // axes below are set to 0.
      if (const CGamepad* p = Pad()) {
        const int32_t c = Gamepad_MapButtonCode(0, e.code);
        s->SetMemberBool(l, p->ButtonCheck(c), MEMBER_ATTR_ALL);
        s->SetMemberBool(pressed.c_str(), p->ButtonPressed(c), MEMBER_ATTR_ALL);
        s->SetMemberBool(released.c_str(), p->ButtonReleased(c), MEMBER_ATTR_ALL);
      }
    } else if (IsTrigger(e.code)) {
      const CGamepad* p = Pad();
      s->SetMemberReal(l, p ? p->GetButtonValue(Gamepad_MapButtonCode(0, e.code)) : 0, MEMBER_ATTR_ALL);
    } else if (IsAxis(e.code)) {
      const CGamepad* p = Pad();
      s->SetMemberReal(l, p ? p->GetAxisValue(Gamepad_MapAxisCode(0, e.code)) : 0, MEMBER_ATTR_ALL);
    } else if (IsRoomCoord(e.code)) {
      float rx = 0, ry = 0;
      Window_ToRoomCoords(IO_WindowMouseX(), IO_WindowMouseY(), &rx, &ry);
      s->SetMemberReal(l, e.code == 40960 ? rx : ry, MEMBER_ATTR_ALL);
    } else if (IsWindowCoord(e.code)) {
      s->SetMemberReal(l, e.code == 40962 ? IO_WindowMouseX() : IO_WindowMouseY(), MEMBER_ATTR_ALL);
    } else {
      s->SetMemberBool(l, KeyHeld(e.code), MEMBER_ATTR_ALL);
      // The range is checked here again because KeyHeld guards only its own call.
      s->SetMemberBool(pressed.c_str(), e.code >= 0 && e.code <= 255 && IO_KeyPressed(e.code), MEMBER_ATTR_ALL);
      s->SetMemberBool(released.c_str(), e.code >= 0 && e.code <= 255 && IO_KeyReleased(e.code), MEMBER_ATTR_ALL);
    }
  }
}

// Keeps the definition and its size, so Rollback_SetPlayerCount can rebuild the buffers for
// another game.
void Rollback_ClearInputs() {
  g_in.mock.clear();
  g_in.current.clear();
  g_in.previous.clear();
  g_in.all.clear();
  g_in.fetch.clear();
  g_in.players = 0;
}

// With the definition empty, the next Rollback_DefaultInputDefinition installs the standard keys
// again.
void Rollback_ResetInputDefinition() {
  Rollback_ClearInputs();
  g_in.definition.clear();
  g_in.size = 0;
}
