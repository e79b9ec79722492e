#include <cstring>
#include <functional>

#include "load_fixture.h"
#include "runtime/code/builtins.h"
#include "runtime/core/variable_ids.h"
#include "runtime/graphics/graphics_hooks.h"

using datafile::DataFileWriter;
using namespace datatest;

namespace {

int32_t g_routineIds[3];
GeneratedFunction g_routines[3] = {
    {"bdl_GlobalScript_init", nullptr, &g_routineIds[0]},
    {"bdl_GameEnd_0", nullptr, &g_routineIds[1]},
    {"show_debug_message", nullptr, &g_routineIds[2]},
};
GameInfoFunction g_funcRecord = {"show_debug_message", -1};
GameInfoFunction* g_funcRecords[] = {&g_funcRecord, nullptr};

void FillGameInfo(GameInfo* info) {
  info->generatedFunctionCount = 3;
  info->generatedFunctions = g_routines;
  info->functionNames = g_funcRecords;
}
void Builtin(RValue&, CInstance*, CInstance*, int, RValue*) {}

class LoadGameTest : public LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    BuiltinFunction_Clear();
    BuiltinFunction_Register("dummy", Builtin, 0, 0);
    BuiltinFunction_Register("show_debug_message", Builtin, 1, 0);
    Startup_LoadWiring().fillGameInfo = FillGameInfo;
  }
  void TearDown() override {
    BuiltinFunction_Clear();
    LoadTest::TearDown();
  }
  // A small complete game.
  static DataFileWriter Game() {
    DataFileWriter w;
    datafile::OptionsSpec o;
    o.constants = {{"@@VersionMajor", "1"}, {"tint", "red"}};
    w.SetOptions(o);
    datafile::LanguageSpec l;
    l.entryNames = {"hello", "bye"};
    l.languages = {{{"English", "en"}, {"Hello", "Bye"}}, {{"Deutsch", "de"}, {"Hallo", "Tschuess"}}};
    w.SetLanguages(l);
    w.AddCode("bdl_GlobalScript_init");
    w.AddCode("bdl_GameEnd_0");
    w.AddVariable({"hp", 0, 0});
    w.AddFunction("show_debug_message");
    w.SetGlobalInit({0});
    w.SetGameEnd({1});
    w.AddFeature("Box2D");
    w.AddTexturePageEntry(1);
    w.AddTexturePageEntry(7);  // no such texture page
    datafile::TextureSpec t;
    t.width = 4;
    t.height = 2;
    t.data = {1, 2, 3, 4, 5};
    w.AddTexture(t);
    t.hasData = false;
    t.data.clear();
    w.AddTexture(t);
    return w;
  }
};

TEST_F(LoadGameTest, WriterBuiltGameLoadsWithTheStartUpLinesInOrder) {
  DataFileWriter w = Game();
  std::string path = (dir / "data.win").string();
  ASSERT_TRUE(Load(w));
  EXPECT_FALSE(prepassThrew);
  EXPECT_TRUE(InOrder(progress, {
      "RunnerLoadGame: " + path + "\n",
      "RunnerLoadGame() - " + path + "\n",
      "####!!!!$$$$$$ pwd - " + dir.string() + "/\n",
      "TdG Game launching. Game file: " + path + "\n",
      "Checking if INIFile exists at " + dir.string() + "/options.ini\n",
      "Reading File " + path + "\n",
      "Loaded File " + path + "(",
      "Get Resolution\n",
      "Get Header Information\n", "InitBDLFunctions\n", "Code_Load()\n", "VARI_Load()\n", "ID_STRG\n",
      "Init Graphics\n", "GR_D3D_Init()\n", "Background_InitTextures()\n", "Sprite_InitTextures()\n",
      "LoadGameData()\n", "initialise everything! ",
      "Process Chunk: GEN8   ", "Process Chunk: OPTN   ", "Process Chunk: LANG   ", "Process Chunk: FEAT   ",
      "Process Chunk: CODE   ", "Process Chunk: VARI   ", "Process Chunk: FUNC   ", "Process Chunk: GLOB   ",
      "Process Chunk: BdEN   ", "Process Chunk: TPAG   ", "Process Chunk: TXTR   ", "Process Chunk: STRG   ",
      "Audio_Init()\n", "Game_Prepare()\n", "Script_Prepare() \n", "TimeLine_Prepare() \n", "Object_Prepare() \n",
      "Room_Prepare() \n", "Finished PrepareGame() \n"}));
  EXPECT_NE(progress.find(std::string(73, '#') + "\n####!!!!"), std::string::npos);
  EXPECT_NE(progress.find("Process Chunk: GEN8   136  (0.00MB)\n"), std::string::npos) << progress;
  EXPECT_EQ(Count(progress, "INIFile"), 1u);  // checked for, not found
  EXPECT_EQ(output, "Variable_Global_Init()\nPrepareGame()\n");
  // The gamepad table is built at "IO Init" (12 slots). (TXTR has no reader here.)
  EXPECT_EQ(debug, "Attempting to set gamepadcount to 12\n");

  const LoadGameState& st = LoadGame_State();
  EXPECT_TRUE(st.codePresent);
  EXPECT_EQ(st.globalInitCode, std::vector<int32_t>{0});
  EXPECT_EQ(st.gameEndCode, std::vector<int32_t>{1});
  ASSERT_EQ(st.features.size(), 1u);
  EXPECT_STREQ(st.features[0], "Box2D");
  EXPECT_NE(st.tpag, 0u);  // kept for the TXTR reader
  // Name linking: function records and the routine table's id records get the builtin's id.
  EXPECT_EQ(g_funcRecord.id, 1);
  EXPECT_EQ(g_routineIds[2], 1);
  // Options and languages came through.
  EXPECT_EQ(Options_Get().versionMajor, 1);
  EXPECT_EQ(Options_Get().constantNames, std::vector<std::string>{"tint"});
  const LanguageTable& lang = Language_Get();
  EXPECT_EQ(lang.currentLanguage, 0);
  ASSERT_EQ(lang.languages.size(), 2u);
  EXPECT_STREQ(lang.entryNames[1], "bye");
  EXPECT_STREQ(lang.languages[1].header[0], "Deutsch");
  EXPECT_STREQ(lang.languages[1].texts[1], "Tschuess");
}

