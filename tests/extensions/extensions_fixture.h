// Extension tests: a throw-away game folder (the bundle area) holding copies of the test
// libraries, an empty function table and package table, and the extension builtins registered.
#pragma once
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/data/load_game.h"
#include "runtime/ds/ds.h"
#include "runtime/extensions/dll_functions.h"
#include "runtime/extensions/extension_binding.h"
#include "runtime/extensions/extension_builtins.h"
#include "runtime/extensions/extension_packages.h"
#include "tests/files/files_fixture.h"
#include "tests/support/data_chunks.h"
#include "tools/datafile/writer_extensions.h"

constexpr const char* kShapesLibrary = "libext_shapes.so";
constexpr const char* kInterfaceLibrary = "libext_interface.so";

class ExtensionTest : public FileAreas {
 protected:
  void SetUp() override {
    FileAreas::SetUp();
    for (const char* lib : {kShapesLibrary, kInterfaceLibrary})
      fs::copy_file(std::string(SW_TEST_LIBRARY_DIR) + "/" + lib, B + lib, fs::copy_options::overwrite_existing);
    DLL_Reset();
    Extension_ResetBinding();
    Extension_FreeAll();
    Runner_StartupFlags().liveWallpaper = false;
    BuiltinFunction_Clear();
    Extension_RegisterExternalCallBuiltins();
    Extension_RegisterBuiltins();
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    Runner_StartupFlags().liveWallpaper = false;
    Extension_ResetBinding();
    Extension_FreeAll();
    DLL_Reset();
    DS_FreeAll();
    FileAreas::TearDown();
  }

  // Reads an EXTN chunk the writer made from the packages, as the loader's pre-pass does.
  bool LoadPackages(const std::vector<datafile::ExtensionPackageSpec>& packages) {
    datafile::DataFileWriter w;
    datafile::AddExtensions(w, packages);
    file = w.Build();
    return Extension_Load(DataFile_Chunk(file, "EXTN"));
  }

  std::vector<uint8_t> file;  // the image the packages' chunk was read from
};
