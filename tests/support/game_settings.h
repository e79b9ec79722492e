// What a game can set that the runtime keeps outside the game's own instances and structures (the
// areas' registries: modes, tolerances, zones, gains, fonts, colours, speeds, seeds, the next ids
// of new tables...), as one table of reads and changes. A second game of one process (the
// runner's -exit, a test program's next boot) must read each as a new process's first game does,
// whatever the first game changed:
//
//   std::vector<SettingReading> before = GameSettings_Read(self);  // a new process's first game
//   GameSettings_Change(self);                                     // each to another value
//   ... the game is unloaded, another is loaded ...
//   GameSettings_Differences(before, GameSettings_Read(self));     // empty
//
// Reads and changes are the game's own builtin calls (self is the instance calling, or null), a
// builtin variable (a name starting with '='), or for state nothing a game calls reads, the area's
// engine state read in process.
#pragma once
#include <string>
#include <vector>

class CInstance;

struct SettingReading {
  std::string setting;  // the read, as "getter(args)"
  std::string value;    // what it gave, as text ("error: ..." when the read raised an error)
};

std::vector<SettingReading> GameSettings_Read(CInstance* self);
// Changes every setting; the changes that raised an error (their text), which the tests expect
// none of (a change that did not run tests nothing).
std::vector<std::string> GameSettings_Change(CInstance* self);
// "setting: first -> second" for each reading that differs.
std::vector<std::string> GameSettings_Differences(const std::vector<SettingReading>& first,
                                                  const std::vector<SettingReading>& second);
// The differences one a line, for a test's message.
std::string GameSettings_Lines(const std::vector<std::string>& differences);
// The readings as one line: "setting=value | setting=value ...".
std::string GameSettings_Line(const std::vector<SettingReading>& readings);
// The readings back from such a line.
std::vector<SettingReading> GameSettings_FromLine(const std::string& line);
