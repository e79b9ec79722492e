// Text and binary files of scripts: bytes on disk, reading rules, handles and their messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "runtime/core/metering/metered_creations.h"
#include "tests/files/script_calls.h"
#include "tests/support/meter_scope.h"

class TextFiles : public ScriptFiles {
 protected:
  double Open(const char* how, const char* name) { return Call(how, {name}).Real(); }
};

TEST_F(TextFiles, WrittenBytesAndNothingBeforeClose) {
  WriteFile(S + "log.txt", "old");
  double f = Open("file_text_open_write", "log.txt");
  ASSERT_EQ(f, 1);
  Call("file_text_write_string", {f, "a\nb"});
  Call("file_text_writeln", {f});
  Call("file_text_write_real", {f, 1.5});
  Call("file_text_write_real", {f, 100000000.0});
  Call("file_text_write_string", {f, "c\r\nd"});
  EXPECT_EQ(ReadFile(S + "log.txt"), "old");  // nothing reaches the disk before the close
  double g = Open("file_text_open_write", "sub/new.txt");
  Call("file_text_write_string", {g, "x"});
  EXPECT_FALSE(fs::exists(S + "sub/new.txt"));
  Call("file_text_close", {f});
  Call("file_text_close", {g});
  EXPECT_EQ(ReadFile(S + "log.txt"), "a\r\nb\r\n1.5 1e+08 c\r\nd");
  EXPECT_EQ(ReadFile(S + "sub/new.txt"), "x");
}

TEST_F(TextFiles, ReadingLinesNumbersAndEnds) {
  WriteFile(S + "in.txt", "one\r\ntwo\n  12.5abc 7\n\xff" "x\xff");
  double f = Open("file_text_open_read", "in.txt");
  EXPECT_EQ(Call("file_text_read_string", {f}).Str(), "one");
  EXPECT_EQ(Call("file_text_eoln", {f}).Real(), 1);
  EXPECT_EQ(Call("file_text_readln", {f}).Str(), "\r\n");
  EXPECT_EQ(Call("file_text_readln", {f}).Str(), "two\n");
  EXPECT_EQ(Call("file_text_read_real", {f}).Real(), 12.5);
  EXPECT_EQ(Call("file_text_read_real", {f}).Real(), 0);  // "abc": no number, nothing consumed
  EXPECT_EQ(Call("file_text_read_string", {f}).Str(), "abc 7");
  Call("file_text_readln", {f});
  EXPECT_EQ(Call("file_text_read_string", {f}).Str(), "x");  // 0xFF bytes are not kept
  EXPECT_EQ(Call("file_text_eof", {f}).Real(), 1);
  EXPECT_EQ(Call("file_text_readln", {f}).Str(), "");
  Call("file_text_close", {f});

  WriteFile(S + "empty.txt", "");
  double e = Open("file_text_open_read", "empty.txt");
  EXPECT_EQ(Call("file_text_eof", {e}).Real(), 1);
  EXPECT_EQ(Call("file_text_eoln", {e}).Real(), 1);
}

TEST_F(TextFiles, ByteOrderMark) {
  WriteFile(S + "bom.txt", "\xEF\xBB\xBFhi");
  double f = Open("file_text_open_read", "bom.txt");
  EXPECT_EQ(Call("file_text_read_string", {f}).Str(), "hi");
  WriteFile(S + "short.txt", "\xEF\xBB");  // too short to be a mark
  double s = Open("file_text_open_read", "short.txt");
  EXPECT_EQ(Call("file_text_read_string", {s}).Str(), "\xEF\xBB");
  // A file over a string keeps whatever it holds.
  double t = Call("file_text_open_from_string", {"\xEF\xBB\xBFhi\nthere"}).Real();
  EXPECT_EQ(Call("file_text_read_string", {t}).Str(), "\xEF\xBB\xBFhi");
  Call("file_text_readln", {t});
  EXPECT_EQ(Call("file_text_read_string", {t}).Str(), "there");
  Call("file_text_close", {t});
  EXPECT_FALSE(fs::exists(S + "FileFromString"));
}

TEST_F(TextFiles, AppendCopiesABundleFileIntoTheSaveArea) {
  WriteFile(B + "notes.txt", "from the game\n");
  double f = Open("file_text_open_append", "notes.txt");
  Call("file_text_write_string", {f, "mine"});
  Call("file_text_close", {f});
  EXPECT_EQ(ReadFile(S + "notes.txt"), "from the game\nmine");
  EXPECT_EQ(ReadFile(B + "notes.txt"), "from the game\n");
  f = Open("file_text_open_append", "notes.txt");
  Call("file_text_writeln", {f});
  Call("file_text_close", {f});
  EXPECT_EQ(ReadFile(S + "notes.txt"), "from the game\nmine\r\n");
}

