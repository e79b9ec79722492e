// The profiles: the six unlocks files the profile room writes, the completion they show, the run
// save written and read by the shop's buttons, the cards and the name grid that lead out of the
// first screen, deleting a profile, and the version check against a served version file. Every
// boot saves into a temporary folder of its own (the driver's save area).
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "tests/game/game_fixture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_waits.h"

namespace {

using Ini = std::map<std::string, std::map<std::string, std::string>>;

constexpr int32_t kKeyBackspace = 8, kKeyEnter = 13, kKeyLeft = 37, kKeyUp = 38;

class ProfilesTest : public RoundLoopTest {
 protected:
  std::string Path(const std::string& file) const { return game.SaveArea() + "/" + file; }
  bool Exists(const std::string& file) const { return std::ifstream(Path(file)).good(); }
  std::string Text(const std::string& file) const {
    std::stringstream text;
    text << std::ifstream(Path(file)).rdbuf();
    return text.str();
  }
  void Write(const std::string& file, const std::string& text) const { std::ofstream(Path(file)) << text; }
  // The file as sections of keys with their values as written (quotes taken off).
  Ini Read(const std::string& file) const {
    Ini ini;
    std::istringstream in(Text(file));
    std::string line, section;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 1 && line.front() == '[') {
        section = line.substr(1, line.find(']') - 1);
      } else if (const size_t eq = line.find('='); eq != std::string::npos) {
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        ini[section][line.substr(0, eq)] = value;
      }
    }
    return ini;
  }
  // Enters the profile room anew (at the end of the first frame) and runs the new cards' first
  // Step, in which each reads or writes its file.
  void EnterProfiles() {
    game.GotoRoom("rm_profilemaker");
    ASSERT_TRUE(game.Step(2)) << game.Error();
  }
  int32_t Card(int slot) {
    for (int32_t id : game.Instances("obj_username"))
      if (Var(id, "profile") == slot) return id;
    return -1;
  }
  // The mouse over (x, y) for two frames (the cursor takes its place), pressed for one, let go.
  void ClickAt(double x, double y) {
    FrameInput input;
    input.mouseX = x, input.mouseY = y;
    for (uint32_t buttons : {0u, 0u, 1u, 0u}) {
      input.mouseButtons = buttons;
      ASSERT_TRUE(game.SetInput(input));
      ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    }
  }
  void ClickOn(int32_t id, double dx = 0, double dy = 0) { ClickAt(Var(id, "x") + dx, Var(id, "y") + dy); }
  void ClickCard(int slot) { ClickOn(Card(slot), 100, 30); }
  // An instance that calls the profile scripts, with the variables the scripts read set on it.
  int32_t Caller(int slot) {
    const int32_t id = game.Create("obj_enemyCatPlayer", 0, 0);
    game.SetInstanceVar(id, "profile", double(slot));
    game.SetInstanceVar(id, "name", GameValue::Text((std::to_string(slot) + "unlocks.sav").c_str()));
    game.SetInstanceVar(id, "saveName", GameValue::Text((std::to_string(slot) + "save.sav").c_str()));
    return id;
  }
  // An unlocks file with the given "Unlocks" and "Achievements" keys (the rest missing).
  void WriteFlags(const std::string& file, const std::vector<std::string>& unlocks,
                  const std::vector<std::string>& feats, const char* value = "1.000000") {
    std::string text = "[Unlocks]\n";
    for (const std::string& k : unlocks) text += k + "=\"" + value + "\"\n";
    text += "[Achievements]\n";
    for (const std::string& k : feats) text += k + "=\"" + value + "\"\n";
    Write(file, text);
  }
};

const std::vector<std::string> kCountedUnlocks = {"Doz", "Sward", "Snipe", "Rur", "Vavu"};
const std::vector<std::string> kCountedFeats = {
    "Almost Carred", "Nut Arrow",   "Good Trick",       "Dont Even",    "Vaz Way",        "Beat Game",
    "POCKETCHANGE",  "SPENDINGCASH", "BANKER",          "CASHCOW",      "ENTREPENEUR",    "MILLIONAIRE",
    "MULTIMILLIONAIRE", "BILLIONAIRE", "FORGOODLUCK",   "SMALLTIMECRIME", "PICKPOCKET",   "MONEYBAGS",
    "GOLDHOARDER",   "BANKVAULT",   "THEGOLDENTOUCH",   "TOOMUCHGOLDONMYHANDS"};

// ---- the unlocks file ----

TEST_F(ProfilesTest, TheFirstFrameOfAnEmptySaveAreaWritesSixFreshUnlocksFiles) {
  EnterProfiles();
  for (int slot = 1; slot <= 6; ++slot) {
    const std::string file = std::to_string(slot) + "unlocks.sav";
    ASSERT_TRUE(Exists(file)) << file;
    const Ini ini = Read(file);
    ASSERT_EQ(ini.at("Unlocks").size(), 7u) << file;
    for (const auto& [key, value] : ini.at("Unlocks")) EXPECT_EQ(value, "0.000000") << key;
    EXPECT_EQ(ini.at("Achievements").size(), 27u);
    EXPECT_EQ(ini.at("User").at("Name"), "New Profile");
    EXPECT_EQ(ini.at("User").at("Profile"), std::to_string(slot) + ".000000");
    for (int kind = 0; kind <= 30; ++kind)
      EXPECT_EQ(ini.at("User").at("Killed Amount: " + std::to_string(kind)), "0.000000") << kind;
    EXPECT_EQ(ini.at("User").count("Killed Amount: 31"), 0u);
    EXPECT_EQ(ini.count("Settings"), 0u);
    EXPECT_EQ(Var(Card(slot), "completePercent"), 0);
  }
}