// The start-up registers the builtins as soon as the pre-pass has read the general information
// (the game's name is known), before the rest of the pre-pass (CODE follows GEN8).
TEST_F(LoadGameTest, BuiltinsAreRegisteredOnceTheGeneralInformationIsRead) {
  static int calls;
  static std::string name;
  static bool codeSeen;
  calls = 0;
  Startup_LoadWiring().registerBuiltins = [] {
    ++calls;
    name = GeneralInfo_Get().gameName;
    codeSeen = LoadGame_State().codePresent;
  };
  DataFileWriter w = Game();
  w.GeneralInfo().gameName = "Registered";
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(name, "Registered");
  EXPECT_FALSE(codeSeen);
}

// Readers registered for the pre-pass are called there, before the window, and only there; one
// that fails fails the pre-pass, naming the chunk.
TEST_F(LoadGameTest, PrepassReadersRunBeforeTheWindowAndCanFailTheLoad) {
  static int calls;
  for (bool good : {true, false}) {
    SCOPED_TRACE(good);
    Reset();
    Startup_LoadWiring().fillGameInfo = FillGameInfo;
    calls = 0;
    LoadGame_SetChunkReader(
        "EXTN",
        [](const DataChunk& c) {
          ++calls;
          ProgressConsole().Output("EXTN read\n");
          return c.Payload()[0] == 1;
        },
        LoadPass::Prepass);
    DataFileWriter w = Game();
    w.AddRawChunk("EXTN", {uint8_t(good ? 1 : 0), 2, 3, 4});
    EXPECT_EQ(Load(w), good) << LoadGame_LastError();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(prepassThrew, !good);
    if (good) {
      EXPECT_TRUE(InOrder(progress, {"Get Resolution\n", "EXTN read\n", "Init Graphics\n"}));
    } else {
      EXPECT_EQ(LoadGame_LastError(), "Data file chunk EXTN: the chunk could not be read\n");
    }
  }
}

TEST_F(LoadGameTest, GeneralInformationReadsBackAsWritten) {
  DataFileWriter w = Game();
  datafile::GeneralInfoSpec& g = w.GeneralInfo();
  g.debugMessagesOff = 1;
  g.configName = "Release";
  g.lastInstanceId = 100123;
  g.lastTileId = 10000456;
  g.gameId = 77;
  g.gameIdExtra[0] = 0xA1;
  g.gameIdExtra[3] = 0xD4;
  g.gameName = "Stonewake Test";
  g.windowWidth = 640;
  g.windowHeight = 360;
  g.windowFlags = 0x1 | 0x40 | 0x1000 | 0x10000;
  g.gameSpeed = 30;
  g.displayName = "Stonewake: Die Höhle";
  g.featureMask = 0x0200000000000004ull;
  g.value120 = 5;
  g.value124 = 6;
  g.roomOrder = {3, 0, 2};
  ASSERT_TRUE(Load(w));
  const GeneralInfo& gi = GeneralInfo_Get();
  EXPECT_TRUE(gi.debugMessagesOff);
  EXPECT_EQ(gi.formatVersion, 17);
  EXPECT_TRUE(gi.version15);
  EXPECT_TRUE(gi.newerBehaviour);
  EXPECT_EQ(gi.configName, "Release");
  EXPECT_EQ(gi.gameName, "Stonewake Test");
  EXPECT_EQ(gi.displayName, "Stonewake: Die Höhle");
  EXPECT_EQ(gi.gameId, 77u);
  EXPECT_EQ(gi.gameIdBlock[1], 0xA1u);
  EXPECT_EQ(gi.gameIdBlock[4], 0xD4u);
  EXPECT_EQ(gi.lastInstanceId, 100123u);
  EXPECT_EQ(gi.lastTileId, 10000456u);
  EXPECT_EQ(gi.windowWidth, 640);
  EXPECT_EQ(gi.windowHeight, 360);
  EXPECT_EQ(gi.windowFlags, 0x11041u);
  EXPECT_TRUE(gi.noExternalCalls);
  EXPECT_TRUE(gi.extensionVisibleFlag);
  EXPECT_EQ(gi.gameSpeed, 30.0f);
  EXPECT_EQ(gi.featureMask, 0x0200000000000004ull);
  EXPECT_EQ(gi.value120, 5u);
  EXPECT_EQ(gi.value124, 6u);
  EXPECT_EQ(gi.roomOrder, (std::vector<int32_t>{3, 0, 2}));
}

// The graphics area's newer-behaviour switch follows the file that was read, both ways.
TEST_F(LoadGameTest, TheGraphicsBehaviourSwitchFollowsTheFile) {
  for (int32_t behaviour : {1, 2, 0, 3}) {
    SCOPED_TRACE(behaviour);
    Reset();
    Startup_LoadWiring().fillGameInfo = FillGameInfo;
    g_NewerBehaviour = behaviour < 2;  // the opposite of what the file says
    DataFileWriter w = Game();
    w.GeneralInfo().behaviour = behaviour;
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
    EXPECT_EQ(GeneralInfo_Get().newerBehaviour, behaviour >= 2);
    EXPECT_EQ(g_NewerBehaviour, behaviour >= 2);
  }
  g_NewerBehaviour = true;
}

