#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/game_resets.h"
#include "runtime/files/ini/ini_builtins.h"
#include "runtime/files/ini/ini_file.h"
#include "tests/files/files_fixture.h"

namespace {
// An argument or result value that releases its string.
struct Val {
  RValue v;
  Val(const char* s) { RValue::InitString(v, s); }
  Val(const std::string& s) { RValue::InitString(v, s.c_str()); }
  Val(double d) { v.ConstructFromDouble(d); }
  Val() { v.ConstructUndefined(); }
  Val(const Val& o) {
    v.ConstructUndefined();
    Copy(o);
  }
  ~Val() { RValue::Free(v); }
  void Copy(const Val& o) {
    if (o.v.Kind() == VALUE_STRING)
      RValue::InitString(v, RValue::GetString(o.v));
    else
      v = o.v;
  }
  std::string Str() const { return RValue::GetString(v); }
};

}  // namespace

class IniFiles : public FileAreas {
 protected:
  void SetUp() override {
    FileAreas::SetUp();
    BuiltinFunction_Clear();
    Ini_RegisterBuiltins();
  }
  void TearDown() override {
    if (Ini_GetOpenFile()) Call("ini_close", {});
    BuiltinFunction_Clear();
    FileAreas::TearDown();
  }

  // Calls a builtin through the registry, as compiled code does.
  Val Call(const char* name, std::initializer_list<Val> args) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    const BuiltinFunctionEntry* e = BuiltinFunction_Entry(id);
    EXPECT_EQ(e->argc, int(args.size())) << name;
    std::vector<RValue> argv;
    for (const Val& a : args) argv.push_back(a.v);  // borrowed, not released here
    Val result;
    g_CurrentBuiltin = e;
    e->routine(result.v, nullptr, nullptr, int(argv.size()), argv.data());
    g_CurrentBuiltin = nullptr;
    return result;
  }
};

namespace {

std::string Value(IniFile& ini, const char* section, const char* key) {
  IniEntry* e = ini.FindKey(section, key);
  return e ? e->value : "<absent>";
}
}  // namespace

TEST_F(IniFiles, ProfileIsWrittenByteForByte) {
  Call("ini_open", {"profile.ini"});
  Call("ini_write_real", {"stats", "k", 1.0});
  Call("ini_write_string", {"player", "name", "Ada"});
  Call("ini_write_real", {"stats", "best", -2.5});
  Val text = Call("ini_close", {});
  const std::string expected =
      "[player]\r\nname=\"Ada\"\r\n"
      "[stats]\r\nbest=\"-2.500000\"\r\nk=\"1.000000\"\r\n";
  EXPECT_EQ(text.Str(), expected);
  EXPECT_EQ(ReadFile(S + "profile.ini"), expected);
  EXPECT_FALSE(fs::exists(S + "profile.ini.tmp"));

  Call("ini_open", {"profile.ini"});
  EXPECT_EQ(Call("ini_read_real", {"stats", "k", 0.0}).v.val, 1.0);
  EXPECT_EQ(Call("ini_read_real", {"stats", "best", 0.0}).v.val, -2.5);
  EXPECT_EQ(Call("ini_read_string", {"player", "name", ""}).Str(), "Ada");
  EXPECT_EQ(Call("ini_read_string", {"player", "absent", 1.5}).Str(), "1.50");
  EXPECT_EQ(Call("ini_read_string", {"player", "absent", 5.0}).Str(), "5");
  EXPECT_EQ(Call("ini_read_string", {"player", "absent", "dflt"}).Str(), "dflt");
  EXPECT_EQ(Call("ini_read_real", {"player", "absent", 7.0}).v.val, 7.0);
  EXPECT_EQ(Call("ini_key_exists", {"player", "name"}).v.val, 1.0);
  EXPECT_EQ(Call("ini_key_exists", {"player", "Name"}).v.val, 0.0);
  EXPECT_EQ(Call("ini_section_exists", {"stats"}).v.val, 1.0);
  Call("ini_key_delete", {"stats", "best"});
  Call("ini_section_delete", {"player"});
  EXPECT_EQ(Call("ini_section_exists", {"player"}).v.val, 0.0);
  EXPECT_EQ(Call("ini_close", {}).Str(), "[stats]\r\nk=\"1.000000\"\r\n");
  EXPECT_EQ(ReadFile(S + "profile.ini"), "[stats]\r\nk=\"1.000000\"\r\n");
  EXPECT_EQ(Call("ini_close", {}).Str(), "");
}