TEST_F(ProfilesTest, SavingAndLoadingTheUnlocksFileKeepsEverythingButTheMaximumHealth) {
  const int32_t caller = Caller(4);
  game.CallScript("scr_unlocks_save_initialize", {}, caller);
  game.SetGlobal("munlocked", GameValue::Bool(true));
  game.SetGlobal("headshots", 12.0);
  game.SetGlobal("A_banker", GameValue::Bool(true));
  game.SetGlobal("vol", 0.25);
  game.SetGlobal("global_maxhp", 50.0);
  game.SetGlobal("globalusername", GameValue::Text("Ada"));
  game.SetGlobal("playerlvl", 7.0);
  game.SetGlobal("sandbox", GameValue::Bool(true));
  game.CallScript("scr_unlocks_save", {}, caller);
  EXPECT_EQ(Var(caller, "i"), 30);  // the saver counts 0 to enemyAmount - 1
  const Ini saved = Read("4unlocks.sav");
  EXPECT_EQ(saved.at("Unlocks").at("Doz"), "1.000000");
  EXPECT_EQ(saved.at("Achievements").at("MaxHP"), "50.000000");
  EXPECT_EQ(saved.at("Settings").at("Volume"), "0.250000");
  EXPECT_EQ(saved.at("Misc").at("SandBox"), "1.000000");
  EXPECT_EQ(saved.at("User").at("Name"), "Ada");
  // The key of index enemyAmount keeps the initialiser's 0.
  EXPECT_EQ(saved.at("User").at("Killed Amount: 30"), "0.000000");

  for (const char* g : {"munlocked", "headshots", "A_banker"}) game.SetGlobal(g, 0.0);
  game.SetGlobal("vol", 1.0);
  game.SetGlobal("global_maxhp", 10.0);
  game.CallScript("scr_unlocks_save_load", {}, caller);
  EXPECT_EQ(Global("munlocked"), 1);
  EXPECT_EQ(Global("headshots"), 12);
  EXPECT_EQ(Global("A_banker"), 1);
  EXPECT_EQ(Global("vol"), 0.25);
  EXPECT_EQ(Global("global_maxhp"), 10);  // never read back
  EXPECT_EQ(game.InstanceVar(caller, "username").AsText(), "Ada");
  EXPECT_EQ(Var(caller, "playerlevel"), 7);
  EXPECT_EQ(Var(caller, "sandboxa"), 1);
  EXPECT_EQ(Var(caller, "i"), 31);
}

TEST_F(ProfilesTest, TheSaverCreatesItsOwnFileAndLeavesAnotherOpenFileAlone) {
  EnterProfiles();
  ASSERT_TRUE(std::remove(Path("1unlocks.sav").c_str()) == 0);
  const std::string before = Text("3unlocks.sav");
  // Another profile's file left open, as a preview once left it.
  game.Call("ini_open", {GameValue::Text("3unlocks.sav")});
  game.SetGlobal("globalusername", GameValue::Text("Bea"));
  game.SetGlobal("headshots", 5.0);
  game.CallScript("scr_unlocks_save", {}, Caller(1));
  ASSERT_TRUE(Exists("1unlocks.sav"));
  EXPECT_EQ(Read("1unlocks.sav").at("User").at("Name"), "Bea");
  EXPECT_EQ(Read("1unlocks.sav").at("Achievements").at("Headshots"), "5.000000");
  EXPECT_EQ(Text("3unlocks.sav"), before);
}

// ---- completion ----

TEST_F(ProfilesTest, CompletionCountsTheTwentySevenFlagsOnly) {
  const int32_t caller = Caller(5);
  EXPECT_EQ(game.CallScript("scr_completePercent", {}, caller).Kind(), VALUE_UNDEFINED);  // no file
  std::vector<std::string> all = kCountedUnlocks;
  all.insert(all.end(), kCountedFeats.begin(), kCountedFeats.end());
  ASSERT_EQ(all.size(), 27u);
  struct Case {
    size_t counted;
    double percent;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{7, 26}, Case{14, 52}, Case{21, 78}, Case{25, 93},
                        Case{26, 96}, Case{27, 100}}) {
    std::vector<std::string> unlocks, feats;
    for (size_t k = 0; k < c.counted; ++k) (k < 5 ? unlocks : feats).push_back(all[k]);
    WriteFlags("5unlocks.sav", unlocks, feats);
    EXPECT_EQ(game.CallScript("scr_completePercent", {}, caller).AsReal(), c.percent) << c.counted;
  }
  // Counters, Rodez, Quest and "Almost Died" never count; 3 counts once; 0.5 does not count.
  WriteFlags("5unlocks.sav", {"Rodez", "Ninja"}, {"Almost Died", "Headshots", "MaxHP", "MONEYEARNED", "GOLDEARNED"});
  EXPECT_EQ(game.CallScript("scr_completePercent", {}, caller).AsReal(), 0);
  WriteFlags("5unlocks.sav", {"Doz"}, {}, "3.000000");
  EXPECT_EQ(game.CallScript("scr_completePercent", {}, caller).AsReal(), 4);
  WriteFlags("5unlocks.sav", {"Doz"}, {}, "0.500000");
  EXPECT_EQ(game.CallScript("scr_completePercent", {}, caller).AsReal(), 0);
}

TEST_F(ProfilesTest, ACardShowsItsCompletionInTheColourOfItsTier) {
  std::vector<std::string> seven(kCountedFeats.begin(), kCountedFeats.begin() + 7);
  WriteFlags("2unlocks.sav", {}, seven);
  EnterProfiles();
  const int32_t card = Card(2);
  game.DrawEvents();
  EXPECT_EQ(Var(card, "completePercent"), 26);
  auto rgb = [](double r, double g, double b) { return r + g * 256 + b * 65536; };
  EXPECT_EQ(Var(card, "textColor"), rgb(120, 95, 95));
  struct Case {
    double percent, colour;
  };
  const Case kTiers[] = {{-5, rgb(255, 160, 64)},  {24, rgb(255, 160, 64)},  {25, rgb(120, 95, 95)},
                         {49, rgb(120, 95, 95)},   {50, rgb(230, 180, 40)},  {74, rgb(230, 180, 40)},
                         {75, rgb(107, 166, 206)}, {89, rgb(107, 166, 206)}, {90, rgb(106, 75, 179)},
                         {99, rgb(106, 75, 179)},  {105, rgb(106, 75, 179)}};
  for (const Case& c : kTiers) {
    game.SetInstanceVar(card, "completePercent", c.percent);
    game.DrawEvents();
    EXPECT_EQ(Var(card, "textColor"), c.colour) << c.percent;
  }
  // A complete profile keeps its colour for nine drawn frames, then cycles every ten; the three
  // components always add up to 255 before they are cut.
  game.SetInstanceVar(card, "completePercent", 100.0);
  game.SetInstanceVar(card, "textColor", 16711680.0);
  game.SetInstanceVar(card, "cycletimer", 10.0);
  for (int frame = 1; frame <= 9; ++frame) game.DrawEvents();
  EXPECT_EQ(Var(card, "textColor"), 16711680);
  game.DrawEvents();
  EXPECT_EQ(Var(card, "cycletimer"), 10);
  EXPECT_NEAR(Var(card, "r") + Var(card, "g") + Var(card, "b"), 255, 1e-9);
  // Keypad plus and minus move every card's percentage by 5.
  Press({107});
  for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(Var(Card(slot), "completePercent"), slot == 2 ? 105 : 5) << slot;
}

