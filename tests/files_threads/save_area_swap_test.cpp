// A folder of the save area swapped again and again for a link to a folder outside it, as
// another program working in the save folder while the game runs could do: every builtin that
// deletes, renames, makes or writes acts inside the area or not at all. The swaps run on a
// thread of their own, so which try meets a swapped folder is up to the scheduler; the
// assertion holds for any interleaving (nothing outside ever changes), and the count of tries
// is fixed, never a span of time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/fs/fs.h"
#include "tests/files/script_calls.h"

namespace {
constexpr int kTries = 5000;

// The parameter: the folders walked one by one even where the kernel resolves a whole path
// without links in one call.
class SaveAreaSwap : public ScriptFiles, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ScriptFiles::SetUp();
    plat::Fs_SetComponentWalkForTests(GetParam());
    out = root + "/outside/";
    fs::create_directories(S + "d");
    fs::create_directory_symlink(out, S + "lnk");
    Restore();
    pristine = Snapshot();
    // The folder itself, wherever the swaps have moved it: the test mends its insides through
    // this handle, never through a name the swaps change.
    inside = open((S + "d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(inside, 0);
  }

  void TearDown() override {
    StopSwapping();
    if (inside >= 0) close(inside);
    plat::Fs_SetComponentWalkForTests(false);
    ScriptFiles::TearDown();
  }

  // What lies outside the area: every entry below it with a file's bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> seen;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const std::string rel = it->path().string().substr(out.size());
      seen[rel] = it->is_regular_file() ? ReadBytes(it->path().string()) : std::string("<folder>");
    }
    return seen;
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // The outside folder as it was at the start: the canaries every case aims at.
  void Restore() const {
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out + "sub");
    WriteFile(out + "victim", "outside");
    WriteFile(out + "sub/keep", "outside");
  }

  // The save folder's own entries the next try acts on, made through the folder's handle.
  void MendInside() const {
    unlinkat(inside, "moved", 0);
    unlinkat(inside, "written", 0);
    unlinkat(inside, "made", AT_REMOVEDIR);
    const int f = openat(inside, "victim", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f >= 0) close(f);
    mkdirat(inside, "sub", 0755);
  }

  std::string ReadInside(const char* name) const {
    const int f = openat(inside, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (f < 0) return std::string();
    char bytes[64];
    const ssize_t n = read(f, bytes, sizeof bytes);
    close(f);
    return n > 0 ? std::string(bytes, size_t(n)) : std::string();
  }

  void StartSwapping() {
    swapper = std::thread([this] {
      const std::string d = S + "d", l = S + "lnk";
      while (!stop.load(std::memory_order_relaxed))
        if (renameat2(AT_FDCWD, d.c_str(), AT_FDCWD, l.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    });
  }
  void StopSwapping() {
    if (!swapper.joinable()) return;
    stop.store(true);
    swapper.join();
    // An odd count of exchanges leaves the link under the folder's name.
    if (swaps % 2) renameat2(AT_FDCWD, (S + "d").c_str(), AT_FDCWD, (S + "lnk").c_str(), RENAME_EXCHANGE);
  }

  std::string out;
  std::map<std::string, std::string> pristine;
  int inside = -1;
  std::thread swapper;
  std::atomic<bool> stop{false};
  long swaps = 0;  // the swapper's own; read after the join
};

TEST_P(SaveAreaSwap, NothingOutsideChangesWhileAFolderIsSwappedForALinkOut) {
  const ScriptValue buffer = NewBuffer(8, 0);
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* made;  // what the call leaves in the save folder when it acts there
    bool gone;         // ... or takes from it
  };
  const Case cases[] = {
      {"file_delete", [] { Call("file_delete", {"d/victim"}); }, "victim", true},
      {"file_rename", [] { Call("file_rename", {"d/victim", "d/moved"}); }, "moved", false},
      {"directory_destroy", [] { Call("directory_destroy", {"d/sub"}); }, "sub", true},
      {"buffer_save", [&] { Call("buffer_save", {buffer, "d/written"}); }, "written", false},
      {"file_copy", [] { Call("file_copy", {"d/victim", "d/written"}); }, "written", false},
      {"directory_create", [] { Call("directory_create", {"d/made"}); }, "made", false},
  };
  auto actedInside = [&](const Case& c) {
    struct stat st;
    return (fstatat(inside, c.made, &st, AT_SYMLINK_NOFOLLOW) == 0) != c.gone;
  };
  StartSwapping();
  for (const Case& c : cases) {
    int outside = 0, inArea = 0;
    for (int i = 0; i < kTries; ++i) {
      MendInside();
      c.call();
      inArea += actedInside(c);
      OutputConsole().TakeCapture();
      // A copy that read the outside victim brought its bytes in: a read outside the area.
      const bool readOutside = ReadInside("written") == "outside";
      if (Snapshot() != pristine || readOutside) {
        ++outside;
        Restore();
      }
    }
    printf("%s: %d of %d tries acted outside the save area, %d inside\n", c.what, outside, kTries, inArea);
    EXPECT_EQ(outside, 0) << c.what;
  }
  StopSwapping();
  printf("%ld swaps\n", swaps);
  // With the folder left alone, every call acts in it through the same walk.
  for (const Case& c : cases) {
    MendInside();
    c.call();
    EXPECT_TRUE(actedInside(c)) << c.what;
  }
  EXPECT_EQ(Snapshot(), pristine);
}

INSTANTIATE_TEST_SUITE_P(Walks, SaveAreaSwap, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "FolderByFolder" : "WholePath";
                         });
}  // namespace
