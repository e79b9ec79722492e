// Library functions defined and called: every call shape of numbers and texts over a library of
// shapes, wrong counts and kinds, the external_* builtins, where libraries are looked for (the
// game's folder only) and what a failed load says.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/system/system.h"
#include "runtime/core/array.h"
#include "runtime/core/metering/metered_creations.h"
#include "tests/extensions/extensions_fixture.h"
#include "tests/extensions/libraries/shapes.h"
#include "tests/support/builtin_call.h"
#include "tests/support/fifo_releaser.h"
#include "tests/support/meter_scope.h"
#include "tests/world/each_refusal.h"

namespace {

using testcall::Call;
using testcall::Raised;
using testcall::Val;

class DllCalls : public ExtensionTest {
 protected:
  int32_t Define(const char* function, std::vector<int32_t> textArgs, bool textResult, const char* file = kShapesLibrary) {
    return DLL_Define(file, function, 1, int32_t(textArgs.size()), textArgs.data(), textResult ? 1 : 0);
  }
  Val Invoke(int32_t index, std::vector<Val> args) {
    Val result;
    std::vector<RValue> values;
    for (Val& a : args) values.push_back(a.v);
    DLL_Call(nullptr, nullptr, index, int32_t(values.size()), values.data(), &result.v);
    return result;
  }
  // What the output console said since the last look.
  std::string Output() {
    std::string said = OutputConsole().TakeCapture();
    OutputConsole().StartCapture();
    return said;
  }
};

std::string NumberArg(double d) {
  char text[64];
  snprintf(text, sizeof text, "n:%.17g", d);
  return text;
}

// Every shape: each argument arrives in its place, the result comes back as declared.
TEST_F(DllCalls, EveryShapeReceivesItsArgumentsInOrderAndReturnsItsValue) {
  struct Shape {
    std::string name;
    std::vector<int32_t> text;  // per argument
    bool textResult;
  };
  std::vector<Shape> shapes;
  for (int n = 0; n <= 4; ++n) {
    for (int mask = 0; mask < (1 << n); ++mask) {
      for (int result = 1; result <= 2; ++result) {
        Shape s{"", {}, result == 2};
        int code = result, place = 10;
        for (int i = 0; i < n; ++i, place *= 10) {
          const bool text = (mask >> i) & 1;
          s.text.push_back(text ? 1 : 0);
          code += (text ? 2 : 1) * place;
        }
        s.name = "mixed_" + std::to_string(code);
        shapes.push_back(s);
      }
    }
  }
  for (int n = 5; n <= 16; ++n) {
    shapes.push_back({"numbers_" + std::to_string(n), std::vector<int32_t>(size_t(n), 0), false});
    shapes.push_back({"numbers_text_" + std::to_string(n), std::vector<int32_t>(size_t(n), 0), true});
  }
  ASSERT_EQ(shapes.size(), 62u + 24u);
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const int32_t index = Define(s.name.c_str(), s.text, s.textResult);
    ASSERT_GE(index, 0) << Output();
    std::vector<Val> args;
    std::string expected;
    for (size_t i = 0; i < s.text.size(); ++i) {
      const std::string part = s.text[i] ? "t:text" + std::to_string(i) : NumberArg(double(i) + 0.25);
      expected += (i ? "," : "") + part;
      if (s.text[i]) args.emplace_back("text" + std::to_string(i));
      else args.emplace_back(double(i) + 0.25);
    }
    Val result = Invoke(index, args);
    if (s.textResult) {
      EXPECT_EQ(result.Text(), expected);
    } else {
      ASSERT_EQ(result.v.Kind(), VALUE_REAL);
      EXPECT_EQ(result.v.val, ShapeChecksum(expected.c_str()));
    }
  }
}

