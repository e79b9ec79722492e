// The buffer builtins: handles, messages and results as scripts see them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "runtime/files/buffers/buffer_async_options.h"
#include "runtime/files/save_area.h"
#include "runtime/files/file_system/support_folders.h"
#include "tests/files/script_calls.h"

// Adds nothing to ScriptFiles and only names the group. Tests call builtins by their script names:
// Call gives the result, while ErrorOf gives the message raised and can also store the result in
// its last argument.
class BufferBuiltins : public ScriptFiles {};

TEST_F(BufferBuiltins, CreateChecksItsArguments) {
  ScriptValue r;
  // A refused call still has a result, so both are checked: the message and the -1 a script would
  // see.
  EXPECT_EQ(ErrorOf("buffer_create", {-1, eBuffer_Grow, 1}, &r), "buffer_create: Illegal size -1");
  EXPECT_EQ(r.Real(), -1);
  EXPECT_EQ(ErrorOf("buffer_create", {8, eBuffer_Grow, 0}, &r), "buffer_create: Illegal alignment size 0");
  EXPECT_EQ(r.Real(), -1);
  EXPECT_EQ(ErrorOf("buffer_create", {8, eBuffer_Grow, 1025}), "buffer_create: Illegal alignment size 1025");
  EXPECT_EQ(ErrorOf("buffer_create", {8, 9, 1}),
            "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
            "buffer_vbuffer");
  EXPECT_EQ(Buffer_Get(0), nullptr);  // the reserved slot was emptied again

  ScriptValue b = NewBuffer(0, eBuffer_Grow, 1024);
  EXPECT_EQ(b.Index(), 0);
  EXPECT_EQ(Call("buffer_get_alignment", {b}).Real(), 1);
  // 513 is 2 * 256 + 1, so it takes two bytes and moves the position from 0 to 2. The size goes
  // from 0 to 4, more than the write needed.
  EXPECT_EQ(Call("buffer_write", {b, eBuffer_U16, 513}).Real(), 0);
  EXPECT_EQ(Call("buffer_get_size", {b}).Real(), 4);  // grew on the first write
  EXPECT_EQ(Call("buffer_tell", {b}).Real(), 2);
  EXPECT_EQ(Call("buffer_sizeof", {eBuffer_F64}).Real(), 8);
  // A string has no fixed size, so its type reports 0.
  EXPECT_EQ(Call("buffer_sizeof", {eBuffer_String}).Real(), 0);
}

TEST_F(BufferBuiltins, ReadingPastTheEnd) {
  ScriptValue b = NewBuffer(2, eBuffer_Fixed);
  Call("buffer_write", {b, eBuffer_U8, 7});
  Call("buffer_seek", {b, 0, 0});
  ScriptValue v = Call("buffer_read", {b, eBuffer_U8});
  EXPECT_EQ(v.v.Kind(), VALUE_INT32);
  EXPECT_EQ(v.v.v32, 7);
  ScriptValue r;
  // One byte has been read, so four are wanted from position 1 of a two-byte buffer. The read
  // raises an error and still returns 0.
  EXPECT_EQ(ErrorOf("buffer_read", {b, eBuffer_U32}, &r), "Attempting to read from outside the buffer, returning 0");
  EXPECT_EQ(r.Real(), 0);

  // Fast buffers read reals and fail quietly with 0.
  ScriptValue f = NewBuffer(1, eBuffer_Fast);
  Call("buffer_write", {f, eBuffer_U8, 9});
  // The single byte is already taken. A fast buffer reports that by its result alone, where the
  // fixed buffer above raised an error on a bad read.
  EXPECT_EQ(Call("buffer_write", {f, eBuffer_U8, 9}).Real(), -2);
  Call("buffer_seek", {f, 0, 0});
  EXPECT_EQ(Call("buffer_read", {f, eBuffer_U8}).Real(), 9);
  EXPECT_EQ(ErrorOf("buffer_read", {f, eBuffer_U8}, &r), "");
  EXPECT_EQ(r.Real(), 0);
  // The 16-bit type gives -4, a different code from the -2 of a byte that finds no room.
  EXPECT_EQ(Call("buffer_write", {f, eBuffer_S16, 1}).Real(), -4);

  // Peek past the end leaves the preset undefined.
  EXPECT_EQ(Call("buffer_peek", {b, 1, eBuffer_U16}).v.Kind(), VALUE_UNDEFINED);
  // Offset 1 is the last byte, so the poke just fits. Read back as a signed byte it is -1, not
  // 255.
  Call("buffer_poke", {b, 1, eBuffer_S8, -1});
  EXPECT_EQ(Call("buffer_peek", {b, 1, eBuffer_S8}).v.v32, -1);
}

