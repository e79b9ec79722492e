/*
 * Decodes the general information, options and language chunks of a data file into process-wide
 * records, and applies the INI settings to the runner's flags. The general information is read
 * twice: the pre-pass takes the format version and identity that later readers depend on, and the
 * main pass adds the room order. Options_Load relies on that stored version, so it must run after
 * the pre-pass, and on Options_SetDefaults having reset the settings. Chunk readers check sizes
 * and string offsets first and report failures through LoadGame_ChunkError. The INI functions work
 * on the startup flags, and leave a setting alone when its key is absent.
 */
#include "runtime/data/general_info.h"

#include "runtime/clock/game_clock.h"
#include "runtime/core/overlay_switches.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/data/load_game.h"
#include "runtime/files/ini/ini_file.h"

namespace {
GeneralInfo g_info;
GameOptions g_options;
LanguageTable g_languages;
Orientations g_orientations;

// Bytes of general information a format version's pre-pass reads (the room order comes after).
uint32_t RequiredGeneralInfoSize(int v) {
  // The highest matching version wins, so the tests must stay in descending order. Version 9, for
  // example, needs 76 bytes: the game speed at 72 plus its 4 bytes.
  if (v >= 13) return 128;
  if (v >= 12) return 120;
  if (v >= 11) return 112;
  if (v >= 10) return 104;
  if (v >= 8) return GEN8_GAME_SPEED + 4;
  return GEN8_BEHAVIOUR + 4;
}

uint32_t U32(const DataChunk& c, uint32_t pos) {  // caller has checked the size
  uint32_t v = 0;
  c.ReadU32(pos, &v);
  return v;
}

// A string reference read from the chunk at pos; false (load error) when it points outside.
bool ChunkString(const DataChunk& c, uint32_t pos, const char** out, const char* what) {
  // The word at pos is itself an offset to the text, so two things can fail: reading the word and
  // resolving it. Success may still leave a null pointer, which the callers replace with a default
  // or handle themselves.
  uint32_t off = 0;
  if (!c.ReadU32(pos, &off)) {
    LoadGame_ChunkError(c, "%s lies outside the chunk", what);
    return false;
  }
  DataText why;
  *out = c.Text(off, &why);
  if (why != DataText::Ok)
    LoadGame_ChunkError(c, "%s has a bad string offset %u: it %s", what, off, DataImage_TextRefusal(why));
  return why == DataText::Ok;
}

long IniInteger(const char* text) {
  // Parsing stops at the first character that is not a digit, so "12abc" gives 12 and text without
  // a leading number gives 0. Where long has 64 bits the clamps matter: "99999999999" becomes
  // 2147483647, and callers can then narrow the result to int without wrapping.
  long v = strtol(text, nullptr, 10);
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  if (v < -0x7FFFFFFF - 1) v = -0x7FFFFFFF - 1;
  return v;
}
}  // namespace

// The accessors hand out the live records, so a change made through one of these references is
// seen by every other user.
GeneralInfo& GeneralInfo_Get() { return g_info; }
GameOptions& Options_Get() { return g_options; }
LanguageTable& Language_Get() { return g_languages; }
const Orientations& Runner_Orientations() { return g_orientations; }

uint32_t GeneralInfo_RoomOrderOffset(int v) {
  // The count follows the last field a version has, so each added field pushes it back. Version 10
  // ends with the display name at 100, which puts the count at 104; the 8-byte value added in
  // version 11 moves it to 112.
  if (v < 8) return 44;
  if (v <= 9) return 100;
  if (v == 10) return 104;
  if (v == 11) return 112;
  if (v == 12) return 120;
  if (v == 13) return 124;
  return 128;
}

