// The high-score builtins of the interaction family (the family's registration finds them by
// name): the table's clear, additions, ranks and its drawing.
#include <string>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/world/instances/high_score.h"

namespace {

void F_HighscoreClear(RValue&, CInstance*, CInstance*, int, RValue*) { HighScore_Clear(); }
void F_HighscoreAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The local string owns the text for the length of the call; HighScore_Add copies it into its
  // entry.
  const std::string name = TdGS(args, 0);
  HighScore_Add(name.c_str(), TdGI32(args, 1));
}
void F_HighscoreValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, HighScore_GetValue(TdGI32(args, 0)));
}
void F_HighscoreName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Rank 11 gives empty text, while a rank nobody has filled gives "<nobody>".
  Builtin_ResultText(result, HighScore_GetName(TdGI32(args, 0)));
}
void F_DrawHighscore(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Separate declarators read the arguments left to right; inside a call's argument list C++
  // leaves that order open.
  const int32_t x1 = TdGI32(args, 0), y1 = TdGI32(args, 1), x2 = TdGI32(args, 2), y2 = TdGI32(args, 3);
  HighScore_Draw(x1, y1, x2, y2);
}

// The number in each row equals the arguments its routine reads. The routines ignore argc, so a
// change to one must be matched in the other.
const BuiltinFunctionEntry kHighScoreBuiltins[] = {
    {"highscore_clear", F_HighscoreClear, 0},
    {"highscore_add", F_HighscoreAdd, 2},
    {"highscore_value", F_HighscoreValue, 1},
    {"highscore_name", F_HighscoreName, 1},
    {"draw_highscore", F_DrawHighscore, 4},
};

}  // namespace

BuiltinTable HighScore_Builtins() { return BuiltinTable_Of(kHighScoreBuiltins); }