// Fields that depend on the format version, and the room order at the version's place.
TEST_F(LoadGameTest, FormatVersionsPlaceTheRoomOrderAndGateFields) {
  struct Case {
    int version;
    bool hasDisplayName, hasFeatureMask, hasWindow;
  };
  for (Case c : {Case{7, false, false, false}, Case{8, false, false, true}, Case{10, true, false, true},
                 Case{11, true, false, true}, Case{12, true, true, true}, Case{13, true, true, true},
                 Case{14, true, true, true}, Case{17, true, true, true}}) {
    SCOPED_TRACE(c.version);
    Reset();
    DataFileWriter w;
    auto& g = w.GeneralInfo();
    g.formatVersion = uint8_t(c.version);
    g.featureMask = 4;
    g.windowWidth = 320;
    g.roomOrder = {5, 6};
    if (c.version < 8) g.behaviour = 2;  // the room order's count overwrites byte 44 below 8
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
    const GeneralInfo& gi = GeneralInfo_Get();
    EXPECT_EQ(gi.roomOrder, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(gi.displayName, c.hasDisplayName ? "Stonewake" : "");
    EXPECT_EQ(gi.featureMask, c.hasFeatureMask ? 4u : ~uint64_t(0));
    EXPECT_EQ(gi.windowWidth, c.hasWindow ? 320 : 0);
    EXPECT_EQ(gi.version15, c.version >= 15);
  }
}

TEST_F(LoadGameTest, FormLengthOffByOneFailsTheLoad) {
  std::vector<uint8_t> bytes = Game().Build();
  uint32_t len;
  memcpy(&len, bytes.data() + 4, 4);
  ++len;
  memcpy(bytes.data() + 4, &len, 4);
  WriteBytes(bytes);
  EXPECT_FALSE(LoadPath((dir / "data.win").string()));
  EXPECT_TRUE(prepassThrew);
  std::string expect = "Error attempting to load wad file with unexpected size " + std::to_string(bytes.size()) +
                       " szFORM " + std::to_string(len) + "\n";
  EXPECT_EQ(std::string(Error_LastReport()), expect);
  EXPECT_EQ(Count(progress, "Process Chunk"), 0u);
  EXPECT_EQ(Count(progress, "Get Header Information"), 0u);
  EXPECT_NE(debug.find("Failed to load the game\n"), std::string::npos);
  EXPECT_EQ(Count(progress, "Audio_Init()"), 0u);
}

// A file whose chunks cannot be a game is refused before any chunk is read: from a file by the
// start-up's look at the headers (the file is not read into memory), from an embedded image by
// the pre-pass, which is where the general information is needed. Either way no window pass
// walks it.
TEST_F(LoadGameTest, ChunksThatCannotBeAGameAreRefusedBeforeAnyIsRead) {
  const std::vector<uint8_t> game = Game().Build();
  // The chunks of the built game, header and payload, by tag.
  auto chunk = [&](const char* tag) {
    const size_t at = FindChunk(game, tag);
    return std::vector<uint8_t>(game.begin() + long(at) - 8, game.begin() + long(at) + GetU32(&game[at - 4]));
  };
  auto container = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> b = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
    PatchU32(b, 4, uint32_t(b.size() - 8));
    return b;
  };
  const std::vector<uint8_t> zeros(64, 0), gen8 = chunk("GEN8"), vari = chunk("VARI"), strg = chunk("STRG");
  const std::vector<uint8_t> chunks(game.begin() + 8, game.end());
  const std::string noTag = " (00 00 00 00) are no chunk tag; the file is damaged or no game data, and is read no "
                            "further\n";
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    std::string error;
  } kCases[] = {
      {"a header and zeros", container({zeros}), "Data file: the bytes at offset 8" + noTag},
      {"zeros after the game's chunks", container({chunks, zeros}),
       "Data file: the bytes at offset " + std::to_string(game.size()) + noTag},
      {"variable names before the general information", container({vari, gen8, strg}),
       "Data file chunk VARI: comes before the general information, whose format version gives its layout\n"},
      {"no general information", container({strg, chunk("FEAT")}), "Data file: no general information with a room order\n"},
  };
  static std::vector<uint8_t> image;
  for (const auto& c : kCases) {
    for (const bool embedded : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (embedded ? ", embedded" : ", from a file"));
      Reset();
      Startup_LoadWiring().fillGameInfo = FillGameInfo;
      if (embedded) {
        image = c.file;
        Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
          FillGameInfo(info);
          info->embeddedImage = image.data();
          info->embeddedImageSize = uint32_t(image.size());
        };
      }
      WriteBytes(c.file);
      EXPECT_FALSE(LoadPath((dir / "data.win").string()));
      EXPECT_TRUE(prepassThrew);
      EXPECT_EQ(LoadGame_LastError(), c.error);
      EXPECT_EQ(std::string(Error_LastReport()), c.error);
      EXPECT_EQ(Count(progress, "Process Chunk"), 0u) << progress;
      // Read from a file, the image never came: no chunk was read at all.
      if (!embedded) {
        EXPECT_EQ(Count(progress, "Get Header Information"), 0u) << progress;
      }
      EXPECT_NE(debug.find("Failed to load the game\n"), std::string::npos);
    }
  }
}

// The look at the headers reads the headers: a chunk's payload is skipped, not read.
TEST_F(LoadGameTest, TheHeaderCheckReadsNoPayload) {
  std::vector<uint8_t> file = Game().Build();
  const size_t size = file.size();
  file.resize(size + 8 + (16u << 20));  // a 16 MiB chunk at the end
  memcpy(&file[size], "SOND", 4);
  PatchU32(file, size + 4, 16u << 20);
  PatchU32(file, 4, uint32_t(file.size() - 8));
  struct Source {
    const std::vector<uint8_t>* file;
    uint64_t bytesRead = 0;
  } source{&file};
  const LoadGameReadAt read = [](void* user, uint64_t offset, void* out, size_t bytes) {
    auto* s = static_cast<Source*>(user);
    if (offset > s->file->size() || s->file->size() - offset < bytes) return false;
    memcpy(out, s->file->data() + offset, bytes);
    s->bytesRead += bytes;
    return true;
  };
  EXPECT_EQ(LoadGame_ChunkHeadersError(read, &source, file.size(), true), "");
  EXPECT_LT(source.bytesRead, 1u << 20) << "of a file of " << file.size() << " bytes";
  // A read that fails says so, naming where.
  EXPECT_EQ(LoadGame_ChunkHeadersError([](void*, uint64_t, void*, size_t) { return false; }, nullptr, file.size(), true),
            "Data file: the chunk header at offset 8 could not be read\n");
  // Not a game file (the debug information): no general information is asked for.
  const std::vector<uint8_t> none = {'F', 'O', 'R', 'M', 8, 0, 0, 0, 'D', 'B', 'G', 'I', 0, 0, 0, 0};
  Source debug{&none};
  EXPECT_EQ(LoadGame_ChunkHeadersError(read, &debug, none.size(), false), "");
  EXPECT_EQ(LoadGame_ChunkHeadersError(read, &debug, none.size(), true),
            "Data file: no general information with a room order\n");
}