TEST_F(DllCalls, WrongCountsAndKindsAreCalledAsTheDefinitionSays) {
  const int32_t both = Define("mixed_212", {0, 1}, true);  // (number, text) -> text
  ASSERT_GE(both, 0);
  // A count other than the definition's: not called, the real 0.
  Val extra = Invoke(both, {1, "a", 2});
  EXPECT_EQ(extra.v.Kind(), VALUE_REAL);
  EXPECT_EQ(extra.v.val, 0);
  // A text where a number is declared arrives as 0; a number where a text is, as null.
  EXPECT_EQ(Invoke(both, {"5", 7}).Text(), "n:0,t:null");
  // Bools, int64 values and references arrive as their numbers.
  Val big;
  big.v.ConstructFromInt64(int64_t(1) << 40);
  EXPECT_EQ(Invoke(both, {Val::Bool(true), "x"}).Text(), "n:1,t:x");
  EXPECT_EQ(Invoke(both, {big, "x"}).Text(), NumberArg(double(int64_t(1) << 40)) + ",t:x");
  // A null text result reads as the empty text.
  const int32_t none = Define("null_text", {}, true);
  Val empty = Invoke(none, {});
  EXPECT_EQ(empty.v.Kind(), VALUE_STRING);
  EXPECT_EQ(empty.Text(), "");
  // An index nothing was defined at: the real 0.
  EXPECT_EQ(Invoke(999, {}).v.val, 0);
}

TEST_F(DllCalls, DefinitionsShareTheirLibraryAndExternalFreeUnloadsIt) {
  const int32_t a = Define("mixed_11", {0}, false);
  const int32_t again = Define("mixed_11", {0}, false);
  const int32_t b = Define("mixed_21", {1}, false);
  EXPECT_EQ(a, again);
  EXPECT_NE(a, b);
  EXPECT_EQ(DLL_FunctionCount(), 2);
  EXPECT_EQ(DLL_GetFunction(a)->module, DLL_GetFunction(b)->module);
  EXPECT_EQ(DLL_GetFunction(a)->path, B + kShapesLibrary);
  EXPECT_NE(Invoke(a, {2}).v.val, 0);
  Call("external_free", {kShapesLibrary});
  EXPECT_EQ(DLL_GetFunction(a)->module, nullptr);
  EXPECT_EQ(DLL_GetFunction(b)->module, nullptr);
  EXPECT_EQ(Invoke(a, {2}).v.val, 0);
}

// -ext leaves plain exports uncalled; a builtin-signature export is still called.
TEST_F(DllCalls, TheExtOptionStopsPlainCallsOnly) {
  const int32_t plain = Define("mixed_11", {0}, false);
  const int32_t builtin = Define("count_args", {}, false);
  ASSERT_GE(builtin, 0);
  EXPECT_EQ(DLL_GetFunction(builtin)->callKind, kDllCallBuiltin);
  DLL_Settings().externalCallsDisabled = true;
  EXPECT_EQ(Invoke(plain, {3}).v.val, 0);
  // The builtin form takes whatever count it is called with.
  EXPECT_EQ(Invoke(builtin, {1, 2, 3}).v.val, 3);
}

TEST_F(DllCalls, LibrariesLoadFromTheGameFolderOnly) {
  // A library copied into the writable save area is never loaded.
  fs::copy_file(B + kShapesLibrary, S + "saved.so");
  EXPECT_EQ(Define("mixed_1", {}, false, "saved.so"), -1);
  EXPECT_NE(Output().find("LoadLibraryW(\"" + B + "saved.so\") for function \"mixed_1\" failed"), std::string::npos);
  // Names that would leave the folder are refused before anything is looked at.
  for (std::string name : {S + "saved.so", std::string("../bundle/") + kShapesLibrary, std::string("sub\\lib.so"),
                           std::string("..lib.so")}) {
    EXPECT_EQ(Define("mixed_1", {}, false, name.c_str()), -1) << name;
    EXPECT_NE(Output().find("a library is named by its file name alone"), std::string::npos) << name;
  }
  // A name that does not load is retried in the same folder under the usual library names.
  const int32_t retried = Define("mixed_12", {0}, true, "ext_shapes.dll");
  ASSERT_GE(retried, 0) << Output();
  EXPECT_EQ(DLL_GetFunction(retried)->path, B + "ext_shapes.dll");
  EXPECT_EQ(Invoke(retried, {2}).Text(), "n:2");
}

