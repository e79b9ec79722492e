// String transformation builtins: each builds a fresh string (or array of strings) and leaves
// its arguments alone.
#include "runtime/language/string_builtins.h"

#include <cstring>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/utf8.h"
#include "runtime/core/value_ops.h"
#include "runtime/language/case_table.h"
#include "runtime/language/code_points.h"
#include "runtime/language/scoped_value.h"
#include "runtime/language/text_buffer.h"


namespace {

#define STR_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

const char* SkipChars(const char* p, int64_t n) { return UTF8_Skip(p, n); }

// TdGS with the byte length before the terminator; a string argument's length comes from its
// record (string texts hold no inner NUL).
const char* ArgText(RValue* args, int i, size_t* len) {
  const RValue& v = args[i];
  if (v.Kind() == VALUE_STRING && v.pString && v.pString->text) {
    *len = size_t(v.pString->Length());
    return v.pString->text;
  }
  const char* t = TdGS(args, i);
  *len = strlen(t);
  return t;
}

STR_FN(F_StringCopy) {
  const char* text = TdGS(args, 0);
  int32_t index = TdGI32(args, 1);
  int32_t count = TdGI32(args, 2);
  const char* from = SkipChars(text, index > 1 ? int64_t(index) - 1 : 0);
  const char* to = SkipChars(from, count > 0 ? count : 0);
  Text_SetString(result, from, size_t(to - from));
}

STR_FN(F_StringDelete) {
  const char* text = TdGS(args, 0);
  int32_t index = TdGI32(args, 1);
  int32_t count = TdGI32(args, 2);
  size_t len = strlen(text);
  if (index < 1 || count <= 0) {
    Text_SetString(result, text, len);
    return;
  }
  const char* cut = SkipChars(text, int64_t(index) - 1);
  const char* rest = SkipChars(cut, count);
  TextBuffer out(len);
  out.Append(text, size_t(cut - text));
  out.Append(rest, size_t(text + len - rest));
  out.ToValue(result);
}

STR_FN(F_StringInsert) {
  const char* sub = TdGS(args, 0);
  const char* text = TdGS(args, 1);
  int32_t index = TdGI32(args, 2);
  size_t len = strlen(text), n = strlen(sub);
  const char* at = SkipChars(text, index > 1 ? int64_t(index) - 1 : 0);
  TextBuffer out(len + n);
  out.Append(text, size_t(at - text));
  out.Append(sub, n);
  out.Append(at, size_t(text + len - at));
  out.ToValue(result);
}

void ReplaceBuiltin(RValue& result, RValue* args, bool all) {
  size_t len, subLen, replLen;
  const char* text = ArgText(args, 0, &len);
  const char* sub = ArgText(args, 1, &subLen);
  const char* repl = ArgText(args, 2, &replLen);
  TextBuffer out(0);
  String_ReplaceCore(out, text, len, sub, subLen, repl, replLen, all);
  out.ToValue(result);
}
STR_FN(F_StringReplace) { ReplaceBuiltin(result, args, false); }
STR_FN(F_StringReplaceAll) { ReplaceBuiltin(result, args, true); }

// The count is read as a real and truncated, so that no count wraps into a smaller one (2^32 + 3
// is not 3); NaN and counts under 1 give the empty text. The text is made in one block whose
// size is checked before anything is asked for, and filled by doubling copies.
STR_FN(F_StringRepeat) {
  size_t len;
  const char* text = ArgText(args, 0, &len);
  const double count = TdGR(args, 1);
  if (!(count >= 1) || len == 0) {
    Text_SetString(result, "", 0);
    return;
  }
  if (count > double(kMaxStringBytes) || uint64_t(len) * uint64_t(count) > kMaxStringBytes) {
    Error_Report("string_repeat :: resulting string is too long");
    return;
  }
  const size_t total = len * size_t(count);
  SharedString* rec = SharedString::Allocate(total);
  if (!rec) {
    Error_Report("no memory for a text of %zu bytes", total);
    return;
  }
  String_FillRepeated(rec->text, total, text, len);
  RValue::FreeIfOwning(result);
  result.pString = rec;
  result.flags = 0;
  result.kind = VALUE_STRING;
}

// Case mapping by the engine's own table: the same result whatever the user's locale.
template <uint32_t (*Map)(uint32_t)>
void MapCase(RValue& result, const char* text) {
  size_t len = strlen(text);
  TextBuffer out(len);
  for (const char* p = text; *p;) {
    unsigned char b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      out.AppendChar(char(Map(b)));
      ++p;
      continue;
    }
    const char* start = p;
    uint32_t c = UTF8_DecodeChar(&p);
    uint32_t m = Map(c);
    if (m == c)
      out.Append(start, size_t(p - start));  // unmapped bytes stay as they were
    else
      out.AppendCodePoint(m);
  }
  out.ToValue(result);
}
STR_FN(F_StringLower) { MapCase<Case_ToLower>(result, TdGS(args, 0)); }
STR_FN(F_StringUpper) { MapCase<Case_ToUpper>(result, TdGS(args, 0)); }

