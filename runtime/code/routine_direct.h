// Direct calls between scripts, for the routines that make or call a script with a direct entry
// (BDL_DECLARE_DIRECT_SCRIPT, BDL_DIRECT_SCRIPT).
//
// A script made with BDL_DIRECT_SCRIPT has two entries: the common one (a TScriptRoutine, which the
// runtime, method values and script_execute call) and a direct one, which routines call through
// CallScript and Ctx::Run. The direct entry takes its arguments as words (in registers while they
// fit: as many as the script names, those the call leaves out undefined) and gives its result
// back as words, so that a call between routines stores no argument array and no result, and the
// values a script holds can stay in registers. The body is written once, as any script's; the
// common entry calls the direct one. Frames, lines, errors and call stacks are any script's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "runtime/code/code_call.h"
#include "runtime/code/routine.h"
#include "runtime/core/routine_types.h"
#include "runtime/core/value.h"
#include "runtime/core/value_words.h"

namespace bdl {

// The arguments of a direct entry, its own for the call (OwnedArgs below). argv[i] and
// Arg(argc, argv, i) read them as they read a script's argument array; those past the call's
// count are undefined.
template <int K>
struct DirectArgs {
  static_assert(K >= 1, "a script without arguments has a pack of one, left undefined");
  RValue values[K];
  BDL_INLINE const RValue* operator[](int i) const { return &values[i]; }
};
template <int K>
BDL_INLINE const RValue& Arg(int, const DirectArgs<K>& argv, int i) {
  return i < K ? argv.values[i] : g_UndefinedArgument;
}
// What a direct entry gives back: the payload, and the attributes with the kind as one word. Each
// half then comes back in a register of its own and the caller reads the kind off with a shift;
// with the two 32-bit fields sharing a register (ValueWords) the compiler parts them through the
// stack, a store of eight bytes and a load of four, which stalls the caller on every call.
struct DirectResult {
  double payload;
  uint64_t tail;
};
BDL_INLINE DirectResult ToDirectResult(ValueWords w) {
  return {w.payload, uint64_t(w.flags) | (uint64_t(w.kind) << 32)};
}
template <int K>
using DirectEntry = DirectResult (*)(CInstance* self, CInstance* other, int argc, DirectArgs<K> args);

// A script with a direct entry, as routines name it; it converts to its common entry wherever a
// TScriptRoutine is wanted.
template <int K, TScriptRoutine Common, DirectEntry<K> Direct>
struct DirectScript {
  constexpr operator TScriptRoutine() const { return Common; }  // NOLINT
  RValue& operator()(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) const {
    return Common(self, other, result, argc, argv);
  }
};

// dst = a copy of v with its own reference (v's words when it owns nothing).
BDL_INLINE void CopyWordsHeld(RValue& dst, const RValue& v) {
  if (!v.IsOwning()) [[likely]] return CopyWords(dst, v);
  const ValueWords w = SlowCopyWords(Detached(v));
  SetWords(dst, w);
}

// A direct entry's arguments are its own: what they hold is released when it returns, however it
// returns. A caller hands over a temporary as it is and passes a copy of anything else.
template <int K>
class OwnedArgs {
 public:
  BDL_INLINE explicit OwnedArgs(DirectArgs<K>& args) : m_args(args) {}
  OwnedArgs(const OwnedArgs&) = delete;
  OwnedArgs& operator=(const OwnedArgs&) = delete;
  BDL_INLINE ~OwnedArgs() {
    for (RValue& v : m_args.values)
      if (v.kind != VALUE_REAL && v.IsOwning()) [[unlikely]] ReleasePayloadNoThrow(v.v64, v.kind);
  }