// ---- the run save and the shop's buttons ----

// The menus' notice line, as the cursor draws it.
struct NoticeLine {
  bool shown = false;
  double x = 0, y = 0;
};
NoticeLine Notice(GameDriver& game, const std::string& start) {
  BuiltinSpy texts("draw_text_transformed");
  game.DrawEvents();
  for (const auto& call : texts.calls)
    if (call.texts.size() > 2 && call.texts[2].rfind(start, 0) == 0) return {true, call.args[0], call.args[1]};
  return {};
}

class RunSaveTest : public ProfilesTest {
 protected:
  bool NoticeShown(const std::string& start) { return Notice(game, start).shown; }
  // The notice's lines stand below the row of the save, load and reset buttons.
  bool NoticeClearOfTheButtons(const std::string& start) {
    const NoticeLine line = Notice(game, start);
    double lowest = 0;
    for (const char* b : {"obj_savegame", "obj_loadgame", "obj_deletegame"}) lowest = std::max(lowest, Var(Button(b), "bbox_bottom"));
    return line.shown && line.y > lowest;
  }
  void SetUp() override {
    ProfilesTest::SetUp();
    game.SetGlobal("globalprofile", 2.0);
    game.SetGlobal("globalusername", GameValue::Text("Cal"));
  }
  int32_t Button(const char* object) {
    const std::vector<int32_t> ids = game.Instances(object);
    return ids.empty() ? -1 : ids[0];
  }
};


TEST_F(RunSaveTest, TheSaveButtonWritesBothFilesAndTheLoadButtonRestoresTheRun) {
  Enter("rm_shop");
  game.SetGlobal("money", 1500.0);
  game.SetGlobal("gold", 3.0);
  game.SetGlobal("firechance", 3.0);
  game.SetGlobal("emplvl", 2.0);
  game.SetGlobal("emp", GameValue::Bool(true));
  game.SetGlobal("modbought", GameValue::Bool(true));
  game.SetGlobal("towermod", 3.0);
  game.SetGlobal("p3grenades", 4.0);
  game.SetGlobal("rnd", 6.0);
  ClickOn(Button("obj_savegame"));
  ASSERT_TRUE(Exists("2save.sav"));
  ASSERT_TRUE(Exists("2unlocks.sav"));
  EXPECT_EQ(Read("2unlocks.sav").at("User").at("Name"), "Cal");
  const Ini run = Read("2save.sav");
  EXPECT_EQ(run.at("User").at("Money"), "1500.000000");
  EXPECT_EQ(run.at("User").at("Gold"), "3.000000");
  EXPECT_EQ(run.at("User").at("Name"), "New Profile");
  EXPECT_EQ(run.at("User").at("Profile"), "2.000000");
  EXPECT_EQ(run.at("Perks").at("ZivudPerk"), "3.000000");
  EXPECT_EQ(run.at("Perks").at("SnipePerk"), "0.000000");
  EXPECT_EQ(run.at("Defense").at("Emplvl"), "2.000000");
  EXPECT_EQ(run.at("Defense").at("ModBought"), "1.000000");
  EXPECT_EQ(run.at("Player").at("P3Grenades"), "4.000000");
  EXPECT_TRUE(run.at("Achievements").count("MONEYEARNED"));
  // The pop-up outlives the room's restart.
  ASSERT_EQ(game.Instances("obj_saved").size(), 1u);
  EXPECT_EQ(game.RoomName(), "rm_shop");

  for (const char* g : {"money", "gold", "firechance", "fireodds", "emplvl", "emp", "modbought", "towermod",
                        "p3grenades"})
    game.SetGlobal(g, 0.0);
  game.SetGlobal("kills", 9.0);
  game.SetGlobal("rnd", 1.0);
  ClickOn(Button("obj_loadgame"));
  EXPECT_EQ(Global("money"), 1500);
  EXPECT_EQ(Global("gold"), 3);
  EXPECT_EQ(Global("fireodds"), 30);
  EXPECT_EQ(Global("kills"), 0);
  EXPECT_EQ(Global("rnd"), 6);
  EXPECT_EQ(Global("emplvl"), 2);
  EXPECT_EQ(Global("emp"), 1);
  EXPECT_EQ(Global("modbought"), 1);
  EXPECT_EQ(Global("towermod"), 3);
  EXPECT_EQ(Global("p3grenades"), 4);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(game.Room(), 31);
}