// ---- trimming -----------------------------------------------------------------------------------

enum TrimSide { kTrimBoth, kTrimStart, kTrimEnd };

const char* SkipWhiteStart(const char* p) {
  while (*p && UTF8_IsWhitespace(p)) p += UTF8_SequenceLength(p);
  return p;
}
const char* EndOfLastNonWhite(const char* p) {
  const char* end = p;
  while (*p) {
    int n = UTF8_SequenceLength(p);
    bool white = UTF8_IsWhitespace(p);
    p += n;
    if (!white) end = p;
  }
  return end;
}

struct TrimPiece {
  const char* text;
  size_t len;
};

// Start: the first element (in array order) that matches is removed, then the trial restarts.
// Each trial is a step of `poll`: a stopped trim gives null.
const char* TrimStartBySet(const char* p, const char* end, const std::vector<TrimPiece>& set, MeteredWorkPoll& poll) {
  for (bool again = true; again;) {
    again = false;
    for (const TrimPiece& e : set) {
      if (poll.Stopped()) return nullptr;
      if (e.len == 0 || size_t(end - p) < e.len || memcmp(p, e.text, e.len) != 0) continue;
      p += e.len;
      again = true;
      break;
    }
  }
  return p;
}
const char* TrimEndBySet(const char* start, const char* end, const std::vector<TrimPiece>& set, MeteredWorkPoll& poll) {
  for (bool again = true; again;) {
    again = false;
    for (const TrimPiece& e : set) {
      if (poll.Stopped()) return nullptr;
      if (e.len == 0 || size_t(end - start) < e.len || memcmp(end - e.len, e.text, e.len) != 0)
        continue;
      end -= e.len;
      again = true;
      break;
    }
  }
  return end;
}

void TrimBuiltin(RValue& result, int argc, RValue* args, TrimSide side) {
  static const char* const kCountMsg[] = {
      "string_trim :: function expects either 1 or 2 arguments",
      "string_trim_start:: function expects either 1 or 2 arguments",
      "string_trim_end :: function expects either 1 or 2 arguments"};
  static const char* const kSetMsg[] = {
      "string_trim :: argument1 should be an array of strings",
      "string_trim_start :: argument1 should be an array of strings",
      "string_trim_end :: argument1 should be an array of strings"};
  result.SetUndefined();
  if (argc != 1 && argc != 2) {
    Error_Report("%s", kCountMsg[side]);
    return;
  }
  const char* text = TdGS(args, 0);
  const char* start = text;
  const char* end = text + strlen(text);
  if (argc == 1) {
    if (side != kTrimEnd) start = SkipWhiteStart(start);
    if (side != kTrimStart) end = EndOfLastNonWhite(start);
  } else {
    ArrayRecord* a = Arg_GetArray(args, 1, false);
    if (a == nullptr) return;
    int32_t n = Objects().arrayLength(a);
    ValueList elements;  // keeps the element texts alive
    const size_t count = size_t(n > 0 ? n : 0);
    if (!elements.Reserve(count) || !MeteredWork_ChargeElements<TrimPiece>(count)) return;
    std::vector<TrimPiece> set;
    set.reserve(count);
    for (int32_t i = 0; i < n; ++i) {
      RValue& e = elements.Add();
      Objects().readElement(a, i, &e);
      if (e.Kind() != VALUE_STRING) {
        Error_Report("%s", kSetMsg[side]);
        return;
      }
      const char* s = RValue::GetString(e);
      set.push_back({s, strlen(s)});
    }
    MeteredWorkPoll poll;
    if (side != kTrimEnd && !(start = TrimStartBySet(start, end, set, poll))) return;
    if (side != kTrimStart && !(end = TrimEndBySet(start, end, set, poll))) return;
  }
  Text_SetString(result, start, size_t(end - start));
}
STR_FN(F_StringTrim) { TrimBuiltin(result, argc, args, kTrimBoth); }
STR_FN(F_StringTrimStart) { TrimBuiltin(result, argc, args, kTrimStart); }
STR_FN(F_StringTrimEnd) { TrimBuiltin(result, argc, args, kTrimEnd); }