TEST_F(LoadGameTest, UnknownChunkIsReportedOnceAndFailsTheLoadAfterTheWalk) {
  DataFileWriter w = Game();
  w.AddRawChunk("ZZZZ", {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_FALSE(Load(w));
  EXPECT_EQ(Count(debug, "unknown Chunk ZZZZ:"), 1u);
  uint32_t tag;
  memcpy(&tag, "ZZZZ", 4);
  EXPECT_NE(debug.find("unknown Chunk ZZZZ:" + std::to_string(int32_t(tag)) + "\n"), std::string::npos);
  // The chunks on both sides were read.
  EXPECT_TRUE(InOrder(progress, {"Process Chunk: TXTR", "Process Chunk: ZZZZ   8", "Process Chunk: STRG"}));
  EXPECT_EQ(GeneralInfo_Get().roomOrder.size(), 1u);
  EXPECT_TRUE(InOrder(debug, {"unknown Chunk", "Failed to load the game\n"}));
  // The failure says why.
  EXPECT_EQ(LoadGame_LastError(), "Data file: unknown chunk " + std::to_string(int32_t(tag)) + " at offset " +
                                      std::to_string(FindChunk(w.Build(), "ZZZZ") - 8) + "\n");
}

TEST_F(LoadGameTest, EmptyChunkIsSkippedEvenWithAnUnknownTag) {
  DataFileWriter w = Game();
  w.AddRawChunk("ZZZZ", {});
  w.AddRawChunk("ROOM", {});
  EXPECT_TRUE(Load(w)) << debug;
  EXPECT_EQ(Count(debug, "unknown Chunk"), 0u);
  EXPECT_NE(progress.find("Process Chunk: ZZZZ   0  (0.00MB)\n"), std::string::npos);
}

// `count` chunks with `length`-byte payloads of zeros after a file's own, their tags taken in
// turn from `tags`; the container's length word follows.
std::vector<uint8_t> Flooded(std::vector<uint8_t> file, const std::vector<std::string>& tags, uint32_t count,
                             uint32_t length) {
  size_t at = file.size();
  file.resize(at + size_t(count) * (8 + length));
  for (uint32_t i = 0; i < count; ++i, at += 8 + length) {
    memcpy(&file[at], tags[i % tags.size()].data(), 4);
    PatchU32(file, at + 4, length);
  }
  PatchU32(file, 4, uint32_t(file.size() - 8));
  return file;
}

// A flood of chunks after the game's own costs a count each: an unknown tag is named once, with
// the count of all unknown chunks after the walk, and so is a tag of empty chunks; the consoles
// get a few lines whatever the count.
TEST_F(LoadGameTest, AFloodOfUnknownOrEmptyChunksIsNamedOnceWithItsCount) {
  std::vector<std::string> twenty;
  for (char c = 'A'; c < 'A' + 20; ++c) twenty.push_back(std::string("Q") + c + "QQ");
  const struct {
    const char* what;
    std::vector<std::string> tags;
    uint32_t length;
    bool loads;
    std::string summary;  // on the debug console for unknown chunks, the progress one for empty
  } kCases[] = {
      {"unknown 4-byte chunks", {"ZZZZ", "YYYY"}, 4, false,
       "unknown Chunk: 1000000 in all (the first of each tag is named above)\n"},
      {"unknown chunks of twenty tags", twenty, 4, false,
       "unknown Chunk: 1000000 in all (the first of each of the first 16 tags is named above)\n"},
      {"empty chunks", {"ZZZZ", "ROOM"}, 0, true,
       "Process Chunk: 1000000 empty chunks in all, passed over (the first of each tag is named above)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Reset();
    Startup_LoadWiring().fillGameInfo = FillGameInfo;
    WriteBytes(Flooded(Game().Build(), c.tags, 1000000, c.length));
    EXPECT_EQ(LoadPath((dir / "data.win").string()), c.loads) << LoadGame_LastError();
    const std::string& said = c.length ? debug : progress;
    EXPECT_EQ(Count(said, c.summary), 1u) << said;
    for (size_t i = 0; i < c.tags.size(); ++i) {
      const std::string& tag = c.tags[i];
      const size_t named = i < 16 ? 1 : 0;
      EXPECT_EQ(Count(progress, "Process Chunk: " + tag), named) << tag;
      if (c.length) {
        uint32_t number;
        memcpy(&number, tag.data(), 4);
        EXPECT_EQ(Count(debug, "unknown Chunk " + tag + ":" + std::to_string(int32_t(number)) + "\n"), named) << tag;
      }
    }
    // A line a chunk would be tens of megabytes.
    EXPECT_LT(progress.size() + debug.size(), 8192u);
    if (!c.loads) {
      uint32_t first;
      memcpy(&first, c.tags[0].data(), 4);
      EXPECT_EQ(LoadGame_LastError(), "Data file: unknown chunk " + std::to_string(int32_t(first)) + " at offset " +
                                          std::to_string(Game().Build().size()) + "\n");
    }
  }
}

// A data file holds one chunk of each kind: a second one, however small, is refused where it is
// met (the start-up's look at the headers, before the file is read; the pre-pass for an image
// handed over in memory), so that a million copies of a chunk are not read a million times.
TEST_F(LoadGameTest, ASecondChunkOfAKindIsRefusedBeforeItIsRead) {
  static int reads;
  const std::vector<uint8_t> game = Game().Build();
  const uint64_t end = game.size();
  const std::string sprites = "Data file chunk SPRT: a second chunk of its kind at offset " + std::to_string(end + 12) +
                              " (the first, SPRT, is at offset " + std::to_string(end) + "); a data file holds one of each\n";
  // The game's own general information again, under an older tag.
  std::vector<uint8_t> twoGeneral = game;
  const size_t gen8 = FindChunk(game, "GEN8") - 8;
  twoGeneral.insert(twoGeneral.end(), game.begin() + gen8, game.begin() + gen8 + 8 + GetU32(&game[gen8 + 4]));
  memcpy(&twoGeneral[end], "GEN7", 4);
  PatchU32(twoGeneral, 4, uint32_t(twoGeneral.size() - 8));
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    std::string error;
  } kCases[] = {
      {"a million sprite chunks", Flooded(game, {"SPRT"}, 1000000, 4), sprites},
      {"a second general information", twoGeneral,
       "Data file chunk GEN7: a second chunk of its kind at offset " + std::to_string(end) +
           " (the first, GEN8, is at offset 8); a data file holds one of each\n"},
      {"a second string table", Flooded(game, {"STRG"}, 1, 4),
       "Data file chunk STRG: a second chunk of its kind at offset " + std::to_string(end) + " (the first, STRG, is at offset " +
           std::to_string(FindChunk(game, "STRG") - 8) + "); a data file holds one of each\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Reset();
    Startup_LoadWiring().fillGameInfo = FillGameInfo;
    reads = 0;
    LoadGame_SetChunkReader("SPRT", [](const DataChunk&) { return ++reads, true; });
    const std::vector<uint8_t>& file = c.file;
    WriteBytes(file);
    EXPECT_FALSE(LoadPath((dir / "data.win").string()));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(LoadGame_LastError(), c.error);
    EXPECT_LT(progress.size() + debug.size(), 8192u);

    // Handed over in memory, the pre-pass refuses it, having registered the builtins once at most.
    Reset();
    static int registrations;
    registrations = 0;
    Startup_LoadWiring().registerBuiltins = [] { ++registrations; };
    GameInfo info{};
    FillGameInfo(&info);
    LoadGame_Begin(info);
    std::vector<uint8_t> image = file;
    LoadGame_SetImage(image.data(), image.size(), false);
    bool finished = true;
    try {
      finished = Startup_Prepass();
    } catch (TdBDLException& e) {
      RValue::FreeIfOwningNoThrow(e.value);
      finished = false;
    }
    EXPECT_FALSE(finished);
    EXPECT_LE(registrations, 1);
    EXPECT_EQ(LoadGame_LastError(), c.error);
  }
}

TEST_F(LoadGameTest, OlderGeneralInformationTagsAreReadByThePrepassOnly) {
  for (const char* tag : {"GEN7", "GENL"}) {
    SCOPED_TRACE(tag);
    Reset();
    DataFileWriter w;
    w.GeneralInfo().tag = tag;
    w.GeneralInfo().windowWidth = 800;
    EXPECT_FALSE(Load(w));
    EXPECT_EQ(GeneralInfo_Get().windowWidth, 800);  // read in the pre-pass
    EXPECT_NE(debug.find(std::string("unknown Chunk ") + tag), std::string::npos);
  }
}

TEST_F(LoadGameTest, KnownChunksWithoutAReaderArePassedOverAndReadersAreDispatched) {
  static int calls;
  static uint32_t seenLength;
  calls = 0;
  LoadGame_SetChunkReader("ROOM", [](const DataChunk& c) {
    ++calls;
    seenLength = c.length;
    return true;
  });
  DataFileWriter w = Game();
  w.AddRawChunk("ROOM", {9, 9, 9, 9});
  w.AddRawChunk("SPRT", {0, 0, 0, 0});
  ASSERT_TRUE(Load(w));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenLength, 4u);
  // A reader that fails fails the load, naming the chunk.
  Reset();
  Startup_LoadWiring().fillGameInfo = FillGameInfo;
  LoadGame_SetChunkReader("ROOM", [](const DataChunk&) { return false; });
  EXPECT_FALSE(Load(w));
  EXPECT_NE(LoadGame_LastError().find("chunk ROOM"), std::string::npos);
}

// Hostile files: every offset, length and count is checked and fails the load naming the chunk.
TEST_F(LoadGameTest, BadOffsetsLengthsAndCountsFailTheLoadNamingTheChunk) {
  auto patchU32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { memcpy(b.data() + at, &v, 4); };
  auto findChunk = [](const std::vector<uint8_t>& b, const char* tag) {
    for (size_t at = 8; at + 8 <= b.size();) {
      uint32_t len;
      memcpy(&len, b.data() + at + 4, 4);
      if (memcmp(b.data() + at, tag, 4) == 0) return at + 8;
      at += 8 + len;
    }
    return size_t(0);
  };
  struct Case {
    const char* what;
    const char* chunk;
    std::function<void(DataFileWriter&)> edit;
    std::function<void(std::vector<uint8_t>&)> patch;
  };
  std::vector<Case> cases = {
      {"empty room order", "GEN8", [](DataFileWriter& w) { w.GeneralInfo().roomOrder.clear(); }, nullptr},
      {"room order count past the chunk", "GEN8", nullptr,
       [&](std::vector<uint8_t>& b) { patchU32(b, findChunk(b, "GEN8") + 128, 0x40000000); }},
      {"game name offset outside the file", "GEN8", nullptr,
       [&](std::vector<uint8_t>& b) { patchU32(b, findChunk(b, "GEN8") + 40, 0xFFFFFFF0); }},
      {"global-init code index outside the routines", "GLOB", [](DataFileWriter& w) { w.SetGlobalInit({0, 3}); },
       nullptr},
      {"negative game-end code index", "BdEN", [](DataFileWriter& w) { w.SetGameEnd({-1}); }, nullptr},
      {"code index count past the chunk", "GLOB", nullptr,
       [&](std::vector<uint8_t>& b) { patchU32(b, findChunk(b, "GLOB"), 0xFFFFFFFF); }},
      {"language counts past the chunk", "LANG", nullptr,
       [&](std::vector<uint8_t>& b) { patchU32(b, findChunk(b, "LANG") + 8, 0x7FFFFFFF); }},
      {"option constants past the chunk", "OPTN", nullptr,
       [&](std::vector<uint8_t>& b) { patchU32(b, findChunk(b, "OPTN") + 60, 1000); }},
      {"option constant name outside the file", "OPTN", nullptr,
       [&](std::vector<uint8_t>& b) { patchU32(b, findChunk(b, "OPTN") + 64, uint32_t(b.size())); }},
      {"feature string outside the file", "FEAT", nullptr,
       [&](std::vector<uint8_t>& b) { patchU32(b, findChunk(b, "FEAT") + 4, 0xFFFFFFFF); }},
      {"chunk length past the end of the file", "STRG", nullptr,
       [&](std::vector<uint8_t>& b) { patchU32(b, findChunk(b, "STRG") - 4, uint32_t(b.size())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Startup_LoadWiring().fillGameInfo = FillGameInfo;
    DataFileWriter w = Game();
    if (c.edit) c.edit(w);
    std::vector<uint8_t> bytes = w.Build();
    if (c.patch) c.patch(bytes);
    WriteBytes(bytes);
    EXPECT_FALSE(LoadPath((dir / "data.win").string()));
    EXPECT_NE(LoadGame_LastError().find(std::string("chunk ") + c.chunk), std::string::npos)
        << LoadGame_LastError();
    EXPECT_NE(debug.find("Failed to load the game\n"), std::string::npos);
  }
}

TEST_F(LoadGameTest, UnresolvedFunctionNameEndsTheProcess) {
  DataFileWriter w = Game();
  w.AddFunction("no_such_function");
  EXPECT_FALSE(Load(w));
  EXPECT_EQ(ExitCodes(), std::vector<int>{1});
  EXPECT_EQ(LoadGame_LastError(), "Error on load\nUnable to find function no_such_function\n");
}

TEST_F(LoadGameTest, MissingGameFileShowsAMessageAndExits) {
  EXPECT_FALSE(LoadPath((dir / "nothing.win").string()));
  EXPECT_NE(progress.find("not in bundle\n"), std::string::npos);
  EXPECT_NE(progress.find("FAILED to load File "), std::string::npos);
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0], "Unable to find game!!: " + (dir / "nothing.win").string() +
                                   " does not exist (name the data file with -game <file>)");
  EXPECT_EQ(ExitCodes(), std::vector<int>{1});
  // Without a game path (none beside the program, none named): exit code 1, and the message
  // says where the default file was looked for.
  Reset();
  Runner_StartupFlags().headless = true;
  Runner_StartupFlags().exePath = "/opt/games/stonewake";
  EXPECT_FALSE(LoadPath(""));
  EXPECT_EQ(ExitCodes(), std::vector<int>{1});
  EXPECT_EQ(MessageBoxes(), std::vector<std::string>{"Unable to find game!!: no data.win beside the program "
                                                     "(looked for /opt/games/data.win) and no -game <file> given"});
}

TEST_F(LoadGameTest, FailingPrepareStepShowsItsMessageAndStops) {
  Startup_Steps().timelinePrepare = [] { return false; };
  EXPECT_FALSE(Load(Game()));
  EXPECT_EQ(MessageBoxes(), std::vector<std::string>{"Failed to compile the actions in the time lines."});
  EXPECT_TRUE(InOrder(progress, {"Script_Prepare() \n", "TimeLine_Prepare() \n"}));
  EXPECT_EQ(Count(progress, "Object_Prepare"), 0u);
  EXPECT_EQ(Count(progress, "Finished PrepareGame"), 0u);
}

TEST_F(LoadGameTest, NoAudioSkipsTheAudioSteps) {
  static int audioCalls;
  for (bool noAudio : {false, true}) {
    SCOPED_TRACE(noAudio);
    Reset();
    Startup_LoadWiring().fillGameInfo = FillGameInfo;
    audioCalls = 0;
    Runner_StartupFlags().noAudio = noAudio;
    Startup_Steps().audioStartup = [] { ++audioCalls; };
    Startup_Steps().assignSoundsToGroups = [] { ++audioCalls; };
    ASSERT_TRUE(Load(Game()));
    EXPECT_EQ(audioCalls, noAudio ? 0 : 2);
    EXPECT_TRUE(InOrder(progress, {"Audio_Init()\n", "Game_Prepare()\n", "Finished PrepareGame() \n"}));
  }
}

TEST_F(LoadGameTest, EmbeddedImageIsTakenFromGameInfo) {
  static std::vector<uint8_t> image;
  image = Game().Build();
  Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
    FillGameInfo(info);
    info->embeddedImage = image.data();
    info->embeddedImageSize = uint32_t(image.size());
  };
  Runner_StartupFlags().exePath = (dir / "stonewake").string();
  ASSERT_TRUE(LoadPath("ignored.win"));
  EXPECT_EQ(Count(progress, "RunnerLoadGame() - "), 0u);
  EXPECT_NE(progress.find("TdG Game launching. Game file: " + (dir / "stonewake").string()), std::string::npos);
  EXPECT_EQ(LoadGame_State().image, image.data());
}

// Older bytecode is renumbered in place; the newer layout is left alone.
TEST_F(LoadGameTest, OlderCodeIsNormalisedInPlace) {
  auto ins = [](uint32_t op, uint32_t rest) { return (op << 24) | rest; };
  // old 18 (a comparison) -> 21 with kind 2; old 1 with an 8-byte operand (type 0); old 31 -> 31.
  std::vector<uint32_t> words = {ins(18, 0), ins(1, 0x40000000u), 0xDEADBEEF, 0xCAFEF00D, ins(31, 0)};
  std::vector<uint8_t> code(words.size() * 4);
  memcpy(code.data(), words.data(), code.size());
  for (int version : {14, 17}) {
    SCOPED_TRACE(version);
    Reset();
    Startup_LoadWiring().fillGameInfo = FillGameInfo;
    DataFileWriter w;
    w.GeneralInfo().formatVersion = uint8_t(version);
    w.AddCode("bdl_Script_a", code);
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
    const LoadGameState& st = LoadGame_State();
    // The CODE chunk follows GEN8 (8 + 8 + 136 bytes): count, entry offset, then the entry.
    uint32_t entry;
    memcpy(&entry, st.image + 8 + 8 + 136 + 8 + 4, 4);
    std::vector<uint32_t> got(words.size());
    memcpy(got.data(), st.image + entry + 8, code.size());
    if (version == 17) {
      EXPECT_EQ(got, words);
    } else {
      EXPECT_EQ(got[0], ins(21, 2 << 8));
      EXPECT_EQ(got[1], ins(5, 0x40000000u));
      EXPECT_EQ(got[2], 0xDEADBEEFu);  // operand untouched
      EXPECT_EQ(got[3], 0xCAFEF00Du);
      EXPECT_EQ(got[4], ins(31, 0));
    }
  }
}

TEST_F(LoadGameTest, OlderCodeEntriesSharingBytesFailTheLoad) {
  DataFileWriter w;
  w.GeneralInfo().formatVersion = 14;
  w.AddCode("bdl_Script_a", std::vector<uint8_t>(64, 0));
  w.AddCode("bdl_Script_b", std::vector<uint8_t>(64, 0));
  std::vector<uint8_t> b = w.Build();
  size_t code = FindChunk(b, "CODE");
  PatchU32(b, code + 8, GetU32(b.data() + code + 4));  // both entries name the first one
  WriteBytes(b);
  EXPECT_FALSE(LoadPath((dir / "data.win").string()));
  EXPECT_NE(LoadGame_LastError().find("chunk CODE"), std::string::npos) << LoadGame_LastError();
}

// The TXTR reader rewrites each texture page entry's page index in place, so no text may be
// handed out of TPAG: a feature name lying over an entry's page index is refused.
TEST_F(LoadGameTest, TextIsNeverHandedOutOfTheTexturePageEntries) {
  std::vector<uint8_t> b = Game().Build();
  size_t feat = FindChunk(b, "FEAT"), tpag = FindChunk(b, "TPAG");
  uint32_t entry = GetU32(b.data() + tpag + 4);
  PatchU32(b, feat + 4, entry + 20);  // the text is the page index
  WriteBytes(b);
  EXPECT_FALSE(LoadPath((dir / "data.win").string()));
  EXPECT_NE(LoadGame_LastError().find("chunk FEAT: feature 0 has a bad string offset"), std::string::npos)
      << LoadGame_LastError();
}

TEST_F(LoadGameTest, DebugInformationFileIsReadOnlyWhenItsContainerHolds) {
  // DBGI: 2 code-to-source entries, 1 source offset; SCPT: 1 text offset.
  std::vector<uint8_t> dbgi(4 * 5), scpt(4 * 2);
  uint32_t dbgiWords[] = {2, 7, 8, 1, 99};
  memcpy(dbgi.data(), dbgiWords, sizeof dbgiWords);
  uint32_t scptWords[] = {1, 55};
  memcpy(scpt.data(), scptWords, sizeof scptWords);
  auto container = [&](bool goodLength) {
    std::vector<uint8_t> b(8);
    memcpy(b.data(), "FORM", 4);
    for (auto [tag, payload] : {std::pair{"DBGI", dbgi}, std::pair{"SCPT", scpt}}) {
      size_t at = b.size();
      b.resize(at + 8 + payload.size());
      memcpy(b.data() + at, tag, 4);
      uint32_t len = uint32_t(payload.size());
      memcpy(b.data() + at + 4, &len, 4);
      memcpy(b.data() + at + 8, payload.data(), len);
    }
    uint32_t form = uint32_t(b.size() - 8) + (goodLength ? 0 : 1);
    memcpy(b.data() + 4, &form, 4);
    return b;
  };
  WriteBytes(container(true), "data.tddebug");
  ASSERT_TRUE(Load(Game()));
  EXPECT_NE(progress.find("Process Chunk: DBGI   20\n"), std::string::npos);
  EXPECT_EQ(LoadGame_State().debugCodeToSource, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(LoadGame_State().debugSources, std::vector<uint32_t>{99});
  EXPECT_EQ(LoadGame_State().debugScriptTexts, std::vector<uint32_t>{55});

  Reset();
  Startup_LoadWiring().fillGameInfo = FillGameInfo;
  WriteBytes(container(false), "data.tddebug");
  ASSERT_TRUE(Load(Game()));
  EXPECT_EQ(Count(progress, "Process Chunk: DBGI"), 0u);
  EXPECT_TRUE(LoadGame_State().debugFile.empty());

  // Zeros where its chunks should be: the file is not taken (nor read whole) and the game loads.
  Reset();
  Startup_LoadWiring().fillGameInfo = FillGameInfo;
  std::vector<uint8_t> zeros(1u << 20, 0);
  memcpy(zeros.data(), "FORM", 4);
  PatchU32(zeros, 4, uint32_t(zeros.size() - 8));
  WriteBytes(zeros, "data.tddebug");
  ASSERT_TRUE(Load(Game()));
  EXPECT_TRUE(LoadGame_State().debugFile.empty());
  EXPECT_EQ(Count(progress, "Process Chunk:    0\n"), 0u) << "zeros walked as empty chunks";
}

}  // namespace

namespace {

// Variable and function references inside the bytecode are patched in place along their
// occurrence chains; a chain that leaves the code fails the load.
class ReferenceChainTest : public LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    BuiltinFunction_Clear();
    BuiltinFunction_Register("dummy", Builtin, 0, 0);
    BuiltinFunction_Register("draw_self", Builtin, 0, 0);
    Data_Hooks().getOrAddInstanceId = [](const char* name, int32_t) {
      return std::string(name) == "hp" ? 1234 : -1;
    };
  }
  void TearDown() override {
    BuiltinFunction_Clear();
    LoadTest::TearDown();
  }
  // Bytecode of six words; the reference chains are set by patching VARI and FUNC.
  std::vector<uint8_t> Build(uint32_t varCount, uint32_t varFirst, uint32_t funcCount, uint32_t funcFirst,
                             size_t* code) {
    std::vector<uint32_t> words = {0x11000000u, 0xA0000008u, 0x20000000u, 0x5FFFFFF0u, 0x0000FFF5u, 24};
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), words.data(), bytes.size());
    DataFileWriter w;
    w.AddCode("bdl_Script_a", bytes);
    w.AddVariable({"hp", 0, 0});
    w.AddFunction("draw_self");
    std::vector<uint8_t> b = w.Build();
    *code = FindChunk(b, "CODE") + 16;  // count, entry offset, entry name, entry length
    size_t vari = FindChunk(b, "VARI"), func = FindChunk(b, "FUNC");
    PatchU32(b, vari + 12 + 12, varCount);
    PatchU32(b, vari + 12 + 16, uint32_t(*code + varFirst));
    PatchU32(b, func + 4 + 4, funcCount);
    PatchU32(b, func + 4 + 8, uint32_t(*code + funcFirst));
    return b;
  }
};