// The save area made read-only while it lives. As root the permissions stop nothing, so the
// file-size limit is lowered to 0 as well: any write of a byte fails, as it would there.
class UnwritableSaveArea {
 public:
  explicit UnwritableSaveArea(const std::string& folder) : m_folder(folder) {
    chmod(m_folder.c_str(), 0555);
    getrlimit(RLIMIT_FSIZE, &m_limit);
    struct rlimit none = m_limit;
    none.rlim_cur = 0;
    m_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~UnwritableSaveArea() {
    setrlimit(RLIMIT_FSIZE, &m_limit);
    signal(SIGXFSZ, m_handler);
    chmod(m_folder.c_str(), 0755);
  }

 private:
  std::string m_folder;
  struct rlimit m_limit {};
  void (*m_handler)(int) = nullptr;
};

TEST_F(RunSaveTest, ASaveThatCannotBeWrittenSaysSoAndKeepsThePreviousSave) {
  Enter("rm_shop");
  game.SetGlobal("money", 1500.0);
  ClickOn(Button("obj_savegame"));
  ASSERT_EQ(Read("2save.sav").at("User").at("Money"), "1500.000000");
  const std::string run = Text("2save.sav"), unlocks = Text("2unlocks.sav");
  ASSERT_TRUE(game.Step(61));  // the pop-up is gone
  ASSERT_TRUE(game.Instances("obj_saved").empty());
  auto failureShown = [&] { return NoticeShown("Could not save!"); };
  EXPECT_FALSE(failureShown());

  game.SetGlobal("money", 20.0);
  game.SetGlobal("munlocked", GameValue::Bool(true));
  {
    UnwritableSaveArea unwritable(game.SaveArea());
    ClickOn(Button("obj_savegame"));
  }
  EXPECT_EQ(Text("2save.sav"), run);
  EXPECT_EQ(Text("2unlocks.sav"), unlocks);
  EXPECT_TRUE(game.Instances("obj_saved").empty()) << "a failed save showed the saved pop-up";
  EXPECT_TRUE(failureShown());
  // It stays its 240 steps wherever the cursor goes, apart from the buttons, in front of them.
  ClickAt(100, 600);
  ASSERT_TRUE(game.Step(200));
  EXPECT_TRUE(failureShown());
  EXPECT_TRUE(NoticeClearOfTheButtons("Could not save!"));
  ASSERT_TRUE(game.Step(36));
  EXPECT_FALSE(failureShown());

  // Writable again, the same button saves the run.
  ClickOn(Button("obj_savegame"));
  EXPECT_EQ(Read("2save.sav").at("User").at("Money"), "20.000000");
  EXPECT_EQ(game.Instances("obj_saved").size(), 1u);
  EXPECT_FALSE(failureShown());
}

TEST_F(RunSaveTest, AFileWithoutTheNewerKeysLoadsWithDefaults) {
  Write("2save.sav", "[User]\nMoney=\"5.000000\"\n[Perks]\nZivudPerk=\"1.000000\"\n");
  game.SetGlobal("emplvl", 3.0);
  game.SetGlobal("modbought", GameValue::Bool(true));
  game.SetGlobal("p1grenades", 2.0);
  game.SetGlobal("specialsMax", 7.0);
  game.SetGlobal("rnd", 9.0);
  game.SetGlobal("gold", 11.0);
  const GameValue loaded = game.CallScript("scr_load_game", {}, Caller(2));
  EXPECT_EQ(loaded.AsReal(), 1);
  EXPECT_EQ(Global("money"), 5);
  EXPECT_EQ(Global("fireodds"), 10);
  EXPECT_EQ(Global("emplvl"), 3);
  EXPECT_EQ(Global("modbought"), 1);
  EXPECT_EQ(Global("gold"), 11);
  EXPECT_EQ(Global("rnd"), 1);          // the players and rounds default to 1
  EXPECT_EQ(Global("specialsMax"), 2);  // player 1's grenades
  // No file: false, and only the round's kills change.
  game.SetGlobal("kills", 4.0);
  EXPECT_EQ(game.CallScript("scr_load_game", {}, Caller(3)).AsReal(), 0);
  EXPECT_EQ(Global("kills"), 0);
  EXPECT_EQ(Global("money"), 5);
}

// The lifetime money and gold earned are the profile's: a saved run brings a larger total back
// and leaves a larger one the profile reached since (in a round left for the title) as it is,
// while the run's own money and gold come back whatever they are.
TEST_F(RunSaveTest, LoadingARunNeverTakesBackLifetimeEarnings) {
  // A damaged total ("nan", "inf") on either side gives way to the other.
  struct Case {
    double current;
    const char* saved;
    double after;
  } const kCases[] = {{700, "15", 700}, {0, "5000", 5000}, {20, "20", 20}, {1e30, "2e30", 2e30},
                      {NAN, "15", 15}, {40, "nan", 40}, {40, "inf", 40}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.saved);
    const std::string saved = c.saved;
    Write("2save.sav", "[User]\nMoney=\"3.000000\"\nGold=\"2.000000\"\n[Achievements]\nMONEYEARNED=\"" + saved +
                           "\"\nGOLDEARNED=\"" + saved + "\"\n");
    for (const char* total : {"moneyEarned", "goldEarned"}) game.SetGlobal(total, c.current);
    game.SetGlobal("money", 99.0);
    ASSERT_EQ(game.CallScript("scr_load_game", {}, Caller(2)).AsReal(), 1);
    EXPECT_EQ(Global("moneyEarned"), c.after);
    EXPECT_EQ(Global("goldEarned"), c.after);
    EXPECT_EQ(Global("money"), 3);
    EXPECT_EQ(Global("gold"), 2);
  }
}

TEST_F(RunSaveTest, TheResetButtonAsksAndOnYesResetsTheProfileAndDeletesTheSavedRun) {
  Enter("rm_shop");
  game.SetGlobal("money", 55.0);
  ClickOn(Button("obj_savegame"));
  ASSERT_TRUE(Exists("2save.sav"));
  const std::string run = Text("2save.sav");
  game.SetGlobal("munlocked", GameValue::Bool(true));
  game.CallScript("scr_unlocks_save", {}, Caller(2));
  ASSERT_EQ(Read("2unlocks.sav").at("Unlocks").at("Doz"), "1.000000");
  const std::string unlocks = Text("2unlocks.sav");

  game.AnswerDialogs({1});  // no
  ClickOn(Button("obj_deletegame"));
  EXPECT_EQ(Text("2unlocks.sav"), unlocks);
  game.AnswerDialogs({0});  // yes
  ClickOn(Button("obj_deletegame"));
  EXPECT_EQ(Read("2unlocks.sav").at("Unlocks").at("Doz"), "0.000000");
  EXPECT_EQ(Read("2unlocks.sav").at("User").at("Name"), "New Profile");
  EXPECT_FALSE(Exists("2save.sav"));
  // The game goes on with the reset profile: a save after it writes none of the old progress back.
  EXPECT_FALSE(game.Global("munlocked").v.AsBool());
  ClickOn(Button("obj_savegame"));
  EXPECT_EQ(Read("2unlocks.sav").at("Unlocks").at("Doz"), "0.000000");
  std::remove(Path("2save.sav").c_str());
  const std::vector<std::string> asked = game.DialogTexts();
  ASSERT_EQ(asked.size(), 2u);
  for (const std::string& text : asked) EXPECT_EQ(text, "Are you sure you want to delete progress for Cal ?");
  // Load then brings nothing back.
  game.SetGlobal("money", 0.0);
  ClickOn(Button("obj_loadgame"));
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Global("money"), 0);
  EXPECT_EQ(game.RoomName(), "rm_shop");
}