// ---- splitting ----------------------------------------------------------------------------------

struct Piece {
  size_t offset;
  size_t len;
};

bool TooManyPieces(size_t count) {
  if (count <= 0x7FFFFFFFu) return false;
  Error_Report("string_split :: too many pieces");
  return true;
}

// Stores a copy of len bytes at text as element index of the array in result.
void StorePiece(RValue& result, size_t index, const char* text, size_t len) {
  ScopedValue piece;
  Text_SetString(piece.v, text, len);
  Objects().setElement(&result, int32_t(index), &piece.v);
}

// Fills result with the pieces, from the highest index down so the array is sized once.
void StorePieces(RValue& result, const char* text, const std::vector<Piece>& pieces) {
  if (TooManyPieces(pieces.size())) return;
  Objects().createArray(&result, 0);
  for (size_t i = pieces.size(); i-- > 0;) StorePiece(result, i, text + pieces[i].offset, pieces[i].len);
}

void OneElementOf(RValue& result, const RValue& value) {
  Objects().createArray(&result, 1);
  Objects().setElement(&result, 0, &value);
}

struct SplitOptions {
  bool removeEmpty = false;
  int32_t maxSplits = 2147483647;
  bool maxGiven = false;
};
SplitOptions ReadSplitOptions(int argc, RValue* args) {
  SplitOptions o;
  if (argc > 2) o.removeEmpty = TdGB(args, 2);
  if (argc > 3) {
    o.maxSplits = TdGI32(args, 3);
    o.maxGiven = true;
  }
  return o;
}

// Calls emit(offset, length) for each piece of text[0, len) cut at delim (dlen > 0), in order,
// and returns the number of pieces; SIZE_MAX when metered code was stopped on the way (each cut
// is a step of `poll`).
template <typename Emit>
size_t ForEachSplitPiece(const char* text, size_t len, const char* delim, size_t dlen,
                         const SplitOptions& o, MeteredWorkPoll& poll, Emit&& emit) {
  const char* end = text + len;
  const char* cut = text;
  size_t count = 0;
  int32_t splits = 0;
  while (splits < o.maxSplits) {
    if (poll.Stopped()) return SIZE_MAX;
    const char* m = UTF8_FindAtSequenceStart(cut, end, delim, dlen);
    if (m == nullptr) break;
    if (!(o.removeEmpty && m == cut)) {
      emit(size_t(cut - text), size_t(m - cut));
      ++count;
    }
    cut = m + dlen;
    ++splits;
  }
  if (!(o.removeEmpty && cut == end)) {
    emit(size_t(cut - text), size_t(end - cut));
    ++count;
  }
  return count;
}

STR_FN(F_StringSplit) {
  size_t len, dlen;
  const char* text = ArgText(args, 0, &len);
  const char* delim = ArgText(args, 1, &dlen);
  SplitOptions o = ReadSplitOptions(argc, args);
  if ((o.maxGiven && o.maxSplits <= 0) || dlen == 0) {
    OneElementOf(result, args[0]);
    return;
  }
  // Two walks over the text instead of a list of pieces: the search is cheap next to a list
  // as long as the array. The first counts and keeps the last piece, which is stored first so
  // the array is sized once; the second stores the others in order.
  Piece last{0, 0};
  MeteredWorkPoll poll;
  size_t count = ForEachSplitPiece(text, len, delim, dlen, o, poll, [&](size_t off, size_t n) { last = {off, n}; });
  if (count == SIZE_MAX || TooManyPieces(count)) return;
  Objects().createArray(&result, 0);
  if (count == 0) return;
  StorePiece(result, count - 1, text + last.offset, last.len);
  size_t index = 0;
  ForEachSplitPiece(text, len, delim, dlen, o, poll, [&](size_t off, size_t n) {
    if (index + 1 < count) StorePiece(result, index, text + off, n);
    ++index;
  });
}

