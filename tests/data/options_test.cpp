#include <cstring>
#include <memory>

#include "load_fixture.h"
#include "runtime/files/ini/ini_file.h"

using datafile::DataFileWriter;
using namespace datatest;

namespace {

class OptionsTest : public LoadTest {
 protected:
  static std::unique_ptr<IniFile> Ini(const std::string& text) {
    auto ini = std::make_unique<IniFile>();
    ini->SetText(text.c_str());
    return ini;
  }
};

TEST_F(OptionsTest, IniWindowsAndDefaultKeys) {
  struct Case {
    const char* text;
    bool sleepOption;
    int margin;
  };
  for (Case c : {Case{"[Windows]\nSleepMargin=-5\n", false, 0}, Case{"[Windows]\nSleepMargin=0\n", false, 0},
                 Case{"[Windows]\nSleepMargin = 7ms\r\n", false, 7}, Case{"[Windows]\nSleepMargin=abc\n", false, 0},
                 Case{"[Windows]\nSleepMargin=25\n", true, 3}, Case{"[DEFAULT]\nSleepMargin=25\n", false, 10}}) {
    SCOPED_TRACE(c.text);
    Reset();
    Runner_StartupFlags().sleepMarginOption = c.sleepOption;
    if (c.sleepOption) Runner_StartupFlags().sleepMargin = 3;  // set by -sleepmargin
    auto ini = Ini(c.text);
    Runner_ApplyStartupOptions(ini.get());
    EXPECT_EQ(Runner_StartupFlags().sleepMargin, c.margin);
  }

  struct VB {
    const char* value;
    bool multiVB, noVB;
    int method;
  };
  for (VB c : {VB{"1", false, false, 1}, VB{"2", false, false, 2}, VB{"3", false, false, 0}, VB{"-1", false, false, 0},
               VB{"2", true, false, 0}, VB{"1", false, true, 0}}) {
    SCOPED_TRACE(c.value);
    Reset();
    Runner_StartupFlags().multiVB = c.multiVB;
    Runner_StartupFlags().noVB = c.noVB;
    auto ini = Ini(std::string("[Windows]\nVertexBufferMethod=") + c.value + "\n");
    Runner_ApplyStartupOptions(ini.get());
    EXPECT_EQ(Runner_StartupFlags().vertexBufferMethod, c.method);
  }

  Reset();
  auto sync = Ini("[Windows]\nAlternateSyncMethod=1\n[DEFAULT]\nDebug=2\nTrace=0\n");
  Runner_ApplyStartupOptions(sync.get());
  EXPECT_TRUE(Runner_StartupFlags().manualVSync);
  EXPECT_TRUE(Runner_StartupFlags().debugMode);
  EXPECT_FALSE(Runner_StartupFlags().trace);
  Reset();
  Runner_StartupFlags().manualVSyncOption = true;  // -manualvsync given: the key is not read
  auto off = Ini("[Windows]\nAlternateSyncMethod=0\n");
  Runner_StartupFlags().manualVSync = true;
  Runner_ApplyStartupOptions(off.get());
  EXPECT_TRUE(Runner_StartupFlags().manualVSync);
}

TEST_F(OptionsTest, OrientationBooleanSpellings) {
  struct Case {
    const char* value;
    bool expect;
  };
  for (Case c : {Case{"True", true}, Case{"False", false}, Case{"FALSE", false}, Case{"TRUE", false},
                 Case{"1", true}, Case{"0", false}, Case{"12abc", true}, Case{"Truely", false}, Case{"", false}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(OptionsIni_ToBool(c.value), c.expect);
    Reset();
    auto ini = Ini(std::string("[DEFAULT]\nOrientPortraitFlipped=") + c.value + "\n");
    Runner_ApplyStartupOptions(ini.get());
    EXPECT_EQ(Runner_Orientations().portraitFlipped, c.expect);
  }
}

TEST_F(OptionsTest, OptionsIniBesideTheGameFileIsApplied) {
  WriteText("options.ini", "; comment\n[Windows]\nSleepMargin=4\n[DEFAULT]\nTrace=1\n");
  DataFileWriter w;
  ASSERT_TRUE(LoadPath(Write(w)));
  std::string ini = (dir / "options.ini").string();
  EXPECT_TRUE(InOrder(progress, {"Checking if INIFile exists at " + ini + "\n", "INIFile " + ini + " Exists, loading....\n"}));
  EXPECT_EQ(Runner_StartupFlags().sleepMargin, 4);
  EXPECT_TRUE(Runner_StartupFlags().trace);
}

TEST_F(OptionsTest, GamePathWithoutSeparatorLooksForNoOptionsIni) {
  // The game file named relative to the working directory, with no folder part.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  WriteText("options.ini", "[Windows]\nSleepMargin=4\n");
  DataFileWriter w;
  Write(w, "game.win");
  bool ok = LoadPath("game.win");
  std::filesystem::current_path(old);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Count(progress, "INIFile"), 0u);
  EXPECT_EQ(Runner_StartupFlags().sleepMargin, 10);
}

// A library named by options.ini is loaded only by a bare name from the executable's folder.
TEST_F(OptionsTest, PreGraphicsLibraryOnlyFromTheExecutablesFolder) {
  static std::vector<std::string> files;
  static std::string argument;
  struct Case {
    const char* value;
    const char* arg;
    std::vector<std::string> loaded;  // empty: skipped with the failure line
  };
  std::vector<Case> cases = {
      {"hook.so", "fast", {"/opt/game/hook.so"}},
      {"\"a.so;b.so\"", nullptr, {"/opt/game/a.so", "/opt/game/b.so"}},
      {"../evil.so", "x", {}},
      {"/tmp/evil.so", "x", {}},
      {"sub/evil.so", "x", {}},
      {"..\\evil.dll", "x", {}},
      {"..", "x", {}},
      {"\"/tmp/evil.so; ok.so\"", "x", {"/opt/game/ok.so"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Reset();
    files.clear();
    argument = "<none>";
    Runner_StartupFlags().exePath = "/opt/game/stonewake";
    Data_Hooks().extensionCallDllFunction = [](const std::vector<std::string>& f, const char* fn,
                                                      const char* arg) {
      files = f;
      argument = arg;
      EXPECT_STREQ(fn, "PreGraphicsInitialisation");
      return true;
    };
    std::string text = std::string("[ext]\nPreGraphicsInitFile=") + c.value + "\n";
    if (c.arg) text += std::string("PreGraphicsInitArg=") + c.arg + "\n";
    auto ini = Ini(text);
    ProgressConsole().StartCapture();
    Runner_ApplyPreGraphicsOptions(ini.get());
    std::string out = ProgressConsole().TakeCapture();
    EXPECT_EQ(files, c.loaded);
    if (c.loaded.empty()) {
      EXPECT_EQ(out, std::string("Failed to initialized extension, tried files: ") + c.value + ".\n");
      EXPECT_EQ(argument, "<none>");
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(argument, c.arg ? c.arg : "");
    }
  }
  Runner_ApplyPreGraphicsOptions(nullptr);  // no file: nothing
}

// Every section that names a library gets its call, in file order, whatever the names of the
// sections around it hold.
TEST_F(OptionsTest, PreGraphicsLibraryOfEverySectionWithTheKey) {
  static std::vector<std::string> calls;
  struct Case {
    const char* text;
    std::vector<std::string> called;
  };
  const Case cases[] = {
      {"[ext]\nPreGraphicsInitFile=good.so\n[say \"hi\"]\n", {"/opt/game/good.so"}},
      {"[say \"hi\"]\nPreGraphicsInitFile=a.so\n[ext]\nPreGraphicsInitFile=b.so\n",
       {"/opt/game/a.so", "/opt/game/b.so"}},
      {"[ext]\nPreGraphicsInitFile=c.so\n[two\nlines]\nk=v\n", {"/opt/game/c.so"}},
      {"[a\rb]\nPreGraphicsInitFile=d.so\n", {"/opt/game/d.so"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reset();
    calls.clear();
    Runner_StartupFlags().exePath = "/opt/game/stonewake";
    Data_Hooks().extensionCallDllFunction = [](const std::vector<std::string>& f, const char*, const char*) {
      calls.insert(calls.end(), f.begin(), f.end());
      return true;
    };
    auto ini = Ini(c.text);
    Runner_ApplyPreGraphicsOptions(ini.get());
    EXPECT_EQ(calls, c.called);
  }
}

TEST_F(OptionsTest, OptnDefaultsWithoutTheChunkAndForAnUnknownLayoutVersion) {
  auto expectDefaults = [] {
    const GameOptions& o = Options_Get();
    EXPECT_FALSE(o.fullScreen);
    EXPECT_TRUE(o.showCursor);
    EXPECT_EQ(o.valueA, 100);
    EXPECT_EQ(o.windowColour, 0xFFFFFFFFu);
    EXPECT_TRUE(o.fullScreenToggle);
    EXPECT_TRUE(o.flag10 && o.flag11 && o.flag12 && o.flag13 && o.flag14 && o.flag16 && o.flag18);
    EXPECT_FALSE(o.freezeOnLostFocus || o.everyErrorFatal || o.unrestrictedFileAccess || o.integerBoundingBoxes);
    EXPECT_EQ(o.valueD, 255);
    EXPECT_TRUE(o.text.empty());
    EXPECT_TRUE(o.constantNames.empty());
  };
  DataFileWriter w;
  ASSERT_TRUE(LoadPath(Write(w)));
  expectDefaults();

  Reset();
  datafile::OptionsSpec o;
  o.layoutVersion = 3;
  o.flags = 0xFFFFFFFF;
  o.constants = {{"@@SleepMargin", "1"}};
  w.SetOptions(o);
  ASSERT_TRUE(LoadPath(Write(w)));  // not read, not a failure
  expectDefaults();
  EXPECT_EQ(Runner_StartupFlags().sleepMargin, 10);
}

TEST_F(OptionsTest, OptnNewerLayoutAndConstants) {
  WriteText("options.ini", "[Windows]\nSleepMargin=4\n");
  DataFileWriter w;
  datafile::OptionsSpec o;
  o.flags = (1u << 15) | (1u << 21) | (1u << 23) | (1u << 27) | (1u << 28) | (1u << 3);
  o.valueA = 7;
  o.windowColour = 0x112233;
  o.valueB = -3;
  o.valueC = 9;
  o.valueD = 42;
  o.text = "hello";
  o.constants = {{"@@SleepMargin", "-5"},      {"@@DrawColour", "0xFF0000"}, {"@@VersionMajor", "2"},
                 {"@@VersionMinor", "3"},      {"@@VersionBuild", "4"},      {"@@VersionRevision", "5"},
                 {"difficulty", "hard"},       {"lives", "3"}};
  w.SetOptions(o);
  ASSERT_TRUE(LoadPath(Write(w)));
  const GameOptions& g = Options_Get();
  EXPECT_TRUE(g.freezeOnLostFocus);
  EXPECT_TRUE(g.everyErrorFatal);
  EXPECT_TRUE(g.flag23);
  EXPECT_TRUE(g.integerBoundingBoxes);
  EXPECT_TRUE(g.unrestrictedFileAccess);
  EXPECT_TRUE(g.flag3);
  EXPECT_FALSE(g.showCursor);
  EXPECT_FALSE(g.fullScreenToggle);
  EXPECT_EQ(g.valueA, 7);
  EXPECT_EQ(g.windowColour, 0xFF112233u);
  EXPECT_EQ(g.valueB, -3);
  EXPECT_EQ(g.valueC, 9);
  EXPECT_EQ(g.valueD, 1);
  EXPECT_EQ(g.text, "hello");
  // OPTN is read after options.ini: its sleep margin wins and is not clamped.
  EXPECT_EQ(Runner_StartupFlags().sleepMargin, -5);
  EXPECT_TRUE(g.drawColourSet);
  EXPECT_EQ(g.drawColour, 0xFF0000u);
  EXPECT_EQ(g.versionMajor, 2);
  EXPECT_EQ(g.versionMinor, 3);
  EXPECT_EQ(g.versionBuild, 4);
  EXPECT_EQ(g.versionRevision, 5);
  EXPECT_EQ(g.constantNames, (std::vector<std::string>{"difficulty", "lives"}));
  EXPECT_EQ(g.constantValues, (std::vector<std::string>{"hard", "3"}));
}

TEST_F(OptionsTest, OptnOlderLayout) {
  DataFileWriter w;
  w.GeneralInfo().formatVersion = 4;  // option flag 23 needs version 5
  datafile::OptionsSpec o;
  o.newerLayout = false;
  o.olderWords[4] = 0;        // show cursor off
  o.olderWords[5] = 33;       // value A
  o.olderWords[8] = 0x0000FF;  // window colour
  o.olderWords[22] = 1;       // freeze when inactive
  o.olderWords[28] = 0;       // value D
  o.olderWords[32] = 5;       // every error ends the game
  o.olderWords[34] = 1;       // flag 23, ignored below version 5
  o.text = "old";
  o.constants = {{"@@DrawColour", "010"}};
  w.SetOptions(o);
  ASSERT_TRUE(LoadPath(Write(w))) << LoadGame_LastError();
  const GameOptions& g = Options_Get();
  EXPECT_FALSE(g.showCursor);
  EXPECT_EQ(g.valueA, 33);
  EXPECT_EQ(g.windowColour, 0xFF0000FFu);
  EXPECT_TRUE(g.freezeOnLostFocus);
  EXPECT_EQ(g.valueD, 0);
  EXPECT_TRUE(g.everyErrorFatal);
  EXPECT_FALSE(g.flag23);
  EXPECT_FALSE(g.fullScreenToggle);  // word 15 is 0
  EXPECT_EQ(g.text, "old");
  EXPECT_EQ(g.drawColour, 8u);  // octal
}

// -inawindow clears full screen in the window flags and in OPTN, in every layout.
TEST_F(OptionsTest, InAWindowClearsFullScreen) {
  for (bool inAWindow : {false, true}) {
    for (bool newer : {true, false}) {
      SCOPED_TRACE(testing::Message() << "inawindow " << inAWindow << " newer " << newer);
      Reset();
      Runner_StartupFlags().inAWindow = inAWindow;
      DataFileWriter w;
      w.GeneralInfo().windowFlags = 0x1 | 0x20;
      datafile::OptionsSpec o;
      o.newerLayout = newer;
      o.flags |= 1;
      o.olderWords[0] = 1;
      w.SetOptions(o);
      ASSERT_TRUE(LoadPath(Write(w)));
      EXPECT_EQ(GeneralInfo_Get().windowFlags, inAWindow ? 0x20u : 0x21u);
      EXPECT_EQ(Options_Get().fullScreen, !inAWindow);
    }
  }
}

TEST_F(OptionsTest, LanguageTableWithoutLanguagesIsEmpty) {
  DataFileWriter w;
  datafile::LanguageSpec l;
  l.entryNames = {"a", "b"};
  w.SetLanguages(l);  // no languages
  ASSERT_TRUE(LoadPath(Write(w)));
  EXPECT_EQ(Language_Get().currentLanguage, -1);
  EXPECT_TRUE(Language_Get().languages.empty());
}

}  // namespace