bool LoadGame_ReadGeneralInfoPrepass(const DataChunk& c) {
  // The version is the byte at offset 1, so two bytes must exist before it can be read and the
  // full size requirement worked out.
  if (c.length < 2) {
    LoadGame_ChunkError(c, "general information of %u bytes is too short", c.length);
    return false;
  }
  const uint8_t* p = c.Payload();
  if (!p) return false;
  int version = p[GEN8_FORMAT_VERSION];
  if (c.length < RequiredGeneralInfoSize(version)) {
    LoadGame_ChunkError(c, "general information of %u bytes is too short for format version %d", c.length,
                        version);
    return false;
  }
  const RunnerStartupFlags& flags = Runner_StartupFlags();
  GeneralInfo& g = g_info;
  g.debugMessagesOff = p[GEN8_DEBUG_OFF] != 0;
  g.formatVersion = version;
  const char* config;
  const char* name;
  // Both strings must resolve before either name is stored, so a bad game name does not leave a
  // new configuration name behind.
  if (!ChunkString(c, GEN8_CONFIG_NAME, &config, "configuration name") ||
      !ChunkString(c, GEN8_GAME_NAME, &name, "game name"))
    return false;
  g.configName = config ? config : "Default";
  g.gameName = name ? name : "";
  g.gameId = U32(c, GEN8_GAME_ID);
  uint32_t wflags = 0;
  // Versions below 8 need only 48 bytes, so the flags word at 68 may not exist. This read is
  // therefore allowed to fail, and external calls are then barred by the steam flag alone.
  if (c.ReadU32(GEN8_WINDOW_FLAGS, &wflags)) {
    g.noExternalCalls = (wflags & WINDOW_FLAG_NO_EXTERNAL_CALLS) != 0 || flags.steam;
    g.extensionVisibleFlag = (wflags & WINDOW_FLAG_EXTENSION_VISIBLE) != 0;
  } else {
    g.noExternalCalls = flags.steam;
  }
  if (version >= 10) {
    const char* display;
    if (!ChunkString(c, GEN8_DISPLAY_NAME, &display, "display name")) return false;
    g.displayName = display ? display : "";
  }
  if (version >= 11) c.ReadU64(GEN8_VALUE_104, &g.value104);
  // Older files carry no mask. Setting all bits again here also replaces the mask of a file read
  // earlier.
  if (version >= 12)
    c.ReadU64(GEN8_FEATURE_MASK, &g.featureMask);
  else
    g.featureMask = ~uint64_t(0);
  if (version >= 13) g.value120 = U32(c, GEN8_VALUE_120);
  if (version >= 14) g.value124 = U32(c, GEN8_VALUE_124);
  if (version >= 8) {
    g.windowWidth = int32_t(U32(c, GEN8_WINDOW_WIDTH));
    g.windowHeight = int32_t(U32(c, GEN8_WINDOW_HEIGHT));
    g.windowFlags = wflags;
    // The startup flag overrules the file. The main pass reads the whole word again and has to
    // clear this bit once more.
    if (flags.inAWindow) g.windowFlags &= ~WINDOW_FLAG_FULLSCREEN;
    float speed;
    uint32_t bits = U32(c, GEN8_GAME_SPEED);
    // The speed is stored as float bits, so the word is copied over rather than converted as a
    // number.
    memcpy(&speed, &bits, 4);
    // NaN, infinity, zero and negative speeds all become 0, which stands for unset.
    g.gameSpeed = std::isfinite(speed) && speed > 0 ? speed : 0;
  }
  g.version15 = version >= 15;
  // The comparison is signed: a word of 0xFFFFFFFF is -1 and does not count as newer behaviour.
  g.newerBehaviour = int32_t(U32(c, GEN8_BEHAVIOUR)) >= 2;
  Console_SetNewerBehaviour(g.newerBehaviour);
  return true;
}

bool LoadGame_ReadGeneralInfo(const DataChunk& c) {
  if (c.length < 2) {
    LoadGame_ChunkError(c, "general information of %u bytes is too short", c.length);
    return false;
  }
  // This pass leaves the names, game speed and feature mask as the pre-pass set them. It reads the
  // ids and window values and replaces the room order.
  GeneralInfo& g = g_info;
  const uint8_t* p = c.Payload();
  if (!p) return false;
  int version = p[GEN8_FORMAT_VERSION];
  uint32_t orderAt = GeneralInfo_RoomOrderOffset(version);
  uint32_t need = RequiredGeneralInfoSize(version);
  // The fixed fields may end before or exactly at the count, so the larger need wins. Version 8
  // needs 76 bytes for its fields but 104 to reach the count at 100; version 11 goes from 112 to
  // 116.
  if (need < orderAt + 4) need = orderAt + 4;
  if (c.length < need) {
    LoadGame_ChunkError(c, "general information of %u bytes is too short for format version %d", c.length,
                        version);
    return false;
  }
  LoadGameState& st = LoadGame_State();
  st.gen8 = c.start;
  st.gen8Length = c.length;
  g.formatVersion = version;
  for (int i = 0; i < 5; ++i) g.gameIdBlock[i] = U32(c, GEN8_GAME_ID + 4 * i);
  g.gameId = g.gameIdBlock[0];
  g.lastInstanceId = U32(c, GEN8_LAST_INSTANCE_ID);
  g.lastTileId = U32(c, GEN8_LAST_TILE_ID);
  if (version > 7) {
    g.windowWidth = int32_t(U32(c, GEN8_WINDOW_WIDTH));
    g.windowHeight = int32_t(U32(c, GEN8_WINDOW_HEIGHT));
    g.windowFlags = U32(c, GEN8_WINDOW_FLAGS);
    if (Runner_StartupFlags().inAWindow) g.windowFlags &= ~WINDOW_FLAG_FULLSCREEN;
  }
  // Room order: u32 count, then count i32 room indices.
  uint32_t count = U32(c, orderAt);
  // Dividing the bytes left avoids the overflow that count * 4 could cause, and the size check
  // above keeps the subtraction from wrapping. A version 8 chunk of 112 bytes has room for (112 -
  // 100 - 4) / 4 = 2 rooms.
  if (count > (c.length - orderAt - 4) / 4) {
    LoadGame_ChunkError(c, "room order of %u rooms runs past the chunk", count);
    return false;
  }
  if (count == 0) {
    LoadGame_ChunkError(c, "the room order is empty");
    return false;
  }
  g.roomOrder.resize(count);
  memcpy(g.roomOrder.data(), p + orderAt + 4, size_t(count) * 4);
  return true;
}