STR_FN(F_StringSplitExt) {
  const char* text = TdGS(args, 0);
  if (args[1].Kind() != VALUE_ARRAY) {
    Error_Report("string_split_ext :: argument 1 is not an array");
    return;
  }
  SplitOptions o = ReadSplitOptions(argc, args);
  if (o.maxGiven && o.maxSplits <= 0) {
    OneElementOf(result, args[0]);
    return;
  }
  ArrayRecord* a = args[1].pArray;
  ValueList elements;  // keeps the delimiter texts alive
  std::vector<TrimPiece> delims;
  const int32_t n = Objects().arrayLength(a);
  const size_t count = size_t(n > 0 ? n : 0);
  if (!elements.Reserve(count) || !MeteredWork_ChargeElements<TrimPiece>(count)) return;
  delims.reserve(count);
  size_t shortest = SIZE_MAX;
  for (int32_t i = 0; i < n; ++i) {
    RValue& e = elements.Add();
    Objects().readElement(a, i, &e);
    const char* d = TdGS(&e, 0);
    size_t dl = strlen(d);
    if (dl == 0) continue;
    delims.push_back({d, dl});
    if (dl < shortest) shortest = dl;
  }
  size_t len = strlen(text);
  const char* end = text + len;
  // The pieces' list grows with the text: each growth is charged first, and each step of the
  // search is a step of the poll.
  std::vector<Piece> pieces;
  auto room = [&pieces] {
    if (pieces.size() < pieces.capacity()) return true;
    const size_t next = pieces.capacity() < 64 ? 64 : pieces.capacity() * 2;
    if (!MeteredWork_ChargeElements<Piece>(next)) return false;
    pieces.reserve(next);
    return true;
  };
  MeteredWorkPoll poll;
  const char* cut = text;
  const char* p = text;
  int32_t splits = 0;
  while (!delims.empty() && splits < o.maxSplits && size_t(end - p) >= shortest) {
    if (poll.Stopped()) return;
    const TrimPiece* hit = nullptr;
    for (const TrimPiece& d : delims) {
      if (size_t(end - p) >= d.len && memcmp(p, d.text, d.len) == 0) {
        hit = &d;
        break;
      }
    }
    if (hit == nullptr) {
      p += UTF8_SequenceLength(p);
      continue;
    }
    if (!(o.removeEmpty && p == cut)) {
      if (!room()) return;
      pieces.push_back({size_t(cut - text), size_t(p - cut)});
    }
    cut = p + hit->len;
    p = cut;
    ++splits;
  }
  if (!(o.removeEmpty && cut == end)) {
    if (!room()) return;
    pieces.push_back({size_t(cut - text), size_t(end - cut)});
  }
  StorePieces(result, text, pieces);
}

// ---- joining ------------------------------------------------------------------------------------

STR_FN(F_StringJoin) {
  if (argc <= 1) {
    Text_SetString(result, "", 0);
    return;
  }
  const char* delim = TdGS(args, 0);
  size_t dlen = strlen(delim);
  TextBuffer out(256);
  for (int i = 1; i < argc; ++i) {
    out.Append(TdGS(args, i));
    out.Append(delim, dlen);
  }
  out.Truncate(out.Length() - dlen);
  out.ToValue(result);
}

STR_FN(F_StringConcat) {
  if (argc <= 0) {
    Error_Report("string_concat :: needs at least 1 argument to operate on");
    return;
  }
  TextBuffer out(256);
  for (int i = 0; i < argc; ++i) out.Append(TdGS(args, i));
  out.ToValue(result);
}

// Walks the range of an array for the _ext builders; only elements inside the array take part.
template <typename Visit>
void WalkArrayRange(ArrayRecord* a, int argc, RValue* args, int offsetArg, Visit visit) {
  int64_t n = Objects().arrayLength(a);
  bool hasOffset = argc > offsetArg, hasLength = argc > offsetArg + 1;
  int64_t offset = hasOffset ? TdGI32(args, offsetArg) : 0;
  int64_t length = hasLength ? TdGI32(args, offsetArg + 1) : 0;
  int64_t start, count;
  String_RangeOf(n, hasOffset, offset, hasLength, length, &start, &count);
  auto visitAt = [&](int64_t i) {
    ScopedValue e;
    Objects().readElement(a, int32_t(i), &e.v);
    visit(&e.v);
  };
  if (count >= 0) {
    for (int64_t i = 0; i < count; ++i) visitAt(start + i);
  } else {
    if (start >= n) {  // a backward walk from one past the end starts on the last element
      start = n - 1;
      count += 1;
    }
    for (int64_t i = 0; i < -count; ++i) visitAt(start - i);
  }
}

