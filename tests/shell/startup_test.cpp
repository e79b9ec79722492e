// The runner as a process: stonewake started on writer-built data files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"
#include "tools/datafile/writer_objects.h"

extern char** environ;

namespace {

struct ProcessResult {
  int exitCode = -1;
  std::string out, err;
};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class StonewakeProcess : public testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sw_shell_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Runs the real executable with the arguments and this process's environment plus `env`
  // ("NAME=value" entries, which win); standard output and error go to files.
  ProcessResult Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{SW_STONEWAKE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    std::string outPath = (dir / "out.txt").string(), errPath = (dir / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& e : envCopy) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);  // getenv takes the first match
    envp.push_back(nullptr);
    pid_t pid = 0;
    ProcessResult r;
    int rc = posix_spawn(&pid, SW_STONEWAKE, &actions, nullptr, raw.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    return r;
  }

  std::string Write(const datafile::DataFileWriter& w) {
    std::string path = (dir / "game.win").string();
    EXPECT_TRUE(w.WriteFile(path));
    return path;
  }

  std::filesystem::path dir;
};

TEST_F(StonewakeProcess, LoadsAWriterBuiltFileThroughTheStartUpAndEnds) {
  datafile::DataFileWriter w;
  w.AddCode("bdl_Object_player_Create_0");
  datafile::ObjectSpec player;
  player.name = "player";
  datafile::AddObjects(w, {player});
  ProcessResult r = Start({"-headless", "-game", Write(w)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The start-up lines, in order: the file read, the chunk passes, the preparation.
  std::vector<std::string> lines = {"RunnerLoadGame: ", "Get Resolution\n", "InitBDLFunctions\n",
                                    "Init Graphics\n",  "Do The Work\n",    "Process Chunk: OBJT",
                                    "Preparing 2 objects:\n", "Finished PrepareGame() \n"};
  size_t at = 0;
  for (const std::string& l : lines) {
    size_t p = r.out.find(l, at);
    ASSERT_NE(p, std::string::npos) << "missing \"" << l << "\" in order in:\n" << r.out;
    at = p + l.size();
  }
  EXPECT_EQ(r.err, "");
}

TEST_F(StonewakeProcess, DamagedOrMissingFileGivesTheLoadersMessageAndFails) {
  datafile::DataFileWriter w;
  std::vector<uint8_t> scripts(12, 0);
  scripts[0] = 0xE8;  // 1000 scripts in a 12-byte chunk
  scripts[1] = 0x03;
  w.AddRawChunk("SCPT", scripts);
  ProcessResult damaged = Start({"-headless", "-game", Write(w)});
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.err.find("Data file chunk SCPT: script count 1000 does not fit in the chunk"),
            std::string::npos)
      << damaged.err;

  std::vector<uint8_t> cut = w.Build();
  cut.resize(cut.size() - 3);  // the FORM length no longer matches
  std::string path = (dir / "cut.win").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
  ProcessResult truncated = Start({"-headless", "-game", path});
  EXPECT_EQ(truncated.exitCode, 1);
  EXPECT_NE(truncated.err.find("Error attempting to load wad file with unexpected size"), std::string::npos)
      << truncated.err;

  // The asset readers the start-up installs see their chunks: 16 records in an 8-byte chunk.
  const struct {
    const char* tag;
    const char* message;
  } kAssetChunks[] = {
      {"BGND", "Data file chunk BGND: background count 16 does not fit in the chunk"},
      {"SPRT", "Data file chunk SPRT: sprite count 16 does not fit in the chunk"},
  };
  for (const auto& c : kAssetChunks) {
    datafile::DataFileWriter assets;
    assets.AddRawChunk(c.tag, {0x10, 0, 0, 0, 0, 0, 0, 0});
    ProcessResult r = Start({"-headless", "-game", Write(assets)});
    EXPECT_EQ(r.exitCode, 1) << c.tag;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }

  ProcessResult missing = Start({"-headless", "-game", (dir / "absent.win").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Unable to find game!!: "), std::string::npos) << missing.err;
}

TEST_F(StonewakeProcess, ARunLeavesNothingInTheTemporaryFolder) {
  // The run's temporary folder is made there at start-up and deleted with what it holds at
  // shutdown (tests/shell/files_wiring_test.cpp shows both steps in one process).
  std::filesystem::create_directories(dir / "tmp");
  datafile::DataFileWriter w;
  ProcessResult r = Start({"-headless", "-game", Write(w)}, {"TMPDIR=" + (dir / "tmp").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
}

}  // namespace