// ---- OPTN ------------------------------------------------------------------------------------

void Options_SetDefaults() {
  // These values stand when a file has no options chunk or one of an unknown layout. The older
  // layout also never sets flag24, flag25, integerBoundingBoxes, unrestrictedFileAccess or
  // arrayCopyOnWrite, so those keep their defaults.
  GameOptions& o = g_options;
  o.fullScreen = o.flag1 = o.flag3 = false;
  o.showCursor = true;
  o.valueA = 100;
  o.flag5 = o.flag6 = false;
  o.windowColour = 0xFFFFFFFFu;
  o.flag8 = false;
  o.valueB = 0;
  o.fullScreenToggle = o.flag10 = o.flag11 = o.flag12 = o.flag13 = o.flag14 = true;
  o.valueC = 0;
  o.freezeOnLostFocus = o.flag24 = o.flag25 = false;
  o.flag16 = true;
  o.text.clear();
  o.flag17 = false;
  // Options_Load stores only 0 or 1 here, so 255 differs from any loaded value.
  o.valueD = 255;
  o.flag18 = true;
  o.flag20 = o.everyErrorFatal = o.flag22 = o.flag23 = false;
  o.unrestrictedFileAccess = o.integerBoundingBoxes = false;
  o.versionMajor = o.versionMinor = o.versionBuild = o.versionRevision = 0;
  o.drawColourSet = false;
  o.drawColour = 0;
  o.arrayCopyOnWrite = false;
  // Options_Load appends to these lists without clearing them, so a reload without this reset
  // would keep the previous game's constants.
  o.constantNames.clear();
  o.constantValues.clear();
}