TEST_F(BufferBuiltins, HandlesAndIndexErrors) {
  ScriptValue a = NewBuffer(4, eBuffer_Fixed), b = NewBuffer(4, eBuffer_Fixed);
  EXPECT_EQ(b.Index(), 1);
  Call("buffer_delete", {a});
  EXPECT_EQ(Call("buffer_exists", {a}).v.Kind(), VALUE_BOOL);
  EXPECT_EQ(Call("buffer_exists", {a}).Real(), 0);
  EXPECT_EQ(ErrorOf("buffer_write", {a, eBuffer_U8, 1}), "Illegal Buffer Index 0");
  ScriptValue r;
  EXPECT_EQ(ErrorOf("buffer_get_size", {a}, &r), "Illegal Buffer Index 0");
  EXPECT_EQ(r.Real(), -1);
  // Index 40 lies outside the slot table, so the argument check refuses it with its own message.
  // An index inside the table whose slot is empty gives "Illegal Buffer Index" instead.
  EXPECT_EQ(ErrorOf("buffer_tell", {ScriptValue::BufferRef(40)}),
            "buffer_tell argument 1 invalid reference to (buffer) - requested 40 max is 31");
  EXPECT_EQ(ErrorOf("buffer_delete", {a}), "");  // an empty slot is ignored
  EXPECT_EQ(NewBuffer(4, eBuffer_Fixed).Index(), 0);  // the lowest slot is reused

  // Plain numbers and numeric strings name slots too; other kinds quietly name none.
  EXPECT_EQ(Call("buffer_exists", {1}).Real(), 1);
  EXPECT_EQ(Call("buffer_exists", {"1"}).Real(), 1);
  // The fallback result depends on the builtin: 0 from buffer_exists, which is also its plain
  // "no", and -1 from buffer_get_type.
  EXPECT_EQ(ErrorOf("buffer_exists", {ScriptValue()}, &r), "");
  EXPECT_EQ(r.Real(), 0);
  EXPECT_EQ(ErrorOf("buffer_get_type", {ScriptValue()}, &r), "");
  EXPECT_EQ(r.Real(), -1);
  EXPECT_EQ(Call("buffer_get_type", {b}).Real(), eBuffer_Fixed);

  // A buffer with a pending asynchronous user cannot be deleted.
  Buffer_Get(b.Index())->refCount = 1;
  EXPECT_EQ(ErrorOf("buffer_delete", {b}), "Cannot delete buffer, it's in use by 1 others");
  EXPECT_NE(Buffer_Get(b.Index()), nullptr);
  Buffer_Get(b.Index())->refCount = 0;
  Call("buffer_delete", {b});
  EXPECT_EQ(Buffer_Get(b.Index()), nullptr);
}

TEST_F(BufferBuiltins, UsedSizeOnlyRises) {
  ScriptValue b = NewBuffer(16, eBuffer_Fixed);
  Call("buffer_write", {b, eBuffer_F64, 1.5});
  Call("buffer_set_used_size", {b, 0});
  // Setting the used size to 0 changed nothing, so the 8 bytes of the F64 are encoded. Base64
  // turns each group of up to 3 bytes into 4 characters: 8 bytes make 3 groups, so 12.
  EXPECT_EQ(Call("buffer_base64_encode", {b, 0, -1}).Str().size(), 12u);  // 8 bytes used
  Call("buffer_set_used_size", {b, 99});
  // 99 is cut to the buffer's 16 bytes, which make 6 groups, so 24 characters.
  EXPECT_EQ(Call("buffer_base64_encode", {b, 0, -1}).Str().size(), 24u);  // all 16
  EXPECT_EQ(ErrorOf("buffer_set_used_size", {b, -1}), "Illegal size passed to buffer_set_used_size -1");
  EXPECT_EQ(ErrorOf("buffer_resize", {b, -1}), "buffer_resize: Illegal size -1");
  Call("buffer_resize", {b, 4});
  EXPECT_EQ(Call("buffer_get_size", {b}).Real(), 4);
}

