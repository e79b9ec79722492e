// A throw-away world for file tests: a temporary root holding the save area (through
// XDG_DATA_HOME), the bundle folder and a current directory, torn down afterwards. The user's
// real home and data folders are never touched.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/console.h"
#include "runtime/files/save_area.h"
#include "tests/support/test_process.h"

namespace fs = std::filesystem;

// SetUp builds a fresh folder tree for each test, then points the environment, the process's
// current directory and the LoadSave folders into it; TearDown undoes this. S and B end in '/', so
// tests append names directly, while root and C do not. A derived fixture calls this SetUp before
// its own steps and this TearDown after them, since its own work relies on the folders. Console
// output is captured from the end of SetUp.
class FileAreas : public testing::Test {
 protected:
  void SetUp() override {
    const std::string made = Test_MakeTemporaryFolder("sw_files_");
    ASSERT_FALSE(made.empty());
    // The canonical form has no symbolic links, so paths built from root compare as plain text.
    root = fs::canonical(made).string();
    oldCwd = fs::current_path().string();
    SaveEnv("XDG_DATA_HOME", oldXdg, hadXdg);
    SaveEnv("HOME", oldHome, hadHome);
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    LoadSave_Reset();
    // Computed only after XDG_DATA_HOME has been changed, so the save folder falls under root.
    S = LoadSave_ComputeSaveDirectory("TestGame");
    B = root + "/bundle/";
    C = root + "/cwd";
    fs::create_directories(S);
    fs::create_directories(B);
    fs::create_directories(C);
    fs::create_directories(root + "/home");
    fs::current_path(C);
    LoadSave_SetBundleDirectory(B.c_str());
    LoadSave_SetWorkingDirectory(B.c_str());
    LoadSave_SetSaveDirectory(S.c_str());
    OutputConsole().StartCapture();
  }

  void TearDown() override {
    OutputConsole().TakeCapture();
    LoadSave_Reset();
    // The process leaves the tree before it is removed, so it is not left in a deleted directory.
    fs::current_path(oldCwd);
    RestoreEnv("XDG_DATA_HOME", oldXdg, hadXdg);
    RestoreEnv("HOME", oldHome, hadHome);
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw out of TearDown.
    fs::remove_all(root, ec);
  }

  std::string SaveOut(const char* name, int* rc = nullptr) {
    char out[2048];
    int r = LoadSave_ResolveSavePath(out, sizeof out, name);
    if (rc) *rc = r;
    return out;
  }
  std::string BundleOut(const char* name, int* rc = nullptr) {
    char out[2048];
    int r = LoadSave_ResolveBundlePath(out, sizeof out, name);
    if (rc) *rc = r;
    return out;
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  // The names in a folder, sorted.
  static std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no specified order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file that cannot be opened reads as an empty string, so a test for absence needs fs::exists.
  static std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  std::string root, S, B, C;

 private:
  static void SaveEnv(const char* name, std::string& value, bool& had) {
    const char* v = getenv(name);
    // Tells an unset variable from one set to an empty text, so that RestoreEnv can unset it
    // again.
    had = v != nullptr;
    value = v ? v : "";
  }
  static void RestoreEnv(const char* name, const std::string& value, bool had) {
    if (had)
      setenv(name, value.c_str(), 1);
    else
      unsetenv(name);
  }
  std::string oldCwd, oldXdg, oldHome;
  bool hadXdg = false, hadHome = false;
};
