// Zip archives: archives written by Python's zipfile (an independent writer) unzip directly and
// asynchronously with the right files and bytes; hostile entries of every kind are refused and
// nothing lands outside the target; zip_create / zip_add_file / zip_save build an archive that
// Python reads back. The tests that need python3 skip, saying so, when it is missing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "runtime/files/zip/unzip.h"
#include "runtime/files/zip/zip_archive.h"
#include "runtime/net/save_load/zip_builtins.h"
#include "tests/net/save_load_fixture.h"

namespace {

using testcall::Call;
using testcall::Raised;
using testcall::Val;

// The Save-Load events' maps, in order.
std::map<std::string, double>& Event(size_t i) { return savetest::Fired()[i].fields; }

bool HavePython() { return system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0; }

class ZipTest : public savetest::AsyncFileTest {
 protected:
  void SetUp() override {
    AsyncFileTest::SetUp();
    Zip_RegisterBuiltins();
  }
  // Runs a Python script with the root folder as its argument.
  void Python(const std::string& script) {
    const std::string file = root + "/make.py";
    WriteFile(file, script);
    ASSERT_EQ(system(("python3 " + file + " " + root).c_str()), 0) << script;
  }
};

// Two files, a folder entry, an empty file and a file in a subfolder; stored and deflated.
const char kGoodArchive[] = R"(
import sys, zipfile
root = sys.argv[1]
with zipfile.ZipFile(root + '/bundle/pack.zip', 'w') as z:
    z.writestr('readme.txt', 'hello from python\n', compress_type=zipfile.ZIP_STORED)
    z.writestr('levels/one.bin', bytes(range(256)) * 40, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr('levels/', '')
    z.writestr('empty.txt', '')
    z.writestr('a..b/c.txt', 'dots inside a name are fine', compress_type=zipfile.ZIP_DEFLATED)
)";

TEST_F(ZipTest, AnArchiveFromPythonUnzipsDirectlyAndAsynchronously) {
  if (!HavePython()) GTEST_SKIP() << "python3 with zipfile is needed to write the archives";
  Python(kGoodArchive);
  std::string levels;
  for (int i = 0; i < 40; ++i)
    for (int b = 0; b < 256; ++b) levels += char(b);
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "out"}).Real(), 5);
  EXPECT_EQ(ReadFile(S + "out/readme.txt"), "hello from python\n");
  EXPECT_EQ(ReadFile(S + "out/levels/one.bin"), levels);
  EXPECT_EQ(ReadFile(S + "out/a..b/c.txt"), "dots inside a name are fine");
  EXPECT_FALSE(fs::exists(S + "out/empty.txt")) << "an empty file is not written";

  const double id = Call("zip_unzip_async", {"pack.zip", "later"}).Real();
  EXPECT_GE(id, 0);
  ASSERT_TRUE(PassUntilEvent());
  ASSERT_EQ(savetest::Fired().size(), 1u);
  EXPECT_EQ(Event(0)["id"], id);
  EXPECT_EQ(Event(0)["status"], 0);
  EXPECT_EQ(ReadFile(S + "later/levels/one.bin"), levels);
  EXPECT_EQ(ReadFile(S + "later/readme.txt"), "hello from python\n");

  // A name in neither area is looked for in the save area: it does not open.
  Printed();
  EXPECT_EQ(Call("zip_unzip", {"nowhere.zip", "out"}).Real(), 0);
  EXPECT_EQ(Printed(), "Unable to open " + S + "nowhere.zip for decompression\n");
  // Inside a group the asynchronous form is refused.
  Call("buffer_async_group_begin", {"g"});
  EXPECT_EQ(Raised("zip_unzip_async", {"pack.zip", "later"}),
            "zip_unzip_async() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
}