TEST_F(BufferBuiltins, CopiesAndTheirMessages) {
  ScriptValue src = NewBuffer(10, eBuffer_Fixed), dst = NewBuffer(8, eBuffer_Fixed);
  // Each source byte holds its offset plus one, so a copied value tells where it came from.
  for (int i = 0; i < 10; ++i) Call("buffer_write", {src, eBuffer_U8, i + 1});
  // From offset 8, size 4, one element: two bytes, then the copy stops.
  EXPECT_EQ(Call("buffer_copy_stride", {src, 8, 4, 0, 1, dst, 0, 0}).Real(), 0);
  // Offsets 8 and 9 hold 9 and 10, and the low byte comes first. The copy wanted offsets 8 to 11,
  // but the source ends after 9, so the third target byte below is still 0.
  EXPECT_EQ(Call("buffer_peek", {dst, 0, eBuffer_U16}).v.v32, 9 + 10 * 256);
  EXPECT_EQ(Call("buffer_peek", {dst, 2, eBuffer_U8}).v.v32, 0);
  // A negative offset counts from the end.
  Call("buffer_copy_stride", {src, -3, 1, 0, 1, dst, -1, 0});
  EXPECT_EQ(Call("buffer_peek", {dst, 7, eBuffer_U8}).v.v32, 8);
  EXPECT_EQ(ErrorOf("buffer_copy_stride", {src, 0, -1, 0, 1, dst, 0, 0}), "Size cannot be a negative number");
  EXPECT_EQ(ErrorOf("buffer_copy_stride", {src, 0, 1, 0, -1, dst, 0, 0}), "Count cannot be a negative number");
  EXPECT_EQ(ErrorOf("buffer_copy_stride", {src, 0, 1, 0, 1, src, 0, 0}),
            "Source and Destination buffers can't be the same");
  EXPECT_EQ(ErrorOf("buffer_copy_stride", {7, 0, 1, 0, 1, dst, 0, 0}), "Illegal Source Buffer Index 7");
  EXPECT_EQ(ErrorOf("buffer_copy", {src, 0, 2, 7, 0}), "Illegal Destination Buffer Index 7");
  EXPECT_EQ(ErrorOf("buffer_copy", {src, 0, 2, src, 0}), "Source and Destination buffers can't be the same");
  // Two bytes at offset 6 end exactly at the target's size of 8, so the whole copy fits.
  EXPECT_EQ(Call("buffer_copy", {src, 0, 2, dst, 6}).Real(), 0);
  EXPECT_EQ(Call("buffer_peek", {dst, 6, eBuffer_U16}).v.v32, 1 + 2 * 256);
  Call("buffer_fill", {dst, 0, eBuffer_U8, 5, 3});
  // The fill covers offsets 0 to 2, so this reads the last byte it wrote.
  EXPECT_EQ(Call("buffer_peek", {dst, 2, eBuffer_U8}).v.v32, 5);
}

