// Bytecode programs in assembler text shared by the interpreter's tests, benchmark and fuzz seeds.
#pragma once

// fib(n) as script 0 (function 100000): if (n < 2) return n; return fib(n - 1) + fib(n - 2).
// The caller names the script: "@fib" or 100000.
#define VM_FIB_PROGRAM(SELF)    \
  "  push.v argscope.#0\n"      \
  "  push.d 2\n"                \
  "  set.d.v lt\n"              \
  "  bf recurse\n"              \
  "  push.v argscope.#0\n"      \
  "  ret.v\n"                   \
  "recurse:\n"                  \
  "  push.v argscope.#0\n"      \
  "  push.d 1\n"                \
  "  sub.d.v\n"                 \
  "  call.i " SELF " 1\n"       \
  "  push.v argscope.#0\n"      \
  "  push.d 2\n"                \
  "  sub.d.v\n"                 \
  "  call.i " SELF " 1\n"       \
  "  add.v.v\n"                 \
  "  ret.v\n"

// sum(n) = n == 0 ? 0 : n + sum(n - 1), calling itself as SELF: each call keeps its argument,
// its frame header and the pending addend on the stack (no locals object).
#define VM_SUM_PROGRAM(SELF)   \
  "  push.v argscope.#0\n"     \
  "  push.d 0\n"               \
  "  set.d.v eq\n"             \
  "  bf more\n"                \
  "  push.d 0\n"               \
  "  conv.d.v\n"               \
  "  ret.v\n"                  \
  "more:\n"                    \
  "  push.v argscope.#0\n"     \
  "  push.d 1\n"               \
  "  sub.d.v\n"                \
  "  call.i " SELF " 1\n"      \
  "  push.v argscope.#0\n"     \
  "  add.v.v\n"                \
  "  ret.v\n"

// Opens a try whose catch block starts at LABEL (no finally block): the exception value is on
// the stack there.
#define VM_TRY_CATCH_AT(LABEL)  \
  "  push.i.i -1\n"             \
  "  conv.i.v\n"                \
  "  push.i.i " LABEL "\n"      \
  "  conv.i.v\n"                \
  "  call.i @@try_hook@@ 2\n"   \
  "  popz.v\n"