TEST_F(ReferenceChainTest, ChainsArePatchedWithTheResolvedIds) {
  size_t code;
  // Variable: occurrences at words 0 and 2 (their operand words 1 and 3 are patched; word 1's
  // low 28 bits give the distance 8 to the next). Function: one occurrence at word 5, after a
  // word whose low 16 bits are 0xFFF5.
  WriteBytes(Build(2, 0, 1, 20, &code));
  ASSERT_TRUE(LoadPath((dir / "data.win").string())) << LoadGame_LastError();
  const uint8_t* p = LoadGame_State().image + code;
  EXPECT_EQ(GetU32(p + 4), 0xA0000000u | 1234);
  EXPECT_EQ(GetU32(p + 12), 0x58000000u | 1234);  // top five bits kept
  int drawSelf = -1;
  ASSERT_TRUE(BuiltinFunction_Find("draw_self", &drawSelf));
  EXPECT_EQ(GetU32(p + 20), uint32_t(drawSelf) | 0x6000000u);
}

// An older-layout file's names are global names: the patched code holds the ids the runtime
// itself gives those names, whatever names the runtime had numbered before.
TEST_F(ReferenceChainTest, OlderLayoutNamesAreTheRuntimesGlobalNames) {
  const int32_t taken = Variable_AddGlobalName("older_layout_taken");
  ASSERT_GE(taken, 100000);
  // Two instructions with one operand word each (older opcode 0, which the renumbering keeps).
  std::vector<uint32_t> words = {0x40020000u, 0, 0x40020000u, 0};
  std::vector<uint8_t> bytes(words.size() * 4);
  memcpy(bytes.data(), words.data(), bytes.size());
  DataFileWriter w;
  w.GeneralInfo().formatVersion = 14;
  w.AddCode("bdl_Script_a", bytes);
  w.AddVariable({"older_layout_score", 0, 0});
  w.AddVariable({"older_layout_lives", 0, 0});
  w.AddVariable({"older_layout_unused", 0, 0});  // a chunk under 32 bytes would be passed over
  std::vector<uint8_t> b = w.Build();
  const size_t code = FindChunk(b, "CODE") + 16, vari = FindChunk(b, "VARI");
  // One occurrence each: the score at word 0, the lives at word 2 (12-byte entries).
  PatchU32(b, vari + 4, 1);
  PatchU32(b, vari + 8, uint32_t(code));
  PatchU32(b, vari + 12 + 4, 1);
  PatchU32(b, vari + 12 + 8, uint32_t(code + 8));
  WriteBytes(b);
  ASSERT_TRUE(LoadPath((dir / "data.win").string())) << LoadGame_LastError();
  const uint8_t* p = LoadGame_State().image + code;
  const int32_t score = int32_t(GetU32(p + 4) & 0x07FFFFFFu), lives = int32_t(GetU32(p + 12) & 0x07FFFFFFu);
  EXPECT_EQ(score, Variable_AddGlobalName("older_layout_score"));
  EXPECT_EQ(lives, Variable_AddGlobalName("older_layout_lives"));
  EXPECT_STREQ(Variable_GetName(score), "older_layout_score");
  EXPECT_STREQ(Variable_GetName(lives), "older_layout_lives");
  EXPECT_NE(score, taken);
  EXPECT_NE(score, lives);
}