TEST_F(DllCalls, AFailedLoadSaysWhyFromTheFileHeader) {
  std::vector<uint8_t> elf32(80, 0);
  memcpy(elf32.data(), "\x7f" "ELF", 4);
  elf32[4] = 1;  // 32-bit
  elf32[18] = 3;  // i386
  std::vector<uint8_t> arm(80, 0);
  memcpy(arm.data(), "\x7f" "ELF", 4);
  arm[4] = 2;
  arm[18] = 183;
  struct Case {
    const char* name;
    std::string bytes;  // empty with dir: a folder
    bool dir;
    const char* says;
  } cases[] = {
      {"none.so", "", false, "File doesn't exist."},
      {"folder.so", "", true, "Path points to a directory, not a file."},
      {"empty.so", "", false, "The file is empty."},
      {"small.so", "tiny", false, "The file is too small to be a valid DLL."},
      {"text.so", std::string(100, 'x'), false,
       "The file is not a valid DLL (expected a 0x464c457f signature, got 0x78787878)."},
      {"pe.so", "MZ" + std::string(98, '\0'), false,
       "The file is not a valid DLL (expected a 0x464c457f signature, got 0x00005a4d). Looks like a Windows binary (PE)."},
      {"elf32.so", std::string(elf32.begin(), elf32.end()), false,
       "Machine type mismatch - DLL is type 3 (x86/I386), game is type 62 (x64/AMD64). The file is a 32-bit library."},
      {"arm.so", std::string(arm.begin(), arm.end()), false,
       "Machine type mismatch - DLL is type 183 (ARM64), game is type 62 (x64/AMD64)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dir) fs::create_directories(B + c.name);
    else if (std::string(c.name) != "none.so") WriteFile(B + c.name, c.bytes);
    EXPECT_EQ(Define("f", {}, false, c.name), -1);
    const std::string line = Output();
    EXPECT_NE(line.find(std::string(". ") + c.says + "\n"), std::string::npos) << line;
    EXPECT_EQ(DLL_InspectFile((B + c.name).c_str()), c.says);
  }
  EXPECT_EQ(DLL_InspectFile((B + kShapesLibrary).c_str()), "");
}

// A library is loaded only from a regular file, checked by an open that does not wait: a FIFO
// nobody writes and a link to a device are refused at once, as a missing library is, and the
// inspection says what they are. What the loader says names the game's path; one file under two
// names is one library, and each other file is a library of its own.
TEST_F(DllCalls, ALibraryIsLoadedOnlyFromARegularFile) {
  ASSERT_EQ(mkfifo((B + "fifo.so").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", B + "zero.so");
  FifoReleaser releaser({B + "fifo.so"});
  for (const char* name : {"fifo.so", "zero.so"}) {
    SCOPED_TRACE(name);
    releaser.CallStarts();
    EXPECT_EQ(Define("mixed_1", {}, false, name), -1);
    releaser.CallEnds();
    EXPECT_EQ(releaser.LetGo(), 0) << "the load waited on the FIFO until its other end was opened";
    const std::string line = Output();
    EXPECT_NE(line.find("LoadLibraryW(\"" + B + name + "\") for function \"mixed_1\" failed with error code 126"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("Path points to something that is not a regular file (a FIFO or a device)."), std::string::npos)
        << line;
  }
  WriteFile(B + "text.so", std::string(100, 'x'));
  std::string error;
  EXPECT_EQ(plat::Library_Open((B + "text.so").c_str(), &error), nullptr);
  EXPECT_NE(error.find(B + "text.so"), std::string::npos) << error;

  fs::create_hard_link(B + kShapesLibrary, B + "again.so");
  void* shapes = plat::Library_Open((B + kShapesLibrary).c_str(), &error);
  ASSERT_NE(shapes, nullptr) << error;
  void* again = plat::Library_Open((B + "again.so").c_str(), &error);
  EXPECT_EQ(again, shapes);
  EXPECT_NE(plat::Library_Symbol(shapes, "mixed_1"), nullptr);
  plat::Library_Close(again);
  void* other = plat::Library_Open((B + kInterfaceLibrary).c_str(), &error);
  ASSERT_NE(other, nullptr) << error;
  EXPECT_NE(other, shapes);
  EXPECT_NE(plat::Library_Symbol(other, "iface_init"), nullptr);
  EXPECT_EQ(plat::Library_Symbol(other, "mixed_1"), nullptr);
  plat::Library_Close(other);
  plat::Library_Close(shapes);
}

// A library of the system's own is loaded by its file name through the system's search (the
// program's libraries that load on demand, video playback's); a missing one says its name, and a
// name with a folder in it is no such name, even of a library that loads by its path.
TEST_F(DllCalls, ASystemLibraryIsLoadedByItsNameAlone) {
  std::string error;
  void* z = plat::Library_OpenSystem("libz.so.1", &error);
  ASSERT_NE(z, nullptr) << error;
  EXPECT_NE(plat::Library_Symbol(z, "zlibVersion"), nullptr);
  plat::Library_Close(z);
  EXPECT_EQ(plat::Library_OpenSystem("libsw_no_such_library.so.3", &error), nullptr);
  EXPECT_NE(error.find("libsw_no_such_library.so.3"), std::string::npos) << error;
  for (const std::string& name : {B + kShapesLibrary, std::string("./libz.so.1"), std::string()}) {
    error.clear();
    EXPECT_EQ(plat::Library_OpenSystem(name.c_str(), &error), nullptr) << name;
    EXPECT_EQ(error, "not a library name") << name;
  }
}

// A library that finds the library it ships beside itself through its run path ($ORIGIN) loads
// from the game's folder, and its function answers through its neighbour's.
TEST_F(DllCalls, ALibraryFindsTheLibrariesItShipsBesideItself) {
  for (const char* lib : {"libext_origin.so", "libext_neighbour.so"})
    fs::copy_file(std::string(SW_TEST_LIBRARY_DIR) + "/" + lib, B + lib);
  const int32_t id = Define("origin_answer", {}, false, "libext_origin.so");
  ASSERT_GE(id, 0) << Output();
  EXPECT_EQ(Invoke(id, {}).Real(), 42);
}

// The descriptors this process has open.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The process's limit of open descriptors lowered for a scope (never raised).
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &m_old);
    rlimit low = m_old;
    if (low.rlim_cur == RLIM_INFINITY || low.rlim_cur > limit) low.rlim_cur = limit;
    m_set = setrlimit(RLIMIT_NOFILE, &low) == 0;
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_old); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;
  bool Set() const { return m_set; }

 private:
  rlimit m_old{};
  bool m_set = false;
};

// Definitions keep no descriptor open. Under a limit of 256 open descriptors, 300 distinct files
// defined one after another (200 libraries, each a copy of its own, and 100 files that are none:
// text and empty files) each load or fail as they should; as many descriptors are open after as
// before, and the game's own files still open, write and read.
TEST_F(DllCalls, DefinitionsKeepNoDescriptorOpen) {
  const std::string library = ReadFile(std::string(SW_TEST_LIBRARY_DIR) + "/libext_build1.so");
  ASSERT_FALSE(library.empty());
  // Every third file is none, a text or an empty file in turn.
  auto isLibrary = [](int i) { return i % 3 != 0; };
  for (int i = 0; i < 300; ++i)
    WriteFile(B + "lib" + std::to_string(i) + ".so", isLibrary(i) ? library : std::string(i % 2 ? 100 : 0, 'x'));
  const int before = OpenDescriptors();
  DescriptorLimit limit(256);
  ASSERT_TRUE(limit.Set());
  int loaded = 0, refused = 0;
  std::string said;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "lib" + std::to_string(i) + ".so";
    const int32_t id = Define("build_answer", {}, false, name.c_str());
    said += Output();
    if (!isLibrary(i))
      refused += id == -1;
    else if (id >= 0 && Invoke(id, {}).Real() == 1)
      ++loaded;
  }
  EXPECT_EQ(loaded, 200) << "libraries loaded and called";
  EXPECT_EQ(refused, 100) << "files that are none refused";
  int full = 0;
  for (size_t at = said.find("Too many open files"); at != std::string::npos; at = said.find("Too many open files", at + 1))
    ++full;
  EXPECT_EQ(full, 0) << "loads that found no descriptor free";
  EXPECT_EQ(OpenDescriptors(), before);
  ASSERT_TRUE(LoadSave_WriteSaveFile("after.txt", "written after", 13));
  int32_t size = 0;
  uint8_t* read = LoadSave_ReadSaveFile("after.txt", &size, 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read), size_t(size)), "written after");
  MemoryManager_Free(read);
}

