// Every room of the packed game started headless, one after another, as the game's own room
// changes start them: no placed instance's Create, creation code or the room's code may report an
// error while the room starts and runs its first steps. The camera interface reports a missing
// Camera as a "does not exist in the room" line; the game's other error reports carry "Error" or
// "ERROR"; a fatal error ends the game.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_driver.h"

namespace {

// The lines of what the game printed that report an error.
std::vector<std::string> ErrorLines(const std::string& printed) {
  std::vector<std::string> lines;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    if (line.find("does not exist in the room") != std::string::npos || line.find("Error") != std::string::npos ||
        line.find("ERROR") != std::string::npos)
      lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// The rooms a player reaches only through another, which sets up what they read: the sub-shops'
// cards price themselves by the factor the main shop sets when it starts.
const char* Through(const std::string& room) {
  for (const char* sub : {"rm_gunshop", "rm_turretshop", "rm_bossshop", "rm_bossshopGood", "rm_pshop", "rm_lvlup"})
    if (room == sub) return "rm_shop";
  return nullptr;
}

TEST(RoomStartTest, EveryRoomStartsWithoutAnErrorReport) {
  GameDriver game;
  ASSERT_TRUE(game.Boot("", true)) << game.Error();
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error() << game.Console();
  // The first room the menus reach, as the start-up chain enters it.
  EXPECT_EQ(Joined(ErrorLines(game.Console())), "") << "rm_profilemaker at start-up";

  std::vector<std::string> rooms;
  for (int32_t i = 0; game.Call("room_exists", {double(i)}).AsReal() != 0; ++i)
    rooms.push_back(game.Call("room_get_name", {double(i)}).AsText());
  ASSERT_GT(rooms.size(), 30u);
  for (const std::string& room : rooms) {
    SCOPED_TRACE(room);
    if (!game.Running()) {  // a fatal error in the room before: the next one starts afresh
      ASSERT_TRUE(game.Boot("", true)) << game.Error();
      ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error();
      game.Console();
    }
    if (const char* through = Through(room)) {
      game.GotoRoom(through);
      EXPECT_TRUE(game.Step(3)) << game.Error();
      game.Console();
    }
    game.GotoRoom(room.c_str());
    // The change is made at the end of the next frame; the room's first steps follow. A room
    // that hands on to another at once (the start-up rooms) is checked on its way through.
    EXPECT_TRUE(game.Step(4)) << "starting " << room << ": " << game.Error();
    EXPECT_EQ(Joined(ErrorLines(game.Console())), "") << "starting " << room;
  }
}

}  // namespace