TEST_F(RunSaveTest, EnteringTheShopOrTheLevelUpSavesTheRunOnceItHasLeftTheShopAndOnlyWithAutosaveOn) {
  // A new run's first shop visit keeps the saved run, so that the shop's Load button still finds it.
  Write("2save.sav", "[User]\nMoney=\"900.000000\"\n");
  game.SetGlobal("money", 77.0);
  for (const char* room : {"rm_shop", "rm_lvlup", "rm_shop"}) {
    Enter(room);
    EXPECT_EQ(Read("2save.sav").at("User").at("Money"), "900.000000") << room;
  }
  // Leaving the shop for the round starts the run's autosaves.
  ClickOn(Button("obj_exitshop"));
  EXPECT_NE(game.RoomName(), "rm_shop");
  for (const char* room : {"rm_shop", "rm_lvlup"}) {
    std::remove(Path("2save.sav").c_str());
    game.SetGlobal("autosave", GameValue::Bool(false));
    Enter(room);
    EXPECT_FALSE(Exists("2save.sav")) << room;
    Enter("rm_title");
    game.SetGlobal("autosave", GameValue::Bool(true));
    game.SetGlobal("money", 77.0);
    Enter(room);
    ASSERT_TRUE(Exists("2save.sav")) << room;
    EXPECT_EQ(Read("2save.sav").at("User").at("Money"), "77.000000") << room;
    Enter("rm_title");
  }
}

TEST_F(RunSaveTest, ANewRunSaysOnceAtItsFirstShopVisitThatItWillReplaceTheSavedRun) {
  const char* kReplace = "This new run will replace your saved run";
  // Without a saved run there is nothing to lose, and nothing is said.
  Enter("rm_shop");
  EXPECT_FALSE(NoticeShown(kReplace));
  Enter("rm_title");

  Write("2save.sav", "[User]\nMoney=\"900.000000\"\n");
  Enter("rm_shop");
  ASSERT_TRUE(NoticeShown(kReplace));
  EXPECT_TRUE(NoticeClearOfTheButtons(kReplace));
  ASSERT_TRUE(game.Step(239));
  EXPECT_TRUE(NoticeShown(kReplace));
  ASSERT_TRUE(game.Step(1));
  EXPECT_FALSE(NoticeShown(kReplace));
  // Once a run: the next visits say nothing, and the save is kept until the run's first autosave.
  Enter("rm_title");
  Enter("rm_shop");
  EXPECT_FALSE(NoticeShown(kReplace));
  EXPECT_EQ(Read("2save.sav").at("User").at("Money"), "900.000000");
  // With autosave off nothing replaces the save, and a later run is not told either.
  game.SetGlobal("runReplaceTold", GameValue::Bool(false));
  game.SetGlobal("autosave", GameValue::Bool(false));
  Enter("rm_title");
  Enter("rm_shop");
  EXPECT_FALSE(NoticeShown(kReplace));
}

// Loading the saved run makes it the current one: the notice that a new run would replace it goes
// at once; deleting the saved run does the same. Any other notice keeps its time.
TEST_F(RunSaveTest, LoadingOrDeletingTheSavedRunTakesTheReplaceNoticeAway) {
  const char* kReplace = "This new run will replace your saved run";
  for (const char* button : {"obj_loadgame", "obj_deletegame"}) {
    game.SetGlobal("runReplaceTold", GameValue::Bool(false));
    Write("2save.sav", "[User]\nMoney=\"900.000000\"\n");
    Enter("rm_shop");
    ASSERT_TRUE(NoticeShown(kReplace)) << button;
    game.AnswerDialogs({0});
    ClickOn(Button(button));
    ASSERT_TRUE(game.Step(1));
    EXPECT_EQ(game.RoomName(), "rm_shop");
    EXPECT_FALSE(NoticeShown(kReplace)) << button;
    Enter("rm_title");
  }
  // A notice of another kind is not the replace notice, and Load leaves it showing.
  Write("2save.sav", "[User]\nMoney=\"900.000000\"\n");
  Enter("rm_shop");
  ClickOn(Button("obj_savegame"));
  ASSERT_TRUE(NoticeShown("Progress saved."));
  ClickOn(Button("obj_loadgame"));
  ASSERT_TRUE(game.Step(1));
  EXPECT_TRUE(NoticeShown("Progress saved."));
}

