// The general information (GEN8), the options chunk (OPTN), the language table (LANG) and the
// settings applied from options.ini.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/data/data_image.h"

class IniFile;

// Window flags word of the general information.
enum : uint32_t {
  WINDOW_FLAG_FULLSCREEN = 0x1,
  WINDOW_FLAG_KEEP_ASPECT = 0x10,
  WINDOW_FLAG_SHOW_CURSOR = 0x20,
  WINDOW_FLAG_RESIZABLE = 0x40,
  WINDOW_FLAG_NO_EXTERNAL_CALLS = 0x1000,
  WINDOW_FLAG_ROAMING_SAVES = 0x2000,
  WINDOW_FLAG_BORDERLESS = 0x4000,
  WINDOW_FLAG_EXTENSION_VISIBLE = 0x10000,
};

// Byte offsets inside the general-information payload.
enum : uint32_t {
  GEN8_DEBUG_OFF = 0,
  GEN8_FORMAT_VERSION = 1,
  GEN8_CONFIG_NAME = 8,
  GEN8_LAST_INSTANCE_ID = 12,
  GEN8_LAST_TILE_ID = 16,
  GEN8_GAME_ID = 20,
  GEN8_GAME_NAME = 40,
  GEN8_BEHAVIOUR = 44,
  GEN8_WINDOW_WIDTH = 60,
  GEN8_WINDOW_HEIGHT = 64,
  GEN8_WINDOW_FLAGS = 68,
  // The game speed (f32, steps per second) lives in the reserved bytes 72-99; 0 means unset.
  GEN8_GAME_SPEED = 72,
  GEN8_DISPLAY_NAME = 100,
  GEN8_VALUE_104 = 104,
  GEN8_FEATURE_MASK = 112,
  GEN8_VALUE_120 = 120,
  GEN8_VALUE_124 = 124,
};

// Where the room order's count lies in the general information for a format version.
uint32_t GeneralInfo_RoomOrderOffset(int formatVersion);

struct GeneralInfo {
  bool debugMessagesOff = false;
  int formatVersion = 0;
  bool version15 = false;        // newer CODE, FUNC and VARI layouts
  bool newerBehaviour = false;   // word at byte 44 >= 2
  std::string configName = "Default";
  std::string gameName;
  std::string displayName;
  uint32_t gameId = 0;
  uint32_t gameIdBlock[5] = {};  // the game id and the 16 bytes after it
  uint32_t lastInstanceId = 0;
  uint32_t lastTileId = 0;
  int32_t windowWidth = 0;
  int32_t windowHeight = 0;
  uint32_t windowFlags = 0;
  bool noExternalCalls = false;  // window flag 0x1000 (or -steam)
  bool extensionVisibleFlag = false;
  uint64_t value104 = 0;
  uint64_t featureMask = ~uint64_t(0);
  uint32_t value120 = 0;
  uint32_t value124 = 0;
  float gameSpeed = 0;           // 0: unset
  std::vector<int32_t> roomOrder;
};
GeneralInfo& GeneralInfo_Get();

// Pre-pass reading of a GEN7/GEN8/GENL payload; false (message naming the chunk) when a field
// lies outside it.
bool LoadGame_ReadGeneralInfoPrepass(const DataChunk& chunk);
// Pass-2 reading of GEN8, with the room order.
bool LoadGame_ReadGeneralInfo(const DataChunk& chunk);

struct OptionConstant {
  std::string name;
  std::string value;
};

struct GameOptions {
  bool fullScreen, flag1, flag3, showCursor;
  int32_t valueA;
  bool flag5, flag6;
  uint32_t windowColour;  // 0xAABBGGRR, alpha 0xFF
  bool flag8;
  int32_t valueB;
  bool fullScreenToggle, flag10, flag11, flag12, flag13, flag14;
  int32_t valueC;
  bool freezeOnLostFocus, flag24, flag25, flag16;
  std::string text;
  bool flag17;
  int32_t valueD;
  bool flag18, flag20, everyErrorFatal, flag22, flag23, unrestrictedFileAccess, integerBoundingBoxes;
  int versionMajor, versionMinor, versionBuild, versionRevision;
  bool drawColourSet;
  uint32_t drawColour;
  bool arrayCopyOnWrite;  // bit 29 of the newer flags word; read, not applied
  std::vector<std::string> constantNames;
  std::vector<std::string> constantValues;
};
GameOptions& Options_Get();
void Options_SetDefaults();
bool Options_Load(const DataChunk& chunk);

struct LanguageTable {
  int currentLanguage = -1;
  std::vector<const char*> entryNames;
  struct Language {
    const char* header[2];
    std::vector<const char*> texts;
  };
  std::vector<Language> languages;
};
LanguageTable& Language_Get();
bool Language_Load(const DataChunk& chunk);

// The settings of options.ini beside the data file (the start-up reads it): the extensions'
// pre-graphics calls, then the runner's own settings and the orientations.
void Runner_ApplyPreGraphicsOptions(IniFile* ini);
void Runner_ApplyStartupOptions(IniFile* ini);
// The orientation keys of the DEFAULT section as last read (no effect on this platform).
struct Orientations {
  bool landscape = false, landscapeFlipped = false, portrait = false, portraitFlipped = false;
};
const Orientations& Runner_Orientations();
// "True" is true, "False" false, otherwise the leading decimal integer is non-zero.
bool OptionsIni_ToBool(const char* text);

// Records a load failure naming the chunk and prints it on the debug console.
void LoadGame_ChunkError(const DataChunk& chunk, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// A code index the chunk names for a record must name a routine of `kind` (code_unit.h), since
// the routine runs with that kind's self and signature. -1 (no code) and indices past the
// routine table pass: they run nothing. Any other kind fails the load naming the record (its
// description made from fmt): "room 3 (rm_a): code index 5 names bdl_Object_o_Draw_0, an object
// event, not room creation code".
bool LoadGame_CheckCodeIndex(const DataChunk& chunk, int32_t codeIndex, RoutineKind kind, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
// Records that reading the chunk took the load past its read budget (data_image.h), naming what
// was being read: "Data file chunk PATH: the 96 bytes at offset 1234 take the load past ...".
// The first such error stays the load's error: what readers report after it is its consequence.
void LoadGame_BudgetRefused(const DataChunk& chunk, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Charges the bytes of a record a reader builds or takes from the image (the index-th `what` of
// the chunk) to the load's read budget: DataChunk::Charge.
inline bool LoadGame_ChargeRecord(const DataChunk& chunk, uint64_t bytes, const char* what, uint32_t index) {
  return chunk.Charge(bytes, what, index);
}