// A library replaced on disk by another build, freed and defined again, is the build now on disk:
// its functions answer as that build does, whether the file was renamed over while loaded or
// rewritten in place after the free, and a function it lacks is no longer defined. Back to the
// first build, the same: no load of the path was left holding the library.
TEST_F(DllCalls, ALibraryFreedAndDefinedAgainIsTheOneNowOnDisk) {
  const char* name = "libext_build.so";
  const std::string path = B + name;
  auto build = [](int n) {
    return ReadFile(std::string(SW_TEST_LIBRARY_DIR) + "/libext_build" + std::to_string(n) + ".so");
  };
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "rewritten in place after the free" : "renamed over, then freed");
    DLL_Reset();
    WriteFile(path, build(1));
    const int32_t answer = Define("build_answer", {}, false, name);
    const int32_t twice = Define("build_twice", {0}, false, name);
    const int32_t firstOnly = Define("build_first_only", {}, false, name);
    ASSERT_GE(answer, 0);
    ASSERT_GE(twice, 0);
    ASSERT_GE(firstOnly, 0);
    EXPECT_EQ(Invoke(answer, {}).Real(), 1);
    for (const int next : {2, 1}) {
      SCOPED_TRACE("build " + std::to_string(next));
      if (inPlace) {
        EXPECT_EQ(Call("external_free", {name}).Real(), 0);
        const fs::file_status was = fs::status(path);
        WriteFile(path, build(next));
        EXPECT_EQ(fs::status(path).type(), was.type());
      } else {
        WriteFile(B + "next.so", build(next));
        fs::rename(B + "next.so", path);
        EXPECT_EQ(Call("external_free", {name}).Real(), 0);
      }
      EXPECT_EQ(Invoke(answer, {}).Real(), 0) << "a freed library's function is not called";
      EXPECT_EQ(Define("build_answer", {}, false, name), answer);
      EXPECT_EQ(Invoke(answer, {}).Real(), next);
      EXPECT_EQ(Define("build_twice", {0}, false, name), twice);
      EXPECT_EQ(Invoke(twice, {10}).Real(), 20 + next);
      if (next == 2) {
        EXPECT_EQ(Define("build_first_only", {}, false, name), -1);
        EXPECT_EQ(Invoke(firstOnly, {}).Real(), 0);
      } else {
        EXPECT_EQ(Define("build_first_only", {}, false, name), firstOnly);
        EXPECT_EQ(Invoke(firstOnly, {}).Real(), 1);
      }
    }
    EXPECT_EQ(DLL_FunctionCount(), 3);
  }
}