STR_FN(F_StringConcatExt) {
  if (argc < 1 || args[0].Kind() != VALUE_ARRAY) {
    Error_Report("string_build_ext :: argument 0 is not an array");
    return;
  }
  TextBuffer out(256);
  WalkArrayRange(args[0].pArray, argc, args, 1, [&](RValue* e) { out.Append(TdGS(e, 0)); });
  out.ToValue(result);
}

STR_FN(F_StringJoinExt) {
  if (argc < 2) {
    Text_SetString(result, "", 0);
    return;
  }
  if (args[1].Kind() != VALUE_ARRAY) {
    Error_Report("string_build_ext :: argument 1 is not an array");
    return;
  }
  const char* delim = TdGS(args, 0);
  size_t dlen = strlen(delim);
  TextBuffer out(256);
  bool any = false;
  WalkArrayRange(args[1].pArray, argc, args, 2, [&](RValue* e) {
    out.Append(TdGS(e, 0));
    out.Append(delim, dlen);
    any = true;
  });
  if (any) out.Truncate(out.Length() - dlen);
  out.ToValue(result);
}

// ---- walking with a callback --------------------------------------------------------------------

struct ForEachCall {
  CInstance* self;
  CInstance* other;
  RValue* method;
};
void CallForCharacter(void* user, const char* ch, size_t len, int64_t position) {
  auto* call = static_cast<ForEachCall*>(user);
  struct TwoArgs {
    RValue v[2];
    TwoArgs() {
      v[0].ConstructUndefined();
      v[1].ConstructUndefined();
    }
    ~TwoArgs() {
      RValue::FreeIfOwningNoThrow(v[0]);
      RValue::FreeIfOwningNoThrow(v[1]);
    }
  } argv;
  Text_SetString(argv.v[0], ch, len);
  argv.v[1].ConstructFromDouble(double(position));
  ScopedValue ignored;
  Objects().callValue(call->self, call->other, &ignored.v, call->method, 2, argv.v);
}

STR_FN(F_StringForEach) {
  const char* text = TdGS(args, 0);
  RValue* method = Arg_GetCallable(args, 1, self, other);
  if (method == nullptr) return;
  bool hasPos = argc > 2, hasLength = argc > 3;
  int64_t pos = hasPos ? TdGI32(args, 2) : 1;
  int64_t length = hasLength ? TdGI32(args, 3) : 0;
  ForEachCall call{self, other, method};
  String_ForEachRange(text, hasPos, pos, hasLength, length, CallForCharacter, &call);
}

STR_FN(F_StringHashToNewline) {
  // One pass: the runs between a '#' or a backslash are copied whole, and a sequence of more than
  // one byte is stepped over by the lead-length rule, so that a '#' or a backslash it takes is
  // copied as part of it.
  const char* text = TdGS(args, 0);
  size_t len = strlen(text);
  TextBuffer out(len + 16);
  bool afterBackslash = false;
  for (const char* p = text; *p;) {
    const char* run = p;
    for (;;) {
      p = UTF8_SkipAsciiExcept(p, '\\', '#');
      if (static_cast<unsigned char>(*p) < 0x80) break;
      p += UTF8_SequenceLength(p);
    }
    if (p != run) {
      out.Append(run, size_t(p - run));
      afterBackslash = false;
    }
    if (*p == '\\') {
      out.AppendChar('\\');
      afterBackslash = true;
      ++p;
    } else if (*p == '#') {
      if (afterBackslash) {
        out.Truncate(out.Length() - 1);
        out.AppendChar('#');
      } else {
        out.Append("\r\n", 2);
      }
      afterBackslash = false;
      ++p;
    }
  }
  out.ToValue(result);
}
#undef STR_FN
}  // namespace

// ---- shared routines ----------------------------------------------------------------------------

