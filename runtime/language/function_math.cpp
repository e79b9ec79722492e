// The Function_Math family: one registration of its builtins in the family's fixed order. The
// routines live with their topics (types and methods, arrays, random numbers, numbers, text,
// strings); each topic keeps a table of them, and the family's order names every entry of
// those tables once.
#include <cstdio>
#include <cstdlib>

#include "runtime/code/builtins.h"
#include "runtime/language/array_builtins.h"
#include "runtime/language/language.h"
#include "runtime/language/math_builtins.h"
#include "runtime/language/random.h"
#include "runtime/language/string_builtins.h"
#include "runtime/language/text_builtins.h"
#include "runtime/language/type_builtins.h"

namespace {

// Registration walks this list from the top, so a name's place here, and not its place in its
// topic's table, decides when its builtin is registered. A name has to match its table entry
// exactly. Two spellings of one builtin, such as randomize and randomise, are two names and are
// looked up separately. A table entry whose name is not listed here is not registered by this
// family, and no message tells of it, so a new builtin needs both a table entry and a line here.
const char* const kFunctionMathOrder[] = {
    "is_bool", "is_real", "is_numeric", "is_string", "is_array", "is_undefined", "is_int32",
    "is_int64", "is_ptr", "is_struct", "is_callable", "is_handle", "tdAsm", "method",
    "method_get_index", "method_get_self", "method_call", "is_method", "is_nan", "is_infinity",
    "typeof", "instanceof", "is_instanceof", "array_length", "array_length_1d", "array_length_2d",
    "array_height_2d", "array_get", "array_set", "array_set_pre", "array_set_post", "array_get_2D",
    "array_set_2D", "array_set_2D_pre", "array_set_2D_post", "array_equals", "array_create",
    "array_copy", "array_resize", "array_push", "array_pop", "array_shift", "array_insert",
    "array_delete", "array_sort", "array_shuffle", "array_shuffle_ext", "array_first",
    "array_last", "array_create_ext", "array_find_index", "array_get_index", "array_contains",
    "array_contains_ext", "array_any", "array_all", "array_foreach", "array_reduce",
    "array_filter", "array_filter_ext", "array_map", "array_map_ext", "array_copy_while",
    "array_unique", "array_unique_ext", "array_reverse", "array_reverse_ext", "array_concat",
    "array_union", "array_intersection", "@@array_set_owner@@", "random", "random_range",
    "irandom", "irandom_range", "random_set_seed", "random_get_seed", "randomize", "randomise",
    "abs", "round", "floor", "ceil", "sign", "frac", "sqrt", "sqr", "exp", "ln", "log2", "log10",
    "sin", "cos", "tan", "arcsin", "arccos", "arctan", "arctan2", "dsin", "dcos", "dtan",
    "darcsin", "darccos", "darctan", "darctan2", "degtorad", "radtodeg", "power", "logn", "min",
    "max", "mean", "median", "choose", "clamp", "lerp", "real", "bool", "string", "int64", "ptr",
    "string_format", "chr", "ansi_char", "ord", "string_length", "string_pos", "string_pos_ext",
    "string_last_pos", "string_last_pos_ext", "string_copy", "string_char_at", "string_ord_at",
    "string_byte_length", "string_byte_at", "string_set_byte_at", "string_delete", "string_insert",
    "string_lower", "string_upper", "string_repeat", "string_letters", "string_digits",
    "string_lettersdigits", "string_replace", "string_replace_all", "string_count",
    "string_hash_to_newline", "string_ext", "string_trim_start", "string_trim_end", "string_trim",
    "string_starts_with", "string_ends_with", "string_split", "string_split_ext", "string_join",
    "string_join_ext", "string_concat", "string_concat_ext", "string_foreach", "point_distance",
    "point_direction", "lengthdir_x", "lengthdir_y", "point_distance_3d", "dot_product",
    "dot_product_normalised", "dot_product_normalized", "dot_product_3d",
    "dot_product_3d_normalised", "dot_product_3d_normalized", "math_set_epsilon",
    "math_get_epsilon", "angle_difference", "weak_ref_create", "weak_ref_alive",
    "weak_ref_any_alive",
};

}  // namespace

// Looks each name up in the topic tables and registers the entry it finds. For example, is_nan is
// registered between is_method and is_infinity although its entry sits in the table of
// Math_NumberBuiltins, among the conversions.
void Math_RegisterBuiltins() {
  // The order of the topics has no effect on the order of registration. It would matter only if
  // two tables held the same name, in which case the earlier table wins.
  const BuiltinTable topics[] = {Type_Builtins(),          Array_AccessBuiltins(),
                                 Array_HigherOrderBuiltins(), Random_Builtins(),
                                 Math_NumberBuiltins(),    Text_Builtins(),
                                 String_InspectionBuiltins(), String_TransformBuiltins()};
  for (const char* name : kFunctionMathOrder) {
    // Starts at null for each name, so a failed search cannot leave the entry of the previous name
    // behind.
    const BuiltinFunctionEntry* entry = nullptr;
    // The assignment inside the condition keeps the match after the break. When no table has the
    // name, the last lookup leaves null, which the check below relies on.
    for (const BuiltinTable& t : topics)
      if ((entry = BuiltinTable_Find(t, name))) break;
    if (!entry) {
      // A name of the order that no topic defines is a build mistake; stop before a game runs
      // with a builtin missing.
      fprintf(stderr, "Function_Math family: no routine for %s\n", name);
      // abort works in builds without assertions too, so a mismatch between the list and the
      // tables cannot pass unnoticed.
      abort();
    }
    // Entries go in one by one because the order mixes topics; registering whole tables would lose
    // it.
    BuiltinFunction_RegisterEntry(*entry);
  }
}