TEST_F(ReferenceChainTest, ChainsLeavingTheCodeFailTheLoad) {
  struct Case {
    uint32_t varCount, varFirst, funcCount, funcFirst;
    const char* chunk;
  };
  // Word 2 reads as a distance of 0: a chain through it would go round in place for ever.
  for (Case c : {Case{2, 16, 0, 0, "VARI"}, Case{1, 0xFFFF0000u, 0, 0, "VARI"}, Case{0x7FFFFFFF, 4, 0, 0, "VARI"},
                 Case{7, 4, 0, 0, "VARI"},
                 Case{0, 0, 2, 20, "FUNC"}, Case{0, 0, 1, 0xFFFFFFF0u, "FUNC"}}) {
    SCOPED_TRACE(c.chunk);
    Reset();
    Data_Hooks().getOrAddInstanceId = [](const char*, int32_t) { return 7; };
    size_t code;
    WriteBytes(Build(c.varCount, c.varFirst, c.funcCount, c.funcFirst, &code));
    EXPECT_FALSE(LoadPath((dir / "data.win").string()));
    EXPECT_NE(LoadGame_LastError().find(std::string("chunk ") + c.chunk), std::string::npos) << LoadGame_LastError();
  }
}

TEST_F(ReferenceChainTest, UnresolvableVariableEndsTheProcess) {
  Data_Hooks().getOrAddInstanceId = [](const char*, int32_t) { return -1; };
  size_t code;
  WriteBytes(Build(0, 0, 0, 0, &code));
  EXPECT_FALSE(LoadPath((dir / "data.win").string()));
  EXPECT_EQ(LoadGame_LastError(), "Error on load\nUnable to find variable hp\n");
  EXPECT_EQ(ExitCodes(), std::vector<int>{1});
  EXPECT_FALSE(prepassThrew) << "a failure that ends the process is not raised first";
}

}  // namespace