TEST_F(TextFiles, HandlesAndMessages) {
  // Thirty-one files of one kind at once; the next open is refused.
  for (int i = 1; i <= 31; ++i) ASSERT_EQ(Call("file_text_open_from_string", {"x"}).Real(), i);
  ScriptValue r;
  EXPECT_EQ(ErrorOf("file_text_open_from_string", {"x"}, &r), "Cannot open another file (maximum exceeded).");
  EXPECT_EQ(r.Real(), -1);
  Call("file_text_close", {7});
  EXPECT_EQ(Call("file_text_open_from_string", {"x"}).Real(), 7);

  EXPECT_EQ(ErrorOf("file_text_write_string", {7, "y"}), "File not opened for writing.");
  EXPECT_EQ(ErrorOf("file_text_close", {0}), "Trying to close text file that has not been opened.");
  EXPECT_EQ(ErrorOf("file_text_close", {32}), "Trying to close text file that has not been opened.");
  File_ResetTables();
  EXPECT_EQ(ErrorOf("file_text_close", {5}), "");  // a free slot is ignored
  EXPECT_EQ(ErrorOf("file_text_eof", {5}), "File is not opened for reading.");
  double w = Call("file_text_open_write", {"w.txt"}).Real();
  EXPECT_EQ(ErrorOf("file_text_read_string", {w}), "File is not opened for reading.");

  OutputConsole().StartCapture();
  EXPECT_EQ(Call("file_text_open_read", {"nope.txt"}).Real(), -1);
  EXPECT_EQ(Call("file_text_open_from_string", {3.0}).Real(), -1);
  EXPECT_EQ(Call("file_bin_open", {"nope.bin", 0}).Real(), -1);
  EXPECT_EQ(OutputConsole().TakeCapture(),
            "ERROR!!! :: Failed to open file: nope.txt\n"
            "ERROR!!! :: wrong type for filename\n"
            "Error opening binary file nope.bin\n");
}

TEST_F(TextFiles, BinaryFiles) {
  double f = Call("file_bin_open", {"data/scores.bin", 1}).Real();
  ASSERT_EQ(f, 1);
  for (int b : {1, 2, 3, 0x1FF}) Call("file_bin_write_byte", {f, b});
  EXPECT_EQ(Call("file_bin_position", {f}).Real(), 4);
  Call("file_bin_seek", {f, 1});
  EXPECT_EQ(Call("file_bin_size", {f}).Real(), 4);
  EXPECT_EQ(Call("file_bin_position", {f}).Real(), 1);  // the size does not move the position
  Call("file_bin_write_byte", {f, 9});
  EXPECT_FALSE(fs::exists(S + "data/scores.bin"));
  Call("file_bin_close", {f});
  EXPECT_EQ(ReadFile(S + "data/scores.bin"), "\x01\x09\x03\xff");

  double r = Call("file_bin_open", {"data/scores.bin", 0}).Real();
  EXPECT_EQ(Call("file_bin_read_byte", {r}).Real(), 1);
  Call("file_bin_write_byte", {r, 7});  // read-only: nothing happens
  Call("file_bin_seek", {r, 4});
  ScriptValue v;
  EXPECT_EQ(ErrorOf("file_bin_read_byte", {r}, &v), "Error reading byte.");
  EXPECT_EQ(v.Real(), 0);
  Call("file_bin_close", {r});
  EXPECT_EQ(ReadFile(S + "data/scores.bin"), "\x01\x09\x03\xff");

  // Read and write: the whole file comes back at close with the change.
  double rw = Call("file_bin_open", {"data/scores.bin", 2}).Real();
  Call("file_bin_seek", {rw, 2});
  EXPECT_EQ(Call("file_bin_read_byte", {rw}).Real(), 3);
  Call("file_bin_write_byte", {rw, 0x44});
  Call("file_bin_close", {rw});
  EXPECT_EQ(ReadFile(S + "data/scores.bin"), "\x01\x09\x03\x44");
  // Rewrite starts the slot's file over, empty.
  rw = Call("file_bin_open", {"data/scores.bin", 2}).Real();
  Call("file_bin_rewrite", {rw});
  Call("file_bin_write_byte", {rw, 0x55});
  Call("file_bin_close", {rw});
  EXPECT_EQ(ReadFile(S + "data/scores.bin"), "\x55");

  EXPECT_EQ(ErrorOf("file_bin_close", {rw}), "Trying to close unopened file.");
  EXPECT_EQ(ErrorOf("file_bin_rewrite", {3}), "Trying to rewrite unopened file.");
  EXPECT_EQ(ErrorOf("file_bin_position", {40}), "File is not opened.");

  // Files left open are written at shutdown.
  double last = Call("file_bin_open", {"late.bin", 1}).Real();
  Call("file_bin_write_byte", {last, 65});
  File_CloseAllBinary();
  EXPECT_EQ(ReadFile(S + "late.bin"), "A");
}