// What a run adds to the lifetime counts (kills by kind, money earned) and the level it stands at
// reach the profile's unlocks file at each autosave, with the run save, and at Exit To Title, so
// that after the restart the card and the statistics page show what the run did. The run here is
// the saved one at level 5, loaded and sent straight to its first boss, then a round begun and
// left for the title.
TEST_F(RunSaveTest, TheStatisticsAndTheCardShowWhatTheRunDidOnceTheGameHasStartedAgain) {
  Write("2unlocks.sav", "[User]\nName=\"Cal\"\nLevel=\"1.000000\"\nKilled Amount: 1=\"6.000000\"\n"
                        "[Achievements]\nMONEYEARNED=\"15.000000\"\n");
  Write("2save.sav", "[User]\nLevel=\"5.000000\"\nRound=\"2.000000\"\nPlayers=\"1.000000\"\nP1Character=\"1.000000\"\n"
                     "[Achievements]\nMONEYEARNED=\"15.000000\"\n[Misc]\nBossProg=\"1.000000\"\nDifficulty=\"3.000000\"\n"
                     "[Defense]\nBaselvl=\"1.000000\"\nBase=\"1.000000\"\n");
  auto kills = [&] {
    std::vector<double> counts;
    const GameValue table = game.Global("enenmyKilledAmount");
    for (int kind = 0; kind < 30; ++kind) counts.push_back(game.Call("array_get", {table, double(kind)}).AsReal());
    return counts;
  };
  // The unlocks file's value of a key (-1 when it has none).
  auto inFile = [&](const char* section, const std::string& key) {
    Ini ini = Read("2unlocks.sav");
    return ini[section].count(key) ? std::stod(ini[section][key]) : -1.0;
  };
  auto killsInFile = [&] {
    std::vector<double> counts;
    for (int kind = 0; kind < 30; ++kind) counts.push_back(inFile("User", "Killed Amount: " + std::to_string(kind)));
    return counts;
  };
  // Every enemy brought down as it comes, for the steps given or until the room changes.
  auto fight = [&](int steps) {
    const std::string room = game.RoomName();
    for (int step = 0; step < steps && game.RoomName() == room; ++step) {
      DownEveryEnemy();
      ASSERT_TRUE(game.Step(1)) << game.Error();
    }
  };
  EnterProfiles();
  ClickCard(2);
  ASSERT_TRUE(game.StepUntilRoom("rm_title", 3)) << game.RoomName();
  Enter("rm_shop");
  ClickOn(Button("obj_loadgame"));
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 3));
  ASSERT_EQ(Global("playerlvl"), 5);
  ClickOn(Button("obj_boss_shop"));
  ASSERT_TRUE(game.StepUntilRoom("rm_bossshop", 3)) << game.RoomName();
  ClickOn(Button("obj_boss1"));
  ASSERT_TRUE(game.StepUntilRoom("rm_zomboss", 3)) << game.RoomName();
  fight(2000);
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 5)) << game.RoomName();
  // The shop's autosave wrote both files alike: the card's summary is the saved run's.
  ASSERT_GT(Global("moneyEarned"), 15);
  EXPECT_EQ(killsInFile(), kills());
  EXPECT_EQ(inFile("Achievements", "MONEYEARNED"), Global("moneyEarned"));
  EXPECT_EQ(inFile("User", "Level"), std::stod(Read("2save.sav")["User"]["Level"]));
  // The next round, left for the title after a few kills.
  ClickOn(Button("obj_exitshop"));
  ASSERT_TRUE(game.StepUntilRoom("rm_survival", 3)) << game.RoomName();
  const double before = kills()[1];
  for (int tries = 0; tries < 40 && kills()[1] < before + 2; ++tries) fight(20);
  ASSERT_GE(kills()[1], before + 2);
  ASSERT_EQ(game.RoomName(), "rm_survival");
  const std::vector<double> run = kills();
  const double earned = Global("moneyEarned"), level = Global("playerlvl");
  Press({27});  // Escape
  Press({38});  // up to "Exit To Title"
  Press({13});
  for (int frame = 0; frame < 5 && game.RoomName() != "rm_profilemaker"; ++frame) ASSERT_TRUE(game.Step(1));
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 20)) << game.RoomName();
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Var(Card(2), "playerlevel"), level);
  ClickCard(2);
  EXPECT_EQ(kills(), run) << "the statistics page's counts";
  EXPECT_EQ(Global("moneyEarned"), earned) << "the statistics page's money";
}

// The notice that a new run will replace the saved one stands beside the Load button that can
// still bring that run back: the shop rooms without the button (the perks page, the gun, turret
// and boss shops) do not show it, and the main shop shows it again for the rest of its time.
TEST_F(RunSaveTest, TheReplaceNoticeShowsOnlyWhereTheLoadButtonIs) {
  const char* kReplace = "This new run will replace your saved run";
  Write("2save.sav", "[User]\nMoney=\"900.000000\"\n");
  Enter("rm_shop");
  ASSERT_TRUE(NoticeShown(kReplace));
  for (const char* room : {"rm_pshop", "rm_gunshop", "rm_turretshop", "rm_bossshop"}) {
    Enter(room);
    EXPECT_FALSE(NoticeShown(kReplace)) << room;
  }
  Enter("rm_shop");
  EXPECT_TRUE(NoticeClearOfTheButtons(kReplace));
}

// A successful save says so on the notice line for its 240 steps, over the restarted room.
TEST_F(RunSaveTest, ASuccessfulSaveSaysSoForItsWholeTime) {
  Enter("rm_shop");
  EXPECT_FALSE(NoticeShown("Progress saved."));
  ClickOn(Button("obj_savegame"));
  ASSERT_TRUE(Exists("2save.sav"));
  EXPECT_TRUE(NoticeShown("Progress saved."));
  EXPECT_TRUE(NoticeClearOfTheButtons("Progress saved."));
  ClickAt(100, 600);  // the cursor leaves the button
  ASSERT_TRUE(game.Step(230));
  EXPECT_TRUE(NoticeShown("Progress saved."));
  ASSERT_TRUE(game.Step(10));
  EXPECT_FALSE(NoticeShown("Progress saved."));
}

// ---- cards, names and deletion ----

TEST_F(ProfilesTest, ANamedCardMakesItsSlotTheActiveProfileAndGoesOn) {
  Write("2unlocks.sav", "[User]\nName=\"Zed\"\nLevel=\"4.000000\"\n[Unlocks]\nDoz=\"1.000000\"\n");
  EnterProfiles();
  EXPECT_EQ(game.InstanceVar(Card(2), "username").AsText(), "Zed");
  EXPECT_EQ(Var(Card(2), "playerlevel"), 4);
  game.SetGlobal("munlocked", 0.0);
  ClickCard(2);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Global("globalprofile"), 2);
  EXPECT_EQ(game.Global("globalusername").AsText(), "Zed");
  EXPECT_EQ(Global("munlocked"), 1);  // the chosen profile's unlocks
  EXPECT_EQ(game.RoomName(), "rm_title");
}

// The file is the player's own: a name of any length in it is held to the fourteen characters the
// grid can make, so the profile screen draws what a short name draws, and a number of ten million
// digits reads as what it says (more than a double holds: infinity) at the cost of reading it.
TEST_F(ProfilesTest, ANameOfAnyLengthInTheFileShowsAsTheFourteenTheGridCanMake) {
  // The characters the cards' Draw events hand to the text drawing.
  auto drawnCharacters = [&] {
    BuiltinSpy spy("draw_text_transformed");
    game.DrawEvents();
    size_t n = 0;
    for (const BuiltinSpy::Call& call : spy.calls) n += call.texts.size() > 2 ? call.texts[2].size() : 0;
    return n;
  };
  EnterProfiles();
  const size_t shortNames = drawnCharacters();
  ASSERT_GT(shortNames, 0u);
  std::string name;
  for (int i = 0; i < 1000000; ++i) name += char('a' + i % 26);
  const std::string digits(10000000, '9');
  for (const bool numbers : {false, true}) {
    SCOPED_TRACE(numbers);
    Write("2unlocks.sav", "[User]\nName=\"" + name + "\"\nLevel=\"4.000000\"\nP1Character=\"" +
                              (numbers ? digits : "2.000000") + "\"\n[Achievements]\nMONEYEARNED=\"" +
                              (numbers ? digits : "5.000000") + "\"\n");
    EnterProfiles();
    EXPECT_EQ(game.InstanceVar(Card(2), "username").AsText(), "abcdefghijklmn");
    EXPECT_EQ(Var(Card(2), "p1chara"), numbers ? INFINITY : 2);
    // Nine copies (the outline) of the name's three more characters than "New Profile".
    EXPECT_EQ(drawnCharacters(), shortNames + 9 * 3);
  }
  ClickCard(2);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(game.Global("globalusername").AsText(), "abcdefghijklmn");
  EXPECT_TRUE(std::isinf(Global("moneyEarned")));
}