TEST_F(IniFiles, ParseTable) {
  struct {
    const char* text;
    const char *section, *key, *value;
  } cases[] = {
      {"[s]\nk=\"a;b#c\"\n", "s", "k", "a;b#c"},          // quoted: ';' and '#' are text
      {"[s]\nk='it \"is\"' trailing\n", "s", "k", "it \"is\""},
      {"[s]\nk=\"open\nn=1\n", "s", "k", "open"},          // unclosed quote ends at the line
      {"[s]\nk=\"open\nn=1\n", "s", "n", "1"},
      {"[s]\nk = plain value ; note\n", "s", "k", "plain value"},
      {"[s]\nk=v#x\n", "s", "k", "v"},
      {"[s]\nk=  v \t\r\n", "s", "k", "v"},
      {"[s]\nk=\"\"\n", "s", "k", ""},
      {"[s]\nk=\nn=1\n", "s", "k", "<absent>"},           // value must start on its line
      {"[s]\nk=\nn=1\n", "s", "n", "1"},
      {"[s]\nk= ; comment\nn=1\n", "s", "k", "<absent>"},
      {"[s]\nk=", "s", "k", ""},                           // at the very end: empty, kept
      {"[s]\nk=1\nk=2\n", "s", "k", "2"},                  // duplicates: the later one
      {"\xEF\xBB\xBF[s]\nk=bom\n", "s", "k", "bom"},
      {"k=0\n[s]\nk=1\n", "s", "k", "1"},                  // keys before any section dropped
      {"[s]\n; note\nk=1\r\n# note\r\nj=2\r\n", "s", "j", "2"},
      {"[s]\n; note\nk=1\r\n# note\r\nj=2\r\n", "s", "k", "1"},
      {"[s]\nloose line\n[t]\nk=1\n", "s", "loose line\n[t]\nk", "1"},  // joins up to '='
      {"[s]\nk=1\n[t\nj=2\n", "s", "k", "1"},              // header without ']' ends parse
      {"[]\nk=e\n", "", "k", "e"},
      {"[a]\r\nk=1\r\n[b]\r\nk=2\r\n", "b", "k", "2"},
      {"no sections at all", "s", "k", "<absent>"},
      {"", "s", "k", "<absent>"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    IniFile ini;
    ini.SetText(c.text);
    EXPECT_EQ(Value(ini, c.section, c.key), c.value);
  }

  // Written back: sections and entries in reverse order, duplicates kept.
  IniFile ini;
  ini.SetText("[a]\nk=1\nk=2\n[b]\nx=y\n");
  char* text = ini.Write();
  EXPECT_STREQ(text, "[b]\r\nx=\"y\"\r\n[a]\r\nk=\"2\"\r\nk=\"1\"\r\n");
  MemoryManager_Free(text);
  EXPECT_FALSE(ini.FindSection("t"));
}

// A game that ends with its INI file open has its changes written (as ini_close writes them), and
// the next game of the process finds no file open.
TEST_F(IniFiles, AFileLeftOpenIsWrittenAsTheGameEnds) {
  Call("ini_open", {"left.ini"});
  Call("ini_write_string", {"s", "k", "kept"});
  GameReset_RunAll();  // the game's unload
  EXPECT_EQ(Ini_GetOpenFile(), nullptr);
  EXPECT_EQ(ReadFile(S + "left.ini"), "[s]\r\nk=\"kept\"\r\n");
}

TEST_F(IniFiles, UnchangedFileIsNotRewritten) {
  WriteFile(S + "p.ini", "[s]\nk=1\n");
  Call("ini_open", {"p.ini"});
  EXPECT_EQ(Call("ini_read_real", {"s", "k", 0.0}).v.val, 1.0);
  // Replaced behind the open file's back: closing an unchanged file must not overwrite it.
  WriteFile(S + "p.ini", "[s]\nk=changed\n");
  EXPECT_EQ(Call("ini_close", {}).Str(), "[s]\r\nk=\"1\"\r\n");
  EXPECT_EQ(ReadFile(S + "p.ini"), "[s]\nk=changed\n");

  // A file from the bundle is read there, and saved into the save area only once changed.
  WriteFile(B + "defaults.ini", "[d]\nv=3\n");
  Call("ini_open", {"defaults.ini"});
  EXPECT_EQ(Call("ini_read_real", {"d", "v", 0.0}).v.val, 3.0);
  Call("ini_open", {"other.ini"});  // switching files closes the unchanged one unsaved
  EXPECT_FALSE(fs::exists(S + "defaults.ini"));
  EXPECT_FALSE(fs::exists(S + "other.ini"));
  Call("ini_write_real", {"d", "v", 4.0});
  Call("ini_open", {"defaults.ini"});  // the changed other.ini is saved first
  EXPECT_EQ(ReadFile(S + "other.ini"), "[d]\r\nv=\"4.000000\"\r\n");
  EXPECT_EQ(ReadFile(B + "defaults.ini"), "[d]\nv=3\n");

  // An INI opened from a text is never written anywhere, but closing returns the text.
  Call("ini_open_from_string", {"[m]\nq=1\n"});
  Call("ini_write_string", {"m", "r", "2"});
  EXPECT_EQ(Call("ini_close", {}).Str(), "[m]\r\nr=\"2\"\r\nq=\"1\"\r\n");
  Call("ini_open_from_string", {Val()});
  EXPECT_EQ(Call("ini_close", {}).Str(), "");

  // The flush command writes at once; nothing is stored under SYSTEM_COMMAND.
  Call("ini_open", {"flush.ini"});
  Call("ini_write_string", {"s", "k", "v"});
  EXPECT_FALSE(fs::exists(S + "flush.ini"));
  Call("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
  EXPECT_EQ(ReadFile(S + "flush.ini"), "[s]\r\nk=\"v\"\r\n");
  EXPECT_EQ(Call("ini_section_exists", {"SYSTEM_COMMAND"}).v.val, 0.0);
}

TEST_F(IniFiles, UseWithoutAnOpenFileIsARuntimeError) {
  struct {
    const char* builtin;
    std::vector<Val> args;
    const char* message;
  } cases[] = {
      {"ini_read_string", {"s", "k", "d"}, "Trying to read from undefined INI file"},
      {"ini_read_real", {"s", "k", 0.0}, "Trying to read from undefined INI file"},
      {"ini_key_exists", {"s", "k"}, "Trying to read from undefined INI file"},
      {"ini_section_exists", {"s"}, "Trying to read from undefined INI file"},
      {"ini_write_string", {"s", "k", "v"}, "Trying to write to undefined INI file"},
      {"ini_write_real", {"s", "k", 1.0}, "Trying to write to undefined INI file"},
      {"ini_key_delete", {"s", "k"}, "Trying to change undefined INI file"},
      {"ini_section_delete", {"s"}, "Trying to change undefined INI file"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.builtin);
    int id = -1;
    ASSERT_TRUE(BuiltinFunction_Find(c.builtin, &id));
    std::vector<RValue> argv;
    for (const Val& a : c.args) argv.push_back(a.v);
    Val result;
    EXPECT_THROW(BuiltinFunction_Entry(id)->routine(result.v, nullptr, nullptr, int(argv.size()),
                                                    argv.data()),
                 TdBDLException);
    EXPECT_STREQ(Error_LastReport(), c.message);
  }
  EXPECT_THROW(Ini_ReadRealDirect("s", "k", 1), TdBDLException);
  EXPECT_STREQ(Error_LastReport(), "Trying to read from undefined INI file");
  EXPECT_THROW(Ini_WriteRealDirect("s", "k", 1), TdBDLException);
  EXPECT_STREQ(Error_LastReport(), "Trying to write to undefined INI file");

  // While errors are suppressed the direct read goes on with its default.
  Error_SetSuppressed(true);
  EXPECT_EQ(Ini_ReadRealDirect("s", "k", 9), 9);
  Error_SetSuppressed(false);
  Error_TakeErrorWhileSuppressed();
}

TEST_F(IniFiles, ValuesCannotInjectKeysOrSections) {
  const char* hostile = "Eve\r\n[x]\nadmin=\"1\"";
  Call("ini_open", {"p.ini"});
  Call("ini_write_string", {"player", "name", hostile});
  Call("ini_write_string", {"player", "quote", "say \"hi\"; ok"});
  Call("ini_close", {});

  Call("ini_open", {"p.ini"});
  EXPECT_EQ(Call("ini_section_exists", {"x"}).v.val, 0.0);
  EXPECT_EQ(Call("ini_key_exists", {"player", "admin"}).v.val, 0.0);
  EXPECT_EQ(Call("ini_key_exists", {"x", "admin"}).v.val, 0.0);
  // Line ends became spaces and '"' became '\'': the rest of the text comes back whole.
  EXPECT_EQ(Call("ini_read_string", {"player", "name", ""}).Str(), "Eve  [x] admin='1'");
  EXPECT_EQ(Call("ini_read_string", {"player", "quote", ""}).Str(), "say 'hi'; ok");
  // Written again unchanged in content, it reads the same once more.
  Call("ini_write_string", {"player", "name", Call("ini_read_string", {"player", "name", ""}).Str()});
  Call("ini_close", {});
  Call("ini_open", {"p.ini"});
  EXPECT_EQ(Call("ini_read_string", {"player", "name", ""}).Str(), "Eve  [x] admin='1'");

  // Section names and keys are cleaned the same way.
  Call("ini_write_string", {"a\nb", "k\r\n[evil]", "v"});
  Call("ini_close", {});
  Call("ini_open", {"p.ini"});
  EXPECT_EQ(Call("ini_section_exists", {"evil"}).v.val, 0.0);
  EXPECT_EQ(Call("ini_read_string", {"a b", "k  (evil)", ""}).Str(), "v");
}

// A key or section name holding what ends its part of a line ('=', '[' or ']' in a key, ']' in a
// section name, a line break in either) is written with those characters replaced, so the file
// reads back with exactly the one section and key it was written with.
TEST_F(IniFiles, KeysAndSectionNamesCannotForgeEntries) {
  struct Case {
    const char* section;
    const char* key;
    const char* readSection;
    const char* readKey;
  };
  const Case cases[] = {
      {"scores", "[admin]", "scores", "(admin)"},
      {"scores", "level=99", "scores", "level:99"},
      {"scores", "a]\r\n[b]=c", "scores", "a)  (b):c"},
      {"scores]\r\nlevel=99", "k", "scores)  level=99", "k"},
      {"x]y", "k", "x)y", "k"},
      {"[s]", "k", "[s)", "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key);
    IniFile written;
    written.SetValue(c.section, c.key, "5");
    char* text = written.Write();
    IniFile read;
    read.SetText(text);
    MemoryManager_Free(text);
    int sections = 0, keys = 0;
    for (IniSection* s = read.Sections(); s; s = s->next, ++sections)
      for (IniEntry* e = s->entries; e; e = e->next) ++keys;
    EXPECT_EQ(sections, 1);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(Value(read, c.readSection, c.readKey), "5");
  }
}

TEST_F(IniFiles, RefusedNameOpensEmptyAndSavesNothing) {
  Call("ini_open", {"../../outside.ini"});
  ASSERT_NE(Ini_GetOpenFile(), nullptr);
  EXPECT_EQ(Call("ini_section_exists", {"s"}).v.val, 0.0);
  Call("ini_write_real", {"s", "k", 1.0});
  Call("ini_close", {});
  EXPECT_FALSE(fs::exists(root + "/outside.ini"));
  EXPECT_FALSE(fs::exists(root + "/../outside.ini"));
  Call("ini_open", {""});  // an empty name does nothing
  EXPECT_EQ(Ini_GetOpenFile(), nullptr);
}

// A player's file may hold a value of any size. With no memory for one, the text is read up to
// it (the keys before it stay, nothing is written through), and a write with no memory for its
// copy leaves the file as it was; with the memory, a number of ten million digits reads as what
// it says, more than a double holds.
namespace {
size_t g_allowedFrom = SIZE_MAX;  // blocks above 1 MB are refused below this size
void* RefusingMalloc(size_t n) { return n > (1u << 20) && n < g_allowedFrom ? nullptr : malloc(n); }
}  // namespace

TEST_F(IniFiles, AValueWithNoMemoryForItEndsTheReadAndAWriteLeavesTheFileAsItWas) {
  const std::string digits(10000000, '9');
  const std::string text = "[User]\nLevel=\"3\"\nMoney=\"" + digits + "\"\nClass=\"2\"\n";
  static const MemoryManagerHeapFunctions kRefusing = {RefusingMalloc, free};
  g_allowedFrom = SIZE_MAX;
  MemoryManager_SetHeapFunctions(&kRefusing);
  IniFile empty;
  empty.SetText(text.c_str());  // the copy of the text itself cannot be had: read as empty
  EXPECT_EQ(empty.Sections(), nullptr);
  EXPECT_FALSE(empty.Whole());
  g_allowedFrom = text.size() + 1;  // the text's copy, but not the value's
  IniFile parsed;
  parsed.SetText(text.c_str());
  MemoryManager_SetHeapFunctions(nullptr);
  ASSERT_NE(parsed.FindKey("User", "Level"), nullptr);
  EXPECT_STREQ(parsed.FindKey("User", "Level")->value, "3");
  EXPECT_EQ(parsed.FindKey("User", "Money"), nullptr);
  EXPECT_EQ(parsed.FindKey("User", "Class"), nullptr) << "the read ends at the value";
  EXPECT_FALSE(parsed.Whole());

  // Through the builtins a file read in part is not opened at all: written back, it would lose
  // the rest. The same file on disk stays as it was, and the file opened before is closed.
  WriteFile(S + "big.ini", text);
  Call("ini_open", {"other.ini"});
  Call("ini_write_real", {"s", "k", 1.0});
  for (const char* open : {"ini_open", "ini_open_from_string"}) {
    g_allowedFrom = text.size() + 1;  // the file's bytes or the text's copy, but not the value's
    MemoryManager_SetHeapFunctions(&kRefusing);
    std::string error;
    try {
      Call(open, {std::string(open) == "ini_open" ? Val("big.ini") : Val(text)});
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
      error = Error_LastReport();
    }
    MemoryManager_SetHeapFunctions(nullptr);
    EXPECT_EQ(error, std::string(open) + (std::string(open) == "ini_open" ? " :: no memory to read big.ini"
                                                                            : " :: no memory to read its text"));
    EXPECT_EQ(Ini_GetOpenFile(), nullptr) << open;
  }
  EXPECT_EQ(ReadFile(S + "big.ini"), text);
  EXPECT_EQ(ReadFile(S + "other.ini"), "[s]\r\nk=\"1.000000\"\r\n");

  Call("ini_open_from_string", {text});
  IniFile* open = Ini_GetOpenFile();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(Call("ini_read_real", {"User", "Money", 5.0}).v.val, INFINITY);
  g_allowedFrom = SIZE_MAX;
  MemoryManager_SetHeapFunctions(&kRefusing);
  EXPECT_FALSE(open->SetValue("User", "Name", digits.c_str()));
  EXPECT_FALSE(open->SetValue("Other", "Name", digits.c_str()));
  EXPECT_FALSE(open->SetValue("User", "Money", digits.c_str()));
  MemoryManager_SetHeapFunctions(nullptr);
  EXPECT_EQ(open->FindKey("User", "Name"), nullptr);
  EXPECT_EQ(open->FindSection("Other"), nullptr);
  EXPECT_EQ(Call("ini_read_real", {"User", "Money", 5.0}).v.val, INFINITY) << "the old value stays";
  Call("ini_close", {});
}