TEST_F(BufferBuiltins, DigestsAndBase64) {
  ScriptValue b = NewBuffer(3, eBuffer_Fixed);
  // The text type writes no terminator, so three letters fill the three-byte buffer exactly.
  Call("buffer_write", {b, eBuffer_Text, "abc"});
  // The usual CRC-32 of "abc" is 0x352441C2. The builtin gives its bitwise complement, 0xCADBBE3D,
  // so its results do not match other tools directly.
  EXPECT_EQ(Call("buffer_crc32", {b, 0, -1}).Real(), 3403398717.0);
  EXPECT_EQ(Call("buffer_md5", {b, 0, 3}).Str(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Call("buffer_sha1", {b, 0, 3}).Str(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Call("buffer_md5", {NewBuffer(0, eBuffer_Grow), 0, -1}).v.Kind(), VALUE_UNDEFINED);
  std::string text = Call("buffer_base64_encode", {b, 0, -1}).Str();
  EXPECT_EQ(text, "YWJj");
  ScriptValue back = Call("buffer_base64_decode", {text});
  EXPECT_EQ(Call("buffer_get_type", {back}).Real(), eBuffer_Grow);
  // No terminator was encoded, so the string read ends where the data does.
  EXPECT_EQ(Call("buffer_read", {back, eBuffer_String}).Str(), "abc");
  EXPECT_EQ(Call("buffer_base64_decode", {""}).Real(), -1);
  // The text decodes to one byte, written at offset 1, so only the "b" changes.
  Call("buffer_base64_decode_ext", {b, "eg==", 1});
  EXPECT_EQ(Call("buffer_peek", {b, 0, eBuffer_String}).Str(), "azc");
}

TEST_F(BufferBuiltins, CompressAndDecompress) {
  ScriptValue f = NewBuffer(64, eBuffer_Fast);
  for (int i = 0; i < 64; ++i) Call("buffer_write", {f, eBuffer_U8, i % 4});
  ScriptValue z = Call("buffer_compress", {f, 0, -1});
  EXPECT_EQ(Call("buffer_get_type", {z}).Real(), eBuffer_Fast);
  double zsize = Call("buffer_get_size", {z}).Real();
  EXPECT_EQ(Call("buffer_tell", {z}).Real(), zsize);  // a fast copy: the position at its end
  // A zlib stream with the usual 32K window starts with this byte.
  EXPECT_EQ(Call("buffer_peek", {z, 0, eBuffer_U8}).Real(), 0x78);
  ScriptValue back = Call("buffer_decompress", {z});
  EXPECT_EQ(Call("buffer_get_size", {back}).Real(), 64);
  EXPECT_EQ(Call("buffer_md5", {back, 0, -1}).Str(), Call("buffer_md5", {f, 0, -1}).Str());

  OutputConsole().StartCapture();
  // The raw bytes start 0, 1, 2, 3, which is no zlib header. The failure is printed to the output
  // console and not raised, so the test captures it there.
  EXPECT_EQ(Call("buffer_decompress", {f}).Real(), -1);  // not a zlib stream
  EXPECT_EQ(OutputConsole().TakeCapture().rfind("inflate failed with error:", 0), 0u);
  EXPECT_EQ(Call("buffer_compress", {NewBuffer(8, eBuffer_Fixed), 0, -1}).Real(), -1);  // nothing used
  EXPECT_EQ(ErrorOf("buffer_decompress", {30}), "Error in buffer_decompress(): Illegal Buffer Index");
}

TEST_F(BufferBuiltins, SaveAndLoad) {
  ScriptValue b = NewBuffer(0, eBuffer_Grow);
  Call("buffer_write", {b, eBuffer_String, "level 3"});
  EXPECT_EQ(Call("buffer_save", {b, "slot1.bin"}).Real(), 0);
  // The length of 8 is given because a plain literal would stop at the terminator, which is saved
  // with the text.
  EXPECT_EQ(ReadFile(S + "slot1.bin"), std::string("level 3\0", 8));
  ScriptValue loaded = Call("buffer_load", {"slot1.bin"});
  EXPECT_EQ(Call("buffer_read", {loaded, eBuffer_String}).Str(), "level 3");
  // Offset 6 of "level 3" is the digit, and one byte is saved.
  Call("buffer_save_ext", {b, "part.bin", 6, 1});
  EXPECT_EQ(ReadFile(S + "part.bin"), "3");
  // Five bytes from the start of the file, "level", land at offset 1. The first "l" and the final
  // "3" stay, which gives "llevel3".
  Call("buffer_load_partial", {b, "slot1.bin", 0, 5, 1});
  EXPECT_EQ(Call("buffer_peek", {b, 0, eBuffer_String}).Str(), "llevel3");

  OutputConsole().StartCapture();
  EXPECT_EQ(Call("buffer_load", {"nope.bin"}).Real(), -1);
  EXPECT_EQ(OutputConsole().TakeCapture(), "ERROR!!! :: Failed to open file: nope.bin for buffer_load()\n");
}

TEST_F(BufferBuiltins, GroupOptionTemprlocAdmitsOnlyTempAndCacheFolders) {
  // A temporary and a cache folder inside the test's world.
  EnvOverride tmp("TMPDIR", root + "/tmp");
  EnvOverride cache("XDG_CACHE_HOME", root + "/cache");
  fs::create_directories(root + "/tmp");
  fs::create_directories(root + "/outside");
  // The folders are worked out afresh after the variables above are set, so that they lie in the
  // test's own world.
  Support_ResetFolders();
  Support_SetGameName("TestGame");
  Support_CreateTempDirectory();
  ASSERT_NE(Support_GetTempDirectory(), nullptr);
  std::string temp = Support_GetTempDirectory();
  fs::create_directories(temp + "saves");
  // By its text this path lies inside the temporary folder, but it leads outside, so a check of
  // the text alone would admit it.
  fs::create_directory_symlink(root + "/outside", temp + "out");
  const std::string unknown = "unknown option temprloc passed to F_BUFFER_Async_Group_Option\n";

  struct Case {
    std::string folder;
    bool admitted;
  };
  const Case cases[] = {
      {"/", false},
      {root + "/outside", false},
      {temp + "out", false},              // a link in the temporary folder pointing out
      {temp + "saves/../../outside", false},
      {"saves", false},                   // relative
      {temp + "saves", true},
      {std::string(Support_GetCacheDirectory()) + "slots", true},
  };
  for (const Case& c : cases) {
    PathList* before = g_SavePathList;
    OutputConsole().StartCapture();
    // The result is 0 whether the folder is admitted or refused, so only the console text and the
    // save path list tell the two apart.
    EXPECT_EQ(Call("buffer_async_group_option", {"temprloc", c.folder}).Real(), 0) << c.folder;
    EXPECT_EQ(OutputConsole().TakeCapture(), c.admitted ? "" : unknown) << c.folder;
    // An admitted folder changes the head of the list, so comparing the pointers is enough to see
    // it.
    EXPECT_EQ(g_SavePathList != before, c.admitted) << c.folder;
  }
  // Nothing outside became writable through the option.
  char out[1024];
  OutputConsole().StartCapture();
  // An empty result means the path was refused, so the rejected folders above gave no way to save
  // there.
  LoadSave_ResolveSavePath(out, sizeof out, (root + "/outside/x.sav").c_str());
  OutputConsole().TakeCapture();
  EXPECT_STREQ(out, "");

  // The other options store their values and give their results.
  EXPECT_EQ(Call("buffer_async_group_option", {"subtitle", "Slot 1"}).Real(), 1);
  EXPECT_EQ(BufferAsync_Options().subtitle, "Slot 1");
  EXPECT_EQ(Call("buffer_async_group_option", {"showdialog", 1}).Real(), 1);
  EXPECT_TRUE(BufferAsync_Options().showDialog);
  EXPECT_EQ(Call("buffer_async_group_option", {"saveslotsize", 4096}).Real(), 0);
  EXPECT_EQ(BufferAsync_Options().saveSlotSize, 4096);
  OutputConsole().StartCapture();
  EXPECT_EQ(Call("buffer_async_group_option", {"colour", 1}).Real(), 0);
  EXPECT_EQ(OutputConsole().TakeCapture(), "unknown option colour passed to F_BUFFER_Async_Group_Option\n");

  // The options and folders are shared by the process, so they are put back for the tests that
  // follow.
  BufferAsync_ResetOptions();
  Support_DeleteTempDirectory();
  Support_ResetFolders();
}