TEST_F(TextFiles, WholeFileReadsRefuseFilesBeyond32BitSizes) {
  // A sparse file of INT32_MAX bytes: one more than a 32-bit size with its terminator allows.
  std::string big = S + "huge.dat";
  {
    std::ofstream touch(big);
  }
  ASSERT_EQ(truncate(big.c_str(), off_t(INT32_MAX)), 0);
  OutputConsole().StartCapture();
  EXPECT_EQ(Call("file_text_open_read", {"huge.dat"}).Real(), -1);
  EXPECT_EQ(Call("file_bin_open", {"huge.dat", 0}).Real(), -1);
  EXPECT_EQ(Call("buffer_load", {"huge.dat"}).Real(), -1);
  EXPECT_EQ(Call("file_copy", {"huge.dat", "copy.dat"}).Real(), -1);
  std::string log = OutputConsole().TakeCapture();
  EXPECT_NE(log.find("Unable to open source file huge.dat"), std::string::npos);
  EXPECT_FALSE(fs::exists(S + "copy.dat"));
}

// Opens while the allocation meter refuses its k-th request, for every k an open makes: an open
// refused any of what it needs fails (-1) instead of opening part of a file, so a file appended
// to or rewritten in place never loses what it held; and a bounded run (a debugger's watch) that
// fails takes back the files it opened, unwritten, so that watches that fail again and again
// neither write nor use the slots up.

TEST_F(TextFiles, AnOpenWithoutMemoryFailsAndLeavesTheFileAsItWas) {
  struct Case {
    const char* open;
    std::vector<ScriptValue> args;
  };
  const Case cases[] = {
      {"file_text_open_append", {"keep.txt"}},
      {"file_bin_open", {"keep.txt", 2}},
      {"file_text_open_read", {"keep.txt"}},
      {"file_text_open_from_string", {"text"}},
  };
  for (const Case& c : cases) {
    for (uint64_t k = 1;; ++k) {
      WriteFile(S + "keep.txt", "kept");
      double f = -1;
      uint64_t requests = 0;
      {
        MeterScope meter;
        MemoryManager_SetMeterFault(k);
        f = Call(c.open, c.args).Real();
        requests = MemoryManager_MeterRequests();
      }
      const bool refused = requests >= k;
      if (refused) {
        EXPECT_EQ(f, -1) << c.open << " with request " << k << " refused";
      }
      if (f >= 0) Call(std::string(c.open).find("bin") != std::string::npos ? "file_bin_close" : "file_text_close", {f});
      EXPECT_EQ(ReadFile(S + "keep.txt"), "kept") << c.open << " with request " << k << " refused";
      if (!refused) break;
    }
  }
  Nursery_Reset();
}

TEST_F(TextFiles, AFailedBoundedRunTakesBackTheFilesItOpenedUnwritten) {
  WriteFile(S + "keep.txt", "kept");
  const double before = Call("file_text_open_from_string", {"the game's"}).Real();
  for (int run = 0; run < 40; ++run) {  // more runs than there are slots
    MeterScope meter;
    const size_t mark = Metered_Mark();
    const double w = Call("file_text_open_write", {"keep.txt"}).Real();
    ASSERT_GT(w, 0);
    Call("file_text_write_string", {w, "lost"});
    const double b = Call("file_bin_open", {"new.bin", 1}).Real();
    ASSERT_GT(b, 0);
    if (run == 0) Call("file_text_close", {before});  // closed by the run: stays closed
    Metered_Undo(mark);
    if (run == 0) {
      EXPECT_EQ(ErrorOf("file_text_eof", {before}), "File is not opened for reading.");
    }
    EXPECT_EQ(ErrorOf("file_text_write_string", {w, "x"}), "File not opened for writing.");
    EXPECT_EQ(ErrorOf("file_bin_close", {b}), "Trying to close unopened file.");
  }
  File_CloseAllBinary();
  EXPECT_EQ(ReadFile(S + "keep.txt"), "kept");
  EXPECT_FALSE(fs::exists(S + "new.bin"));
  // A run that succeeds keeps what it opened.
  {
    MeterScope meter;
    const size_t mark = Metered_Mark();
    const double w = Call("file_text_open_write", {"kept.txt"}).Real();
    Metered_Keep(mark);
    Metered_Undo(mark);
    Call("file_text_write_string", {w, "mine"});
    Call("file_text_close", {w});
  }
  EXPECT_EQ(ReadFile(S + "kept.txt"), "mine");
}
