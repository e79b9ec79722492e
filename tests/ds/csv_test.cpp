// load_csv: comma-separated files from the save or bundle area into grids of strings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/ds/ds_grid.h"
#include "runtime/files/save_area.h"
#include "tests/ds/builtin_fixture.h"
#include "tests/support/test_process.h"

namespace fs = std::filesystem;

namespace {
// Gives each test its own temporary folder with a save and a bundle area inside, so no file
// carries over from one test to the next.
class CsvTest : public DsBuiltinTest {
 protected:
  void SetUp() override {
    DsBuiltinTest::SetUp();
    root_ = Test_MakeTemporaryFolder("sw_csv_");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ + "/save");
    fs::create_directories(root_ + "/bundle");
    LoadSave_Reset();
    LoadSave_SetSaveDirectory((root_ + "/save").c_str());
    LoadSave_SetBundleDirectory((root_ + "/bundle").c_str());
  }
  void TearDown() override {
    LoadSave_Reset();
    std::error_code ec;
    // The overload taking an error code does not throw on a file system error, so the base
    // teardown below still runs.
    fs::remove_all(root_, ec);
    DsBuiltinTest::TearDown();
  }
  void Write(const char* area, const char* name, const std::string& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before load_csv opens it. Binary mode keeps the CR and LF bytes as given.
    std::ofstream(root_ + "/" + area + "/" + name, std::ios::binary) << bytes;
  }
  // The grid load_csv makes of the bytes, row by row ("|" between rows, "," between cells).
  std::string Load(const std::string& bytes) {
    Write("save", "t.csv", bytes);
    V index = Call("load_csv", {"t.csv"});
    EXPECT_EQ(index.v.Kind(), VALUE_REAL);
    // An index of -1 finds no grid, which Load reports as "-1". Each call overwrites the same
    // t.csv.
    auto* g = static_cast<CDS_Grid*>(DS_Find(DS_KIND_GRID, int32_t(index.v.val)));
    if (!g) return "-1";
    std::string s;
    for (int y = 0; y < g->height; ++y) {
      if (y) s += "|";
      for (int x = 0; x < g->width; ++x) s += (x ? "," : "") + Show(g->Cell(x, y));
    }
    return s;
  }

  std::string root_;
};

TEST_F(CsvTest, RowsFieldsAndQuotes) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* grid;
  };
  // The first row fixes the width: "z" under a row of two is filled up with the number 0, shown
  // without quotes, while an empty field is an empty string, shown as a pair of quotes. The outer
  // quotes in the expected text come from Show, so ""hi"" stands for "hi" with its own quotes. The
  // NUL case passes its length, 7, because a plain literal would end at the NUL.
  const Case cases[] = {
      {"CR LF rows", "a,b\r\nc,d\r\n", "\"a\",\"b\"|\"c\",\"d\""},
      {"LF rows, blank lines skipped", "x,y\n\n\nz\n", "\"x\",\"y\"|\"z\",0"},
      {"CR rows and no final break", "1,2\r3,4", "\"1\",\"2\"|\"3\",\"4\""},
      {"quoted comma and line break", "\"a,b\",\"c\r\nd\"\r\ne,f", "\"a,b\",\"c\r\nd\"|\"e\",\"f\""},
      {"doubled quotes", "\"\"\"hi\"\"\",x", "\"\"hi\"\",\"x\""},
      {"quotes inside a field", "ab\"c,d\"e,f", "\"abc,de\",\"f\""},
      {"extra fields dropped", "one\na,b,c", "\"one\"|\"a\""},
      {"empty fields", ",\n,,", "\"\",\"\"|\"\",\"\""},
      {"byte-order mark kept", "\xEF\xBB\xBFk,v", "\"\xEF\xBB\xBFk\",\"v\""},
      {"reading stops at a NUL", std::string("a\nb\0c\nd", 7), "\"a\"|\"b\""},
      {"an empty quoted field is content", "\"\"\n", "\"\""},
      {"empty file", "", "-1"},
      {"blank lines only", "\r\n\n\r", "-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes), c.grid) << c.what;
}

TEST_F(CsvTest, AreasAndArguments) {
  Write("bundle", "b.csv", "bundle");
  EXPECT_EQ(Show(Call("load_csv", {"missing.csv"}).v), "-1");
  V fromBundle = Call("load_csv", {"b.csv"});
  ASSERT_GE(fromBundle.v.val, 0);
  EXPECT_EQ(Show(Call("ds_grid_get", {fromBundle, 0, 0}).v), "\"bundle\"");
  Write("save", "b.csv", "save");  // the save area is read first
  EXPECT_EQ(Show(Call("ds_grid_get", {Call("load_csv", {"b.csv"}), 0, 0}).v), "\"save\"");
  std::ofstream(root_ + "/outside.csv") << "outside";  // beside the areas: never read
  // From either area this path leads to a file that does exist, so -1 comes from refusing to leave
  // the areas and not from a missing file.
  EXPECT_EQ(Show(Call("load_csv", {"../outside.csv"}).v), "-1");
  // An argument that is not a string raises an error, unlike a missing file, which gives -1.
  EXPECT_EQ(ErrorOf("load_csv", {3}), "load_csv - parameter should be a filename");
}
}  // namespace