bool Options_Load(const DataChunk& c) {
  GameOptions& o = g_options;
  const RunnerStartupFlags& flags = Runner_StartupFlags();
  int version = g_info.formatVersion;
  uint32_t w0 = 0, w1 = 0;
  if (!c.ReadU32(0, &w0)) {
    LoadGame_ChunkError(c, "options chunk of %u bytes is too short", c.length);
    return false;
  }
  // The top bit of the first word picks the layout. The newer one packs its switches into a flags
  // word at byte 8 and lists constants from 64; the older one spends a word on each setting and
  // lists them from 144.
  bool newer = (w0 & 0x80000000u) != 0;
  uint32_t constantsAt;
  // Everything is validated before any setting changes, so a bad chunk leaves the defaults.
  if (newer) {
    // This refusal records no error. The main pass judges this chunk by the error count, so the
    // load carries on with the default options.
    if (!c.ReadU32(4, &w1) || w1 != 2) return false;
    constantsAt = 64;
  } else {
    constantsAt = 144;
  }
  uint32_t count;
  if (!c.ReadU32(constantsAt - 4, &count)) {
    LoadGame_ChunkError(c, "options chunk of %u bytes is too short", c.length);
    return false;
  }
  // Each constant takes 8 bytes, a name offset and a value offset. Reading the count just before
  // constantsAt proved that the subtraction cannot wrap: a newer chunk of 80 bytes holds at most
  // (80 - 64) / 8 = 2.
  if (count > (c.length - constantsAt) / 8) {
    LoadGame_ChunkError(c, "%u constants run past the chunk", count);
    return false;
  }
  const char* text;
  if (!ChunkString(c, newer ? 52 : 26 * 4, &text, "option text")) return false;
  std::vector<const char*> names(count), values(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (!ChunkString(c, constantsAt + 8 * i, &names[i], "constant name") ||
        !ChunkString(c, constantsAt + 8 * i + 4, &values[i], "constant value"))
      return false;
    if (!names[i]) names[i] = "";
    if (!values[i]) values[i] = "";
  }

  if (newer) {
    uint32_t f = U32(c, 8);
    // Bit numbers count from the lowest bit, so a flags word of 0x11 sets bits 0 and 4: full
    // screen and the shown cursor.
    auto bit = [f](int b) { return ((f >> b) & 1) != 0; };
    o.fullScreen = bit(0) && !flags.inAWindow;
    o.flag1 = bit(1);
    o.flag3 = bit(3);
    o.showCursor = bit(4);
    o.flag5 = bit(5);
    o.flag6 = bit(6);
    o.flag8 = bit(8);
    o.fullScreenToggle = bit(9);
    o.flag10 = bit(10);
    o.flag11 = bit(11);
    o.flag12 = bit(12);
    o.flag13 = bit(13);
    o.flag14 = bit(14);
    o.freezeOnLostFocus = bit(15);
    o.flag16 = bit(16);
    o.flag17 = bit(17);
    o.flag18 = bit(18);
    o.flag20 = bit(20);
    o.everyErrorFatal = bit(21);
    o.flag22 = bit(22);
    o.flag23 = version >= 5 && bit(23);
    o.flag24 = bit(24);
    o.flag25 = bit(25);
    o.integerBoundingBoxes = bit(27);
    o.unrestrictedFileAccess = bit(28) && !flags.liveWallpaper;
    o.arrayCopyOnWrite = bit(29);
    o.valueA = int32_t(U32(c, 16));
    // The alpha byte is forced to opaque while the colour bytes stay: 0x00112233 becomes
    // 0xFF112233.
    o.windowColour = U32(c, 20) | 0xFF000000u;
    o.valueB = int32_t(U32(c, 36));
    o.valueC = int32_t(U32(c, 40));
    o.valueD = U32(c, 56) != 0 ? 1 : 0;
  } else {
    // Indices count words, not bytes: word(5) reads byte 20. Word 26 is absent below because it is
    // the option text's offset, already resolved above.
    auto word = [&c](int i) { return U32(c, uint32_t(i) * 4); };
    o.fullScreen = word(0) != 0 && !flags.inAWindow;
    o.flag1 = word(1) != 0;
    o.flag3 = word(3) != 0;
    o.showCursor = word(4) != 0;
    o.valueA = int32_t(word(5));
    o.flag5 = word(6) != 0;
    o.flag6 = word(7) != 0;
    o.windowColour = word(8) | 0xFF000000u;
    o.flag8 = word(13) != 0;
    o.valueB = int32_t(word(14));
    o.fullScreenToggle = word(15) != 0;
    o.flag10 = word(16) != 0;
    o.flag11 = word(17) != 0;
    o.flag12 = word(18) != 0;
    o.flag13 = word(19) != 0;
    o.flag14 = word(20) != 0;
    o.valueC = int32_t(word(21));
    o.freezeOnLostFocus = word(22) != 0;
    o.flag16 = word(23) != 0;
    o.flag17 = word(27) != 0;
    o.valueD = word(28) != 0 ? 1 : 0;
    o.flag18 = word(29) != 0;
    o.flag20 = word(31) != 0;
    o.everyErrorFatal = word(32) != 0;
    o.flag22 = word(33) != 0;
    o.flag23 = version >= 5 && word(34) != 0;
  }
  o.text = text ? text : "";

  // First walk: the two constants that configure the runner itself.
  for (uint32_t i = 0; i < count; ++i) {
    if (strcmp(names[i], "@@SleepMargin") == 0) {
      Runner_StartupFlags().sleepMargin = int(IniInteger(values[i]));
      Timing_SetSleepMargin(Runner_StartupFlags().sleepMargin);
    } else if (strcmp(names[i], "@@DrawColour") == 0) {
      // Base 0 lets the text choose its notation: "0x10" and "16" both give 16, while "010" is
      // octal and gives 8.
      o.drawColour = uint32_t(strtoul(values[i], nullptr, 0));
      o.drawColourSet = true;
      if (Data_Hooks().setDrawColour) Data_Hooks().setDrawColour(o.drawColour);
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    const char* n = names[i];
    // Already applied in the first walk. Skipping them keeps them out of the constant lists.
    if (strcmp(n, "@@SleepMargin") == 0 || strcmp(n, "@@DrawColour") == 0) continue;
    if (strcmp(n, "@@VersionMajor") == 0)
      o.versionMajor = int(IniInteger(values[i]));
    else if (strcmp(n, "@@VersionMinor") == 0)
      o.versionMinor = int(IniInteger(values[i]));
    else if (strcmp(n, "@@VersionBuild") == 0)
      o.versionBuild = int(IniInteger(values[i]));
    else if (strcmp(n, "@@VersionRevision") == 0)
      o.versionRevision = int(IniInteger(values[i]));
    else {
      // The two lists run in parallel, so both must grow together. Repeated names are kept as
      // separate entries, whereas a repeated version constant overwrites the earlier one.
      o.constantNames.emplace_back(n);
      o.constantValues.emplace_back(values[i]);
    }
  }
  return true;
}

// ---- LANG ------------------------------------------------------------------------------------

bool Language_Load(const DataChunk& c) {
  LanguageTable& t = g_languages;
  // The old table goes first, so a failure at any later point leaves no languages and a current
  // language of -1.
  t.languages.clear();
  t.entryNames.clear();
  t.currentLanguage = -1;
  int32_t languages = 0, entries = 0;
  if (!c.ReadI32(4, &languages) || !c.ReadI32(8, &entries)) {
    LoadGame_ChunkError(c, "language chunk of %u bytes is too short", c.length);
    return false;
  }
  // A chunk without languages or entries is valid and leaves the table empty.
  if (languages <= 0 || entries <= 0) return true;
  // Counts three header words, one name per entry, then two header words and one text per entry
  // for each language. Two languages of three entries need 3 + 3 + 2 * (2 + 3) = 16 words, or 64
  // bytes. The sum is made in 64 bits and checked before the vectors are sized from the file's
  // counts.
  uint64_t words = 3 + uint64_t(entries) + uint64_t(languages) * (2 + uint64_t(entries));
  if (words > c.length / 4) {
    LoadGame_ChunkError(c, "%d languages of %d entries run past the chunk", languages, entries);
    return false;
  }
  std::vector<const char*> names(static_cast<size_t>(entries));
  uint32_t pos = 12;
  for (auto& n : names) {
    if (!ChunkString(c, pos, &n, "language entry name")) return false;
    pos += 4;
  }
  std::vector<LanguageTable::Language> langs(static_cast<size_t>(languages));
  for (auto& l : langs) {
    if (!ChunkString(c, pos, &l.header[0], "language header") ||
        !ChunkString(c, pos + 4, &l.header[1], "language header"))
      return false;
    pos += 8;
    l.texts.resize(size_t(entries));
    for (auto& s : l.texts) {
      if (!ChunkString(c, pos, &s, "language text")) return false;
      pos += 4;
    }
  }
  // The locals are swapped in only once every string has resolved. The table keeps plain pointers
  // and owns no text, so the memory they point to must outlive it.
  t.entryNames.swap(names);
  t.languages.swap(langs);
  t.currentLanguage = 0;
  return true;
}

// ---- options.ini ------------------------------------------------------------------------------

bool OptionsIni_ToBool(const char* text) {
  // The two words match only in this exact case: "true" falls through to the integer rule, has no
  // digits and gives false, while "2" gives true.
  if (strcmp(text, "True") == 0) return true;
  if (strcmp(text, "False") == 0) return false;
  return IniInteger(text) != 0;
}

namespace {
bool IsBareFileName(const std::string& n) {
  // Rejecting both slashes and the colon keeps the name from selecting another folder or drive:
  // "libfoo.so" passes, "sub/libfoo.so" and "C:foo" do not.
  return !n.empty() && n != "." && n != ".." && n.find_first_of("/\\:") == std::string::npos;
}
std::string ExecutableFolder() {
  const std::string& exe = Runner_StartupFlags().exePath;
  size_t slash = exe.find_last_of('/');
  // A path without a slash means the current folder. For "/run" the result is empty, which still
  // works because the caller adds "/" before the file name.
  return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

// The first entry of the section with the key (the last one in the text), as look-ups find it.
const char* SectionValue(IniSection* s, const char* key) {
  for (IniEntry* e = s->entries; e; e = e->next)
    if (strcmp(e->key, key) == 0) return e->value;
  return nullptr;
}

const char* IniValue(IniFile* ini, const char* section, const char* key) {
  IniEntry* e = ini->FindKey(section, key);
  return e ? e->value : nullptr;
}
}  // namespace

void Runner_ApplyPreGraphicsOptions(IniFile* ini) {
  if (!ini) return;
  // One walk over the parsed sections (file order), so a large hostile file costs linear time;
  // every section with the key gets its call, whatever its name holds.
  std::vector<IniSection*> sections;
  for (IniSection* s = ini->Sections(); s; s = s->next) sections.push_back(s);
  // The section list runs from last to first, so it is walked backwards to make the calls in file
  // order.
  for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
    const char* files = SectionValue(*it, "PreGraphicsInitFile");
    if (!files) continue;
    const char* arg = SectionValue(*it, "PreGraphicsInitArg");
    // The library runs before anything else of the game: only libraries shipped in the
    // executable's own folder are loaded, never a path the INI file (which -game may place
    // anywhere) points elsewhere.
    std::vector<std::string> candidates;
    std::string list = files;
    size_t b = 0;
    // The bound includes the end of the text so that the last name, which has no semicolon after
    // it, gets its turn; b then moves past the end and stops the loop. With " a.so ; ../b.so;"
    // only a.so in the executable's folder remains, as the second name has a slash and the last is
    // empty.
    while (b <= list.size()) {
      size_t e = list.find(';', b);
      if (e == std::string::npos) e = list.size();
      std::string name = list.substr(b, e - b);
      while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
      if (IsBareFileName(name)) candidates.push_back(ExecutableFolder() + "/" + name);
      b = e + 1;
    }
    const DataHooks& s = Data_Hooks();
    // One call receives all candidates of the section. With no acceptable name, or no extension
    // service installed, control falls through to the failure line.
    if (!candidates.empty() && s.extensionCallDllFunction) {
      s.extensionCallDllFunction(candidates, "PreGraphicsInitialisation", arg ? arg : "");
      continue;  // the extension service prints its own failure line
    }
    ProgressConsole().Output("Failed to initialized extension, tried files: %s.\n", files);
  }
}

void Runner_ApplyStartupOptions(IniFile* ini) {
  if (!ini) return;
  // Must come before the settings below, because these libraries are to run ahead of the rest of
  // the game.
  Runner_ApplyPreGraphicsOptions(ini);
  RunnerStartupFlags& f = Runner_StartupFlags();
  // The two vertex buffer flags take precedence over the INI key, and a value outside 0 to 2
  // leaves the method unchanged.
  if (const char* v = IniValue(ini, "Windows", "VertexBufferMethod"); v && !f.multiVB && !f.noVB) {
    long m = IniInteger(v);
    if (m >= 0 && m <= 2) f.vertexBufferMethod = int(m);
  }
  if (const char* v = IniValue(ini, "Windows", "AlternateSyncMethod"); v && !f.manualVSyncOption) {
    // The key can only switch this on; a value of 0 leaves the flag as it was.
    if (IniInteger(v) != 0) f.manualVSync = true;
  }
  if (const char* v = IniValue(ini, "Windows", "SleepMargin"); v && !f.sleepMarginOption) {
    long m = IniInteger(v);
    // Negative margins become 0. The timing code is told as well, since storing the flag alone
    // would not pass the value on to it.
    f.sleepMargin = m < 1 ? 0 : int(m);
    Timing_SetSleepMargin(f.sleepMargin);
  }
  if (const char* v = IniValue(ini, "DEFAULT", "OrientLandscape")) g_orientations.landscape = OptionsIni_ToBool(v);
  if (const char* v = IniValue(ini, "DEFAULT", "OrientLandscapeFlipped"))
    g_orientations.landscapeFlipped = OptionsIni_ToBool(v);
  if (const char* v = IniValue(ini, "DEFAULT", "OrientPortrait")) g_orientations.portrait = OptionsIni_ToBool(v);
  if (const char* v = IniValue(ini, "DEFAULT", "OrientPortraitFlipped"))
    g_orientations.portraitFlipped = OptionsIni_ToBool(v);
  // Like Trace below, this key only turns its mode on. A 0 does not undo a debug mode already set,
  // and "True" counts as 0 here because the value goes through IniInteger.
  if (const char* v = IniValue(ini, "DEFAULT", "Debug"); v && IniInteger(v) != 0) {
    f.debugMode = true;
    DebugOverlayFlags = OVERLAY_SHOWN | OVERLAY_FPS;
  }
  if (const char* v = IniValue(ini, "DEFAULT", "Trace"); v && IniInteger(v) != 0) f.trace = true;
}