// Writes the bytes over the file from its start: the same file (its number kept), as long as it
// was. A library loaded from it keeps the pages the loader wrote (its relocations); a truncation
// would take those from it too, a loss no loader can undo (a library truncated while loaded is
// not to be called again, nor unloaded).
void Overwrite(const std::string& path, const std::string& bytes) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

// A library still loaded from its file -- under a second name (a symbolic or a hard link to that
// file), kept by the system (opened with no unloading), or needed by another loaded library (one
// defined after it, or one it was loaded for) -- whose file is then replaced, renamed over or
// written over in place, freed by its name and defined again, is never its old build taken for the
// file now at that name: a definition is the new build, or fails saying where the old one is still
// loaded. While the file is as it was, both names are one library, freed and defined again or
// not; rewritten back, the file is that library again; once whatever kept it lets it go, the name
// is the new build.
TEST_F(DllCalls, ALibraryStillLoadedElsewhereIsNeverTheBuildItsFileReplaced) {
  enum Keeper { kSymbolicLink, kHardLink, kNoUnloading, kNeededByALaterLibrary, kLoadedForALibrary };
  const struct {
    Keeper keeper;
    bool inPlace;
    const char* what;
  } cases[] = {
      {kSymbolicLink, false, "symbolic link, renamed over"},
      {kHardLink, false, "hard link, renamed over"},
      {kNoUnloading, false, "kept with no unloading, renamed over"},
      {kNeededByALaterLibrary, false, "needed by a library defined after it, renamed over"},
      {kLoadedForALibrary, false, "loaded for a library that needs it, renamed over"},
      {kSymbolicLink, true, "symbolic link, written over in place"},
      {kHardLink, true, "hard link, written over in place"},
      {kNoUnloading, true, "kept with no unloading, written over in place"},
      {kNeededByALaterLibrary, true, "needed by a library defined after it, written over in place"},
      {kLoadedForALibrary, true, "loaded for a library that needs it, written over in place"},
  };
  const std::string dir = std::string(SW_TEST_LIBRARY_DIR) + "/";
  const std::string build2 = ReadFile(dir + "libext_build2.so");
  // What a definition of the function from the file gave: what the function answers, "missing"
  // when the library has no such export, "still loaded" when the library is refused for being
  // still loaded from the file it replaced (the console line is kept in `said`).
  std::string said;
  auto defined = [&](const std::string& file, const char* function) -> std::string {
    const int32_t noText[1] = {0};  // no arguments, given as a list so that a missing export is said
    const int32_t id = DLL_Define(file.c_str(), function, 1, 0, noText, 0);
    const std::string line = Output();
    said += line;
    if (id >= 0) return std::to_string(int(Invoke(id, {}).Real()));
    if (line.find("Could not find function") != std::string::npos) return "missing";
    if (line.find("while its library stayed loaded") != std::string::npos) return "still loaded";
    return "failed: " + line;
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DLL_Reset();
    said.clear();
    // The library whose file is replaced: a build of its own under a name no earlier case loaded
    // (a library kept with no unloading stays loaded under its name), or the neighbour another
    // library needs, which is let go whole at each case's end.
    const bool neighbour = c.keeper == kNeededByALaterLibrary || c.keeper == kLoadedForALibrary;
    const std::string name = neighbour ? "libext_neighbour.so" : "libext_case" + std::to_string(n++) + ".so";
    const std::string path = B + name, link = "libext_link.so";
    std::string older = ReadFile(dir + (neighbour ? "libext_neighbour.so" : "libext_build1.so"));
    std::string newer = build2;
    if (c.inPlace) {
      // Written over in place, the file keeps its size: both builds padded with zeros to one.
      older.resize(std::max(older.size(), newer.size()), '\0');
      newer.resize(older.size(), '\0');
    }
    const char* oldOnly = neighbour ? "neighbour_answer" : "build_first_only";
    const std::string oldBuild = neighbour ? "missing 41" : "1 1";  // build_answer, then oldOnly
    const std::string newBuild = "2 missing";
    WriteFile(path, older);
    fs::remove(B + link);
    auto builds = [&](const std::string& file) { return defined(file, "build_answer") + " " + defined(file, oldOnly); };
    // What keeps the library loaded, and a function defined through it.
    std::string keeper;
    const char* keeperFunction = oldOnly;
    std::string keeperAnswer = neighbour ? "41" : "1";
    switch (c.keeper) {
      case kSymbolicLink:
      case kHardLink: {
        if (c.keeper == kSymbolicLink) fs::create_symlink(name, B + link);
        else fs::create_hard_link(path, B + link);
        keeper = link;
        ASSERT_EQ(defined(link, oldOnly), "1") << said;
        EXPECT_EQ(builds(name), oldBuild) << said;
        const DLL_RFunction* byLink = DLL_GetFunction(0);
        const DLL_RFunction* byName = DLL_GetFunction(DLL_FunctionCount() - 1);
        EXPECT_EQ(byName->module, byLink->module) << "one file under two names is one library";
        Call("external_free", {name});
        EXPECT_EQ(builds(name), oldBuild) << said;
        EXPECT_EQ(DLL_GetFunction(DLL_FunctionCount() - 1)->module, byLink->module)
            << "freed and defined again, the file unchanged, it is the library of the other name still";
        break;
      }
      case kNoUnloading: {
        void* kept = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(kept, nullptr) << dlerror();
        dlclose(kept);
        EXPECT_EQ(builds(name), oldBuild) << said;
        break;
      }
      case kNeededByALaterLibrary:
      case kLoadedForALibrary:
        fs::copy_file(dir + "libext_origin.so", B + "libext_origin.so", fs::copy_options::overwrite_existing);
        if (c.keeper == kNeededByALaterLibrary) {
          EXPECT_EQ(builds(name), oldBuild) << said;
        }
        keeper = "libext_origin.so";
        keeperFunction = "origin_answer";
        keeperAnswer = "42";
        ASSERT_EQ(defined(keeper, keeperFunction), keeperAnswer) << said;
        break;
    }
    struct stat was{};
    ASSERT_EQ(stat(path.c_str(), &was), 0);
    if (c.inPlace) {
      Overwrite(path, newer);
    } else {
      WriteFile(B + "next.so", newer);
      fs::rename(B + "next.so", path);
    }
    struct stat now{};
    ASSERT_EQ(stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino == was.st_ino, c.inPlace);
    Call("external_free", {name});
    // Defined again after the free, the name is the file now there or refused, saying where the
    // old build is still loaded; never the old build.
    auto newOrRefused = [&] {
      said.clear();
      const std::string answered = builds(name);
      EXPECT_TRUE(answered == newBuild || answered == "still loaded still loaded")
          << "the name gave " << answered << " (the old build gives " << oldBuild << ", the file now there "
          << newBuild << ")\n"
          << said;
      if (answered != "still loaded still loaded") return;
      const bool linked = c.keeper == kSymbolicLink || c.keeper == kHardLink;
      EXPECT_NE(said.find("\"" + path + "\""), std::string::npos) << said;
      EXPECT_NE(said.find(linked ? "under \"" + B + link + "\"" : "kept by the system"), std::string::npos)
          << said;
    };
    newOrRefused();
    if (c.inPlace) {
      // Written back, the file is the library still loaded: it and whatever kept it answer as
      // that build again.
      Overwrite(path, older);
      EXPECT_EQ(defined(keeper.empty() ? name : keeper, keeperFunction), keeperAnswer) << said;
      EXPECT_EQ(builds(name), oldBuild) << said;
    } else {
      // The keeper still answers as the build it was defined from; once it lets go of the library,
      // the name is the file now there (a library kept with no unloading is never let go).
      if (!keeper.empty()) {
        EXPECT_EQ(defined(keeper, keeperFunction), keeperAnswer) << said;
        Call("external_free", {keeper});
      }
      Call("external_free", {name});
      if (c.keeper == kNoUnloading) newOrRefused();
      else EXPECT_EQ(builds(name), newBuild) << said;
    }
  }
  // A name refused so is not retried under its other forms ("lib<name>.so" here, another library
  // that has the function), which would load something else for it.
  DLL_Reset();
  said.clear();
  WriteFile(B + "ext_kept.so", ReadFile(dir + "libext_build1.so"));
  fs::create_symlink("ext_kept.so", B + "ext_kept_link.so");
  fs::copy_file(B + kShapesLibrary, B + "libext_kept.so");
  ASSERT_EQ(defined("ext_kept_link.so", "build_answer"), "1") << said;
  ASSERT_EQ(defined("ext_kept.so", "build_answer"), "1") << said;
  WriteFile(B + "next.so", build2);
  fs::rename(B + "next.so", B + "ext_kept.so");
  Call("external_free", {"ext_kept.so"});
  EXPECT_EQ(defined("ext_kept.so", "mixed_1"), "still loaded") << said;
}