TEST_F(ZipTest, HostileEntriesAreRefusedAndNothingLandsOutside) {
  if (!HavePython()) GTEST_SKIP() << "python3 with zipfile is needed to write the archives";
  // Outside the save area, a folder the target's own link points to.
  fs::create_directories(root + "/outside");
  fs::create_directories(S + "target");
  ASSERT_EQ(symlink((root + "/outside").c_str(), (S + "target/escape").c_str()), 0);
  Python(R"(
import sys, zipfile
root = sys.argv[1]
with zipfile.ZipFile(root + '/bundle/evil.zip', 'w') as z:
    for name in ['../up.txt', 'a/../../up2.txt', '..\\up3.txt', '/abs.txt', 'C:/drive.txt', 'escape/through.txt']:
        z.writestr(name, 'evil')
    link = zipfile.ZipInfo('link')
    link.create_system = 3
    link.external_attr = (0o120777 << 16)
    z.writestr(link, '../../outside')
    z.writestr('fine.txt', 'kept')
    z.writestr('big.bin', b'x' * 100000, compress_type=zipfile.ZIP_DEFLATED)
data = bytearray(open(root + '/bundle/evil.zip', 'rb').read())
# The last entry claims 10 bytes in the central directory while its stream inflates to 100000.
cd = data.rfind(b'PK\x01\x02')
data[cd + 24:cd + 28] = (10).to_bytes(4, 'little')
open(root + '/bundle/evil.zip', 'wb').write(bytes(data))
)");
  Printed();
  Call("zip_unzip", {"evil.zip", "target"});
  const std::string printed = Printed();
  for (const char* name : {"../up.txt", "a/../../up2.txt", "..\\up3.txt", "/abs.txt", "C:/drive.txt",
                           "escape/through.txt", "link"})
    EXPECT_NE(printed.find("UNZIP: Suspicious zip entry file will be ignored: " + S + "target/" + name),
              std::string::npos)
        << name << "\n" << printed;
  EXPECT_EQ(ReadFile(S + "target/fine.txt"), "kept");
  EXPECT_FALSE(fs::exists(S + "target/big.bin")) << "an entry holding more than it declares is not written";
  EXPECT_TRUE(fs::is_empty(root + "/outside"));
  EXPECT_FALSE(fs::exists(S + "up.txt"));
  EXPECT_FALSE(fs::exists(root + "/up2.txt"));
  EXPECT_FALSE(fs::exists(S + "target/link"));
  EXPECT_FALSE(fs::exists("/abs.txt") && ReadFile("/abs.txt") == "evil");

  // The asynchronous form applies the same checks.
  fs::remove(S + "target/fine.txt");
  Call("zip_unzip_async", {"evil.zip", "target"});
  ASSERT_TRUE(PassUntilEvent());
  EXPECT_EQ(ReadFile(S + "target/fine.txt"), "kept");
  EXPECT_TRUE(fs::is_empty(root + "/outside"));
  EXPECT_FALSE(fs::exists(S + "up.txt"));

  // A file that is not an archive.
  WriteFile(B + "text.zip", "just some text, no archive here");
  Printed();
  EXPECT_EQ(Call("zip_unzip", {"text.zip", "target"}).Real(), 0);
  EXPECT_NE(Printed().find("for decompression"), std::string::npos);
}

