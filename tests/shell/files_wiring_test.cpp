// The files area as the composition root wires it: its builtin families in the product's
// registration, the game's name reaching the cache folder, and the shutdown steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/code/game_state.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/files/file_system/file_ops.h"
#include "runtime/files/file_system/support_folders.h"
#include "runtime/shell/startup.h"
#include "runtime/variables/builtin_variables.h"
#include "tests/files/script_calls.h"
#include "tests/world/each_refusal.h"
#include "tools/datafile/writer.h"

namespace {

class FilesWiring : public ScriptFiles {
 protected:
  void SetUp() override {
    ScriptFiles::SetUp();
    Startup_RegisterBuiltins();  // the product's registration replaces the fixture's
    Support_ResetFolders();
  }
  void TearDown() override {
    Support_DeleteTempDirectory();
    Support_ResetFolders();
    Params_Set(0, nullptr);
    BuiltinVariable_Clear();
    ScriptFiles::TearDown();
  }

  static int IdOf(const char* name) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    return id;
  }
  static std::string Variable(const char* name) {
    ScriptValue out;
    EXPECT_TRUE(BuiltinVariable_Get(nullptr, BuiltinVariable_Find(name), -1, &out.v)) << name;
    return out.v.Kind() == VALUE_STRING ? out.Str() : "<not a string>";
  }
};

TEST_F(FilesWiring, FileAndBufferFamiliesFollowTheMathFamilyInTheProductRegistration) {
  // Ids are places in the family sequence: math, then files (INI last), then buffers.
  const char* inOrder[] = {"sqrt", "file_bin_open", "file_text_open_read", "environment_get_variable",
                           "ini_open", "ini_close", "buffer_create", "buffer_decompress"};
  int previous = -1;
  for (const char* name : inOrder) {
    int id = IdOf(name);
    EXPECT_GT(id, previous) << name;
    previous = id;
  }
}

TEST_F(FilesWiring, PreInitMakesTheTemporaryFolderAndShutdownClosesWhatScriptsLeftOpen) {
  fs::create_directories(root + "/tmp");
  EnvOverride tmp("TMPDIR", root + "/tmp");
  const char* words[] = {"/games/stonewake", "-headless", "-game", "quarry.win"};
  Startup_PreInit(4, words);
  EXPECT_EQ(Call("parameter_count").Real(), 4);
  EXPECT_EQ(Call("parameter_string", {3}).Str(), "quarry.win");
  ASSERT_NE(Support_GetTempDirectory(), nullptr);
  const std::string temp = Support_GetTempDirectory();
  EXPECT_EQ(temp.rfind(root + "/tmp/Brindle.", 0), 0u) << temp;
  EXPECT_TRUE(fs::is_directory(temp));
  EXPECT_EQ(Variable("temp_directory"), temp);
  WriteFile(temp + "scratch.txt", "x");

  ScriptValue buffer = NewBuffer(16, eBuffer_Grow);
  ScriptValue file = Call("file_bin_open", {"kept.bin", 1});
  Call("file_bin_write_byte", {file, 42});
  EXPECT_FALSE(fs::exists(S + "kept.bin"));  // nothing reaches the disk before the close

  Startup_ShutdownRuntime();
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(ReadFile(S + "kept.bin"), "*");
  EXPECT_EQ(Buffer_Get(buffer.Index()), nullptr);
}

TEST_F(FilesWiring, TheLoadedGamesNameNamesTheCacheFolder) {
  EnvOverride cache("XDG_CACHE_HOME", root + "/cache");
  EXPECT_EQ(Support_GetCacheDirectory(), nullptr);  // no game, no name
  datafile::DataFileWriter w;
  w.GeneralInfo().gameName = "Quarry Run";
  const std::string path = root + "/game.win";
  ASSERT_TRUE(w.WriteFile(path));
  Runner_StartupFlags().gamePath = path;
  ProgressConsole().StartCapture();
  bool started = Startup_LoadGame();
  ProgressConsole().TakeCapture();
  Startup_UnloadGame();
  Runner_StartupFlags() = RunnerStartupFlags{};
  ASSERT_TRUE(started) << LoadGame_LastError();
  ASSERT_NE(Support_GetCacheDirectory(), nullptr);
  EXPECT_EQ(std::string(Support_GetCacheDirectory()), root + "/cache/Quarry Run/");
  EXPECT_TRUE(fs::is_directory(root + "/cache/Quarry Run"));
  EXPECT_EQ(Variable("cache_directory"), root + "/cache/Quarry Run/");
}

// The folder variables read with the allocation meter refusing each request of the read in
// turn: the text with its separator, a text the record had no memory for (read as empty), or
// the runtime error of program_directory; never a text written through a refused block.
TEST_F(FilesWiring, FolderVariablesWithoutMemoryAreTheirTextOrNone) {
  // A game in a folder (one named by a bare file name has none, and reads ""), with a name (a game
  // with none has no save folder, and reads "").
  Variable_FreeWorkingDirectory();
  Variable_InitWorkingDirectory("/games/quarry/data.win");
  const std::string name = GeneralInfo_Get().gameName;
  GeneralInfo_Get().gameName = "Quarry Run";
  for (const char* name : {"working_directory", "program_directory", "game_save_id"}) {
    SCOPED_TRACE(name);
    const std::string whole = Variable(name);
    ASSERT_FALSE(whole.empty());
    EXPECT_TRUE(whole.back() == '/' || whole.back() == '\\') << whole;
    ScriptValue out;
    const int refused = EachRefusal(
        [&] {
          out = ScriptValue();
          BuiltinVariable_Get(nullptr, BuiltinVariable_Find(name), -1, &out.v);
        },
        [&] {
          const std::string text = out.v.Kind() == VALUE_STRING ? RValue::GetString(out.v) : "";
          EXPECT_TRUE(text.empty() || text == whole) << text;
        });
    EXPECT_GT(refused, 0);
  }
  Variable_FreeWorkingDirectory();
  GeneralInfo_Get().gameName = name;
}

}  // namespace