TEST_F(DllCalls, AMissingExportIsReportedWithItsArgumentKinds) {
  EXPECT_EQ(Define("nowhere", {0, 1}, false), -1);
  EXPECT_EQ(Output(), "Could not find function \"nowhere\" in \"" + B + kShapesLibrary +
                          "\" with argument types [0, 1].\n");
  EXPECT_EQ(DLL_FunctionCount(), 0);
}

TEST_F(DllCalls, ExternalDefineChecksItsArgumentsAndCallsThrough) {
  EXPECT_EQ(Raised("external_define", {kShapesLibrary, "mixed_111", 0, 0, 2, 0}),
            "Wrong number of arguments to external_define()");
  EXPECT_EQ(Raised("external_define", {kShapesLibrary, "numbers_5", 0, 0, 5, 0, 1, 0, 0, 0}),
            "DLL functions with more than 4 arguments cannot have string arguments");
  std::vector<Val> many = {kShapesLibrary, "numbers_16", 0, 0, 17};
  for (int i = 0; i < 17; ++i) many.emplace_back(0);
  EXPECT_EQ(Raised("external_define", many), "DLL functions can have at most 16 arguments");
  EXPECT_EQ(Raised("external_define", {kShapesLibrary, "nowhere", 0, 0, 0}), "Error defining an external function.");
  // (text, number) -> text
  Val id = Call("external_define", {kShapesLibrary, "mixed_1222", 0, 1, 3, 1, 1, 0});
  ASSERT_GE(id.Real(), 0);
  EXPECT_EQ(Call("external_call", {id, "a", "b", 2.5}).Text(), "t:a,t:b,n:2.5");
  EXPECT_EQ(Call("external_call", {-1, "a"}).Real(), -1);
}