TEST_F(ZipTest, ZipSaveBuildsAnArchivePythonReadsBack) {
  if (!HavePython()) GTEST_SKIP() << "python3 with zipfile is needed to read the archive back";
  WriteFile(S + "notes.txt", "saved notes");
  WriteFile(B + "art/tile.bin", std::string(5000, 'z'));
  Val zip = Call("zip_create", {9});
  EXPECT_EQ(Call("zip_add_file", {zip, "docs/notes.txt", "notes.txt"}).Real(), 0);
  EXPECT_EQ(Call("zip_add_file", {zip, "tile.bin", "art/tile.bin"}).Real(), 0);
  EXPECT_EQ(Call("zip_add_file", {zip, "tile.bin", "notes.txt"}).Real(), 0);  // the archive keeps the first
  const double id = Call("zip_save", {zip, "made.zip"}).Real();
  EXPECT_GE(id, 0);
  EXPECT_EQ(Raised("zip_add_file", {zip, "late.txt", "notes.txt"}),
            "zip_add_file() - can't add new file as specified zip file is currently being saved");
  EXPECT_EQ(Raised("zip_save", {zip, "again.zip"}),
            "zip_save() - can't trigger save as a save of the specified zip file is currently in progress");
  ASSERT_TRUE(PassUntilEvent());
  EXPECT_EQ(Event(0)["id"], id);
  EXPECT_EQ(Event(0)["status"], 0);
  Python(R"(
import sys, zipfile
root = sys.argv[1]
import glob
path = glob.glob(root + '/xdg/TestGame/made.zip')[0]
with zipfile.ZipFile(path) as z:
    assert z.testzip() is None
    names = z.namelist()
    assert names == ['docs/notes.txt', 'tile.bin'], names
    assert z.read('docs/notes.txt') == b'saved notes'
    assert z.read('tile.bin') == b'z' * 5000
    assert all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist())
)");

  // A missing source: the event says -1 and no archive is written; a zip with nothing in it
  // returns -1 and no event comes.
  savetest::Fired().clear();
  Val broken = Call("zip_create");
  Call("zip_add_file", {broken, "x.txt", "missing.txt"});
  Call("zip_save", {broken, "broken.zip"});
  ASSERT_TRUE(PassUntilEvent());
  EXPECT_EQ(Event(0)["status"], -1);
  EXPECT_FALSE(fs::exists(S + "broken.zip"));
  savetest::Fired().clear();
  EXPECT_EQ(Call("zip_save", {Call("zip_create"), "none.zip"}).Real(), -1);
  EXPECT_FALSE(PassUntilEvent());

  // Argument errors and the level message.
  Printed();
  Call("zip_create", {12});
  EXPECT_EQ(Printed(),
            "zip_create() - compression level must be between 0 and 9 but specified value was 12 - reverting to "
            "default\n");
  EXPECT_EQ(Raised("zip_add_file", {zip, "a"}), "zip_add_file() - wrong number of arguments passed to function");
  EXPECT_EQ(Raised("zip_add_file", {1, "a", "b"}), "zip_add_file() - first argument should be zip file object");
  EXPECT_EQ(Raised("zip_save", {zip, 3}), "zip_save() - second argument should be output path");
}

TEST(ZipArchiveTest, WriterRefusesRepeatedNamesAndAnEmptyArchiveIsNothing) {
  ZipWriter writer;
  int error = 0;
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_TRUE(writer.Add("a.bin", bytes, 3, &error));
  EXPECT_FALSE(writer.Add("a.bin", bytes, 3, &error));
  EXPECT_EQ(error, 10);
  EXPECT_EQ(Zip_ErrorText(error), "File already exists");
  std::vector<uint8_t> archive;
  ASSERT_TRUE(writer.Finish(&archive, &error));
  auto reader = ZipReader::OpenBytes(archive.data(), archive.size(), &error);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->Count(), 1);
  std::vector<uint8_t> back;
  ASSERT_TRUE(reader->ReadEntry(0, 100, &back, &error));
  EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + 3));
  // A limit below the declared size is refused before anything is read.
  EXPECT_FALSE(reader->ReadEntry(0, 2, &back, &error));

  ZipWriter empty;
  ASSERT_TRUE(empty.Finish(&archive, &error));
  EXPECT_TRUE(archive.empty());
  const char text[] = "not an archive";
  EXPECT_EQ(ZipReader::OpenBytes(reinterpret_cast<const uint8_t*>(text), sizeof text, &error), nullptr);
  EXPECT_EQ(error, 19);
  EXPECT_TRUE(Unzip_IsPathInside("/s/t", "/S/T/a..b/c"));
  EXPECT_FALSE(Unzip_IsPathInside("/s/t", "/s/t/a/../b"));
  EXPECT_FALSE(Unzip_IsPathInside("/s/t", "/s/tx/b"));
}

}  // namespace