 private:
  DirectArgs<K>& m_args;
};
template <typename A>
BDL_INLINE void PassDirect(RValue& dst, A&& arg) {
  using Plain = std::remove_cvref_t<A>;
  static_assert(std::is_base_of_v<RValue, Plain>, "a script's arguments are values");
  if constexpr (std::is_rvalue_reference_v<A&&> && std::is_same_v<Plain, Value>) {
    // A temporary the caller would release: handed over, left undefined.
    Value& temporary = arg;
    CopyWords(dst, temporary);
    temporary.kind = VALUE_UNDEFINED;
  } else {
    CopyWordsHeld(dst, arg);
  }
}
// result = the words a direct entry handed back, what result held released.
BDL_INLINE RValue& TakeResult(RValue& result, DirectResult r) {
  if (result.IsOwning()) [[unlikely]] ReleaseWordsNoThrow(Words(result));
  result.val = r.payload;
  result.flags = uint32_t(r.tail);
  result.kind = uint32_t(r.tail >> 32);
  return result;
}

// Script to script through the direct entry. A call with more arguments than the script names
// goes through the common entry, whose argument count the script reads.
template <int K, TScriptRoutine Common, DirectEntry<K> Direct, typename... A>
BDL_INLINE RValue& CallScript(DirectScript<K, Common, Direct>, CInstance* self, CInstance* other, RValue& result,
                              A&&... args) {
  if constexpr (sizeof...(A) > size_t(K)) {
    return CallScript(Common, self, other, result, args...);
  } else {
    DirectArgs<K> pack;
    int i = 0;
    (PassDirect(pack.values[i++], std::forward<A>(args)), ...);
    for (; i < K; ++i) CopyWords(pack.values[i], g_UndefinedArgument);
    return TakeResult(result, Direct(self, other, int(sizeof...(A)), pack));
  }
}

// The common entry of a direct script: a copy of each argument (the caller's values may change
// while it runs), the direct entry, and its result into result.
template <int K>
RValue& EnterDirect(DirectEntry<K> direct, CInstance* self, CInstance* other, RValue& result, int argc,
                    RValue** argv) {
  DirectArgs<K> pack;
  for (int i = 0; i < K; ++i) {
    if (i < argc) CopyWordsHeld(pack.values[i], *argv[i]);
    else CopyWords(pack.values[i], g_UndefinedArgument);
  }
  return TakeResult(result, direct(self, other, argc, pack));
}

}  // namespace bdl

// A script with a direct entry (see DirectScript), declared where routines name it and defined as
//   BDL_DIRECT_SCRIPT(bdl_Script_fib, 1) {
//     BDL_SCRIPT("bdl_Script_fib", 1);
//     const RValue& n = bdl::Arg(argc, argv, 0);
//     ...
//   }
// with self, other, result, argc and argv as in any script (argv holds `arity` values).
#define BDL_DECLARE_DIRECT_SCRIPT(name, arity)                                                     \
  RValue& name##_common(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv); \
  ::bdl::DirectResult name##_direct(CInstance* self, CInstance* other, int argc, ::bdl::DirectArgs<arity> args); \
  inline constexpr ::bdl::DirectScript<arity, name##_common, name##_direct> name {}
#define BDL_DIRECT_SCRIPT(name, arity)                                                             \
  [[gnu::always_inline]] static inline RValue& name##_body(CInstance* self, CInstance* other, RValue& result, \
                                                          int argc, const ::bdl::DirectArgs<arity>& argv); \
  ::bdl::DirectResult name##_direct(CInstance* self, CInstance* other, int argc, ::bdl::DirectArgs<arity> args) { \
    const ::bdl::OwnedArgs<arity> owned(args);                                                     \
    ::bdl::Value result;                                                                           \
    name##_body(self, other, result, argc, args);                                                  \
    return ::bdl::ToDirectResult(result.TakeWords());                                              \
  }                                                                                                \
  RValue& name##_common(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) { \
    return ::bdl::EnterDirect<arity>(name##_direct, self, other, result, argc, argv);              \
  }                                                                                                \
  static inline RValue& name##_body(CInstance* self, CInstance* other, RValue& result, int argc,    \
                                    const ::bdl::DirectArgs<arity>& argv)