TEST_F(ProfilesTest, TypingANameOnTheGridAndChoosingOkNamesTheSlot) {
  EnterProfiles();
  ClickCard(3);
  ASSERT_EQ(game.Instances("obj_name_creator").size(), 1u);
  const int32_t grid = game.Instances("obj_name_creator")[0];
  EXPECT_EQ(game.InstanceVar(grid, "currentName").AsText(), "New Profile");
  EXPECT_EQ(Var(Card(3), "forprofile"), 3);
  for (int n = 0; n < 12; ++n) Press({kKeyBackspace});  // the twelfth finds the name empty
  EXPECT_EQ(game.InstanceVar(grid, "currentName").AsText(), "");
  Press({kKeyEnter, 39, kKeyEnter});  // A, right, B
  // Up from row 0 is row 2; left twice from column 1 is column 9: "OK".
  Press({kKeyUp, kKeyLeft, kKeyLeft});
  EXPECT_EQ(Var(grid, "gridX"), 9);
  EXPECT_EQ(Var(grid, "gridY"), 2);
  EXPECT_EQ(Read("3unlocks.sav").at("User").at("Name"), "New Profile");  // nothing saved until OK
  Press({kKeyEnter});
  EXPECT_TRUE(game.Instances("obj_name_creator").empty());
  EXPECT_EQ(Read("3unlocks.sav").at("User").at("Name"), "AB");
  EXPECT_EQ(Read("3unlocks.sav").at("User").at("Profile"), "3.000000");
  EXPECT_EQ(game.Global("globalusername").AsText(), "AB");
  EXPECT_EQ(game.InstanceVar(Card(3), "username").AsText(), "AB");
  EXPECT_EQ(game.RoomName(), "rm_profilemaker");
}

// A name whose unlocks file cannot be written is said on screen, where the grid was, for the
// notice's 240 steps; a name written says nothing.
TEST_F(ProfilesTest, ANameThatCannotBeWrittenSaysSoOnTheProfileScreen) {
  const char* kFailed = "Could not save the profile!";
  EnterProfiles();
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    ClickCard(writable ? 3 : 4);
    ASSERT_EQ(game.Instances("obj_name_creator").size(), 1u);
    Press({kKeyEnter, kKeyUp, kKeyLeft});  // "A" added, then up to row 2 and left to column 9, "OK"
    {
      std::unique_ptr<UnwritableSaveArea> unwritable;
      if (!writable) unwritable = std::make_unique<UnwritableSaveArea>(game.SaveArea());
      Press({kKeyEnter});
    }
    ASSERT_TRUE(game.Instances("obj_name_creator").empty());
    EXPECT_EQ(Notice(game, kFailed).shown, !writable);
  }
  ASSERT_TRUE(game.Step(200));
  EXPECT_TRUE(Notice(game, kFailed).shown);
  ASSERT_TRUE(game.Step(40));
  EXPECT_FALSE(Notice(game, kFailed).shown);
}

TEST_F(ProfilesTest, TheGridWrapsAndHoldsAtMostFourteenCharacters) {
  const int32_t grid = game.Create("obj_name_creator", 0, 0);
  struct Case {
    double x, y;
    int32_t key;
    double toX, toY;
  };
  const Case kMoves[] = {{0, 1, kKeyLeft, 9, 1}, {9, 1, 39, 0, 1}, {4, 0, kKeyUp, 4, 2}, {4, 2, 40, 4, 0},
                         {4, 1, kKeyLeft, 3, 1}, {4, 1, 40, 4, 2}};
  for (const Case& c : kMoves) {
    game.SetInstanceVar(grid, "gridX", c.x);
    game.SetInstanceVar(grid, "gridY", c.y);
    Press({c.key});
    EXPECT_EQ(Var(grid, "gridX"), c.toX) << c.x << "," << c.y << " key " << c.key;
    EXPECT_EQ(Var(grid, "gridY"), c.toY) << c.x << "," << c.y << " key " << c.key;
  }
  game.SetInstanceVar(grid, "gridX", 2.0);
  game.SetInstanceVar(grid, "gridY", 0.0);
  game.SetInstanceVar(grid, "currentName", GameValue::Text("ABCDEFGHIJKLM"));
  Press({kKeyEnter});
  EXPECT_EQ(game.InstanceVar(grid, "currentName").AsText(), "ABCDEFGHIJKLMC");
  Press({kKeyEnter});
  EXPECT_EQ(game.InstanceVar(grid, "currentName").AsText(), "ABCDEFGHIJKLMC");
  // Small letters: a letter cell types its small letter, the case key switches back.
  game.SetInstanceVar(grid, "currentName", GameValue::Text(""));
  Press({16, kKeyEnter, 16, kKeyEnter});
  EXPECT_EQ(game.InstanceVar(grid, "currentName").AsText(), "cC");
}

TEST_F(ProfilesTest, ActivatingAnUnnamedCardAgainClosesTheGridWithoutSaving) {
  EnterProfiles();
  const std::string before = Text("1unlocks.sav");
  ClickCard(1);
  ASSERT_EQ(game.Instances("obj_name_creator").size(), 1u);
  ClickCard(1);
  EXPECT_TRUE(game.Instances("obj_name_creator").empty());
  EXPECT_EQ(Text("1unlocks.sav"), before);
  EXPECT_EQ(game.InstanceVar(Card(1), "username").AsText(), "New Profile");
}