// external_define with the allocation meter refusing each of its requests in turn: the define
// fails with its error and leaves no function defined, or defines one that calls through.
TEST_F(DllCalls, ExternalDefineWithoutMemoryDefinesNothing) {
  const std::vector<Val> define = {kShapesLibrary, "mixed_1", 0, 0, 0};
  Val id;
  const int refused = EachRefusal(
      [&] {
        DLL_Reset();
        id = Val(-2);
        id = Call("external_define", define);
      },
      [&] {
        if (id.Real() >= 0) EXPECT_EQ(DLL_FunctionCount(), 1);
        else EXPECT_EQ(DLL_FunctionCount(), 0);
      });
  EXPECT_GT(refused, 0);
  DLL_Reset();
  EXPECT_GE(Call("external_define", define).Real(), 0);
  EXPECT_EQ(DLL_FunctionCount(), 1);
}

// A definition a failed bounded run added is taken back: the index goes to the next definition,
// which calls its own function.
TEST_F(DllCalls, ADefinitionAFailedRunAddedIsTakenBack) {
  {
    MeterScope meter;
    const size_t mark = Metered_Mark();
    EXPECT_EQ(Call("external_define", {kShapesLibrary, "mixed_1", 0, 0, 0}).Real(), 0);
    EXPECT_EQ(DLL_FunctionCount(), 1);
    Metered_Undo(mark);
  }
  EXPECT_EQ(DLL_FunctionCount(), 0);
  const Val id = Call("external_define", {kShapesLibrary, "mixed_1222", 0, 1, 3, 1, 1, 0});
  EXPECT_EQ(id.Real(), 0);
  EXPECT_EQ(Call("external_call", {id, "a", "b", 2.5}).Text(), "t:a,t:b,n:2.5");
}

TEST_F(DllCalls, ALiveWallpaperCallsNoNativeCode) {
  Runner_StartupFlags().liveWallpaper = true;
  for (const char* name : {"external_define", "external_call", "external_free"})
    EXPECT_EQ(Raised(name, {kShapesLibrary}), std::string("Error :: ") + name + " invalid in a Live Wallpaper\n");
  EXPECT_EQ(Define("mixed_1", {}, false), -1);
  EXPECT_EQ(Output(), std::string("Unable to load DLL ") + kShapesLibrary + " in Live Wallpaper\n");
}

}  // namespace