void String_ReplaceCore(TextBuffer& out, const char* text, size_t textLen, const char* sub,
                        size_t subLen, const char* repl, size_t replLen, bool all) {
  if (subLen == 0) {
    out.Append(text, textLen);
    return;
  }
  const char* end = text + textLen;
  // One pass, copying while searching (the text is still in cache); the output starts at the
  // input's size with some room for longer replacements.
  size_t extra = replLen > subLen ? textLen / 8 : 0;
  if (!out.Reserve(textLen + extra)) return;
  const char* copied = text;
  const char* p = text;
  while ((p = UTF8_FindAtSequenceStart(p, end, sub, subLen)) != nullptr) {
    out.Append(copied, size_t(p - copied));
    out.Append(repl, replLen);
    copied = p = p + subLen;
    if (!all) break;
  }
  out.Append(copied, size_t(end - copied));
}

void String_RangeOf(int64_t n, bool hasOffset, int64_t offset, bool hasLength, int64_t length,
                    int64_t* start, int64_t* count) {
  if (!hasOffset) offset = 0;
  if (!hasLength) length = n;
  int64_t s;
  if (offset >= 0)
    s = offset < n ? offset : n;
  else
    s = offset + n > 0 ? offset + n : 0;
  int64_t c;
  if (length >= 0) {
    c = n - s;
    if (length < c) c = length;
  } else {
    c = s + 1;
    if (-length < c) c = -length;
    c = -c;
  }
  *start = s;
  *count = c;
}

void String_ForEachRange(const char* text, bool hasPos, int64_t pos, bool hasLength, int64_t length,
                         StringForEachVisit visit, void* user) {
  int64_t n = 0;
  for (const char* p = text; *p; p += UTF8_SequenceLength(p)) ++n;
  // pos counts from 1: a positive pos is the offset pos - 1; 0 and negative offsets stay.
  int64_t offset = !hasPos ? 0 : pos > 0 ? pos - 1 : pos;
  int64_t start, count;
  String_RangeOf(n, true, offset, hasLength, length, &start, &count);
  if (count == 0) return;
  if (count > 0) {
    const char* p = UTF8_Skip(text, start);
    for (int64_t i = 0; i < count; ++i) {
      int len = UTF8_SequenceLength(p);
      visit(user, p, size_t(len), start + i + 1);
      p += len;
    }
    return;
  }
  // Backward: walk forward to the start keeping the offsets of the last -count characters.
  int64_t items = -count;
  if (!MeteredWork_ChargeElements<size_t>(size_t(items))) return;
  std::vector<size_t> ring(size_t(items), 0);
  const char* p = text;
  for (int64_t i = 0; i <= start; ++i) {
    ring[size_t(i % items)] = size_t(p - text);
    if (i < start) p += UTF8_SequenceLength(p);
  }
  for (int64_t k = 0; k < items; ++k) {
    int64_t i = start - k;
    const char* c = text + ring[size_t(i % items)];
    visit(user, c, size_t(UTF8_SequenceLength(c)), i + 1);  // "" at the terminator
  }
}

namespace {
const BuiltinFunctionEntry kStringTransformBuiltins[] = {
    {"string_copy", F_StringCopy, 3},
    {"string_delete", F_StringDelete, 3},
    {"string_insert", F_StringInsert, 3},
    {"string_replace", F_StringReplace, 3},
    {"string_replace_all", F_StringReplaceAll, 3},
    {"string_repeat", F_StringRepeat, 2},
    {"string_lower", F_StringLower, 1},
    {"string_upper", F_StringUpper, 1},
    {"string_trim", F_StringTrim, 1},
    {"string_trim_start", F_StringTrimStart, 1},
    {"string_trim_end", F_StringTrimEnd, 1},
    {"string_split", F_StringSplit, -1},
    {"string_split_ext", F_StringSplitExt, -1},
    {"string_join", F_StringJoin, -1},
    {"string_join_ext", F_StringJoinExt, -1},
    {"string_concat", F_StringConcat, -1},
    {"string_concat_ext", F_StringConcatExt, -1},
    {"string_foreach", F_StringForEach, -1},
    {"string_hash_to_newline", F_StringHashToNewline, 1},
};
}  // namespace

BuiltinTable String_TransformBuiltins() { return BuiltinTable_Of(kStringTransformBuiltins); }