TEST_F(ProfilesTest, WhileTheGridIsOpenTheCardsAndDeleteButtonsStepAside) {
  EnterProfiles();
  ClickCard(5);
  ASSERT_EQ(game.Instances("obj_name_creator").size(), 1u);
  BuiltinSpy sprites("draw_sprite_ext");
  game.DrawEvents();
  for (const auto& c : sprites.calls) EXPECT_TRUE(c.args.at(0) != 609 && c.args.at(0) != 80) << c.args.at(0);
  for (int32_t id : game.Instances("obj_username")) EXPECT_EQ(Var(id, "sprite_index"), -1);
  for (int32_t id : game.Instances("obj_delete")) EXPECT_EQ(Var(id, "sprite_index"), -1);
  // Without a sprite a card has no mask: clicking where it was leaves the grid open.
  ClickCard(5);
  EXPECT_EQ(game.Instances("obj_name_creator").size(), 1u);
}

TEST_F(ProfilesTest, DeletingAProfileAsksAndOnYesResetsItsSlotWithItsSavedRunAndRestarts) {
  Write("4unlocks.sav", "[User]\nName=\"Dee\"\n[Unlocks]\nDoz=\"1.000000\"\n");
  Write("3save.sav", "[User]\nMoney=\"7.000000\"\n");
  // Dee's run, saved by the shop's Save button.
  game.SetGlobal("globalprofile", 4.0);
  game.SetGlobal("globalusername", GameValue::Text("Dee"));
  Enter("rm_shop");
  game.SetGlobal("money", 10.0);
  game.SetGlobal("rnd", 3.0);
  ClickOn(game.Instances("obj_savegame").at(0));
  ASSERT_EQ(Read("4save.sav").at("User").at("Money"), "10.000000");
  Write("4unlocks.sav", "[User]\nName=\"Dee\"\n[Unlocks]\nDoz=\"1.000000\"\n");
  EnterProfiles();
  int32_t button = -1;
  for (int32_t id : game.Instances("obj_delete"))
    if (Var(id, "profile") == 4) button = id;
  ASSERT_GE(button, 0);
  ASSERT_TRUE(game.Step(1));  // the buttons step before the cards: the name arrives a frame later
  EXPECT_EQ(game.InstanceVar(button, "username").AsText(), "Dee");
  game.AnswerDialogs({1});
  ClickOn(button);
  EXPECT_EQ(Read("4unlocks.sav").at("User").at("Name"), "Dee");
  game.AnswerDialogs({0});
  ClickOn(button);
  ASSERT_EQ(game.DialogTexts().size(), 2u);
  EXPECT_EQ(game.DialogTexts()[1], "DELETE PROGRESS? Are you sure you want to delete the save file for Dee?");
  EXPECT_EQ(Read("4unlocks.sav").at("Unlocks").at("Doz"), "0.000000");
  EXPECT_FALSE(Exists("4save.sav"));
  EXPECT_EQ(Text("3save.sav"), "[User]\nMoney=\"7.000000\"\n");  // another slot's run stays
  // The restart leaves the room and comes back to it through the start-up rooms.
  for (int frame = 0; frame < 5 && game.RoomName() == "rm_profilemaker"; ++frame) ASSERT_TRUE(game.Step(1));
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 10)) << game.Error();
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(game.InstanceVar(Card(4), "username").AsText(), "New Profile");
  // A new profile in the slot finds no run to load: Load changes nothing and stays in the shop.
  game.SetGlobal("globalprofile", 4.0);
  Enter("rm_shop");
  game.SetGlobal("money", 0.0);
  game.SetGlobal("rnd", 1.0);
  ClickOn(game.Instances("obj_loadgame").at(0));
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Global("money"), 0);
  EXPECT_EQ(Global("rnd"), 1);
  EXPECT_EQ(game.RoomName(), "rm_shop");
}

// ---- the version check ----

class VersionCheckTest : public ProfilesTest {
 protected:
  void TearDown() override { unsetenv("STONEWAKE_UPDATE_SERVER"); }
  // Starts a check against the server and runs frames until it has said something (the download
  // arrives on a worker thread, in its own time: the bound is a hang guard only; frames keep
  // running meanwhile).
  std::vector<std::string> Check(const std::string& server) {
    setenv("STONEWAKE_UPDATE_SERVER", server.c_str(), 1);
    const size_t before = game.DialogTexts().size();
    game.Create("obj_checkUpdate", 0, 0);
    Test_StepUntil([&] { return game.DialogTexts().size() != before; },
                   [&] { EXPECT_TRUE(game.Step(1)) << game.Error(); });
    const std::vector<std::string> all = game.DialogTexts();
    return {all.begin() + long(before), all.end()};
  }
};

TEST_F(VersionCheckTest, TheServedVersionDecidesTheMessage) {
  HttpTestServer server;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    const char* file;
    const char* message;
  };
  const Case kCases[] = {
      {"[Version]\nnumber=1.5\n", "A new version is available. Please update!"},
      {"[Version]\nnumber=1\n", "You have the latest version!"},
      {"[Version]\nnumber=0.9\n", "You have the latest version!"},
      {"[Version]\nnumber=2.0.1\n", "A new version is available. Please update!"},
      {"[Version]\nnumber=soon\n", "Error: Unable to download version.ini"},
      {"[Other]\nnumber=3\n", "Error: Unable to download version.ini"},
  };
  for (const Case& c : kCases) {
    server.ServeFile("/StonewakeFiles/version.ini", c.file);
    EXPECT_EQ(Check(base), std::vector<std::string>{c.message}) << c.file;
    EXPECT_FALSE(Exists("version.ini")) << c.file;
  }
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_EQ(server.Requests().back().rfind("GET /StonewakeFiles/version.ini ", 0), 0u);
}

TEST_F(VersionCheckTest, AFailedDownloadGivesTheErrorAndNoSettingNoCheck) {
  HttpTestServer server;  // serves no version file: 404
  EXPECT_EQ(Check("http://127.0.0.1:" + std::to_string(server.Port())),
            std::vector<std::string>{"Error: Unable to download version.ini"});
  EXPECT_FALSE(Exists("version.ini"));
  // Off by default: without the setting nothing is asked and nothing is said.
  unsetenv("STONEWAKE_UPDATE_SERVER");
  const size_t before = game.DialogTexts().size();
  game.Create("obj_checkUpdate", 0, 0);
  ASSERT_TRUE(game.Step(30));
  EXPECT_EQ(game.DialogTexts().size(), before);
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
