// The test assembler: text to instruction words, and listing lines back to words.
#include "tests/support/vm_assembler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "runtime/code/builtins.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/variable_ids.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_format.h"

namespace {

// Numbers start at 1. Run keeps every line, even blank ones, so the number in an error message is
// the line's place in the text as given.
struct Line {
  int number;
  std::string text;
};

// Spaces, tabs and commas separate, and a run of them gives no empty piece. Quotes switch
// splitting off and stay in the piece: push.ds "a, b" gives two pieces, the second still with its
// quotes, which PushConstant relies on.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t' || c == ',')) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The place in the list is the type's code in the instruction word, so the order must not change:
// i is 2, v is 5. The letter e stands apart as 15, and -1 means no such type.
int TypeCode(const std::string& s) {
  static const char* kNames[] = {"d", "f", "i", "l", "b", "v", "s", "ds", "~", "u"};
  for (int i = 0; i < 10; ++i)
    if (s == kNames[i]) return i;
  if (s == "e") return 15;
  return -1;
}

// Base 0 takes decimal, 0x hex and a leading 0 as octal, so 010 is 8. The whole text must be a
// number; otherwise *out stays as it was, and callers go on to try the text as a name.
bool ParseInt(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = strtoll(s.c_str(), &end, 0);
  if (*end) return false;
  *out = v;
  return true;
}

struct Opcode {
  const char* name;
  uint32_t op;
  int types;  // 0 none (branch/extended), 1 single, 2 two
};
// SplitMnemonic takes the first entry whose name and suffix count both fit, so the count in the
// third column is part of the match and not just a description.
const Opcode kOpcodes[] = {
    {"popv", 0x05, 2}, {"conv", 0x07, 2}, {"mul", 0x08, 2},   {"div", 0x09, 2},   {"rem", 0x0a, 2},
    {"mod", 0x0b, 2},  {"add", 0x0c, 2},  {"sub", 0x0d, 2},   {"and", 0x0e, 2},   {"or", 0x0f, 2},
    {"xor", 0x10, 2},  {"neg", 0x11, 2},  {"not", 0x12, 2},   {"shl", 0x13, 2},   {"shr", 0x14, 2},
    {"set", 0x15, 2},  {"pop", 0x45, 2},  {"pushv", 0x80, 1}, {"dup", 0x86, 1},   {"ret", 0x9c, 1},
    {"exit", 0x9d, 1}, {"popz", 0x9e, 1}, {"b", 0xb6, 0},     {"bt", 0xb7, 0},    {"bf", 0xb8, 0},
    {"pushenv", 0xba, 0}, {"popenv", 0xbb, 0}, {"push", 0xc0, 1}, {"push.l", 0xc1, 1},
    {"push.g", 0xc2, 1}, {"push.b", 0xc3, 1},
};

// The index is the comparison code that set puts in bits 8-11: set.d.v lt becomes 0x15500100.
const char* kCompares[] = {"none", "lt", "le", "eq", "ne", "ge", "gt", "jlt",
                           "jgt",  "jle", "jge", "in", "jeq", "jne", "seq", "sne"};

// The values are negative and are cut to 16 bits where they are emitted, so self goes out as
// 0xffff and argscope as 0xfff3.
const std::map<std::string, int32_t>& Targets() {
  static const std::map<std::string, int32_t> t = {
      {"self", -1},     {"other", -2},     {"all", -3},   {"noone", -4},  {"global", -5},
      {"builtin", -6},  {"local", -7},     {"localself", -8}, {"stack", -9}, {"container", -10},
      {"argscope", -13}, {"unset", -14},   {"args", -15}, {"static", -16}};
  return t;
}

// Writes straight into the caller's program and keeps only a pointer to the names, so both must
// outlive it. Methods that return bool report a failure through Fail, and the first failing line
// ends the run.
class Assembler {
 public:
  Assembler(const VMAssemblerNames* names, VMProgram& out) : m_names(names), m_out(out) {}

  bool Run(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string l;
    int n = 0;
    while (std::getline(in, l)) lines.push_back(Line{++n, l});
    // Pass 0 finds where each label lies and pass 1 emits with all labels known. This holds only
    // while an instruction takes the same number of words in both passes, whatever its operand
    // resolves to. The names' callbacks run in both passes too, so they must give the same answer
    // twice.
    for (int pass = 0; pass < 2; ++pass) {
      m_pass = pass;
      m_words.clear();
      // Without this each text would be collected twice, and the indices emitted in pass 1 would
      // start after those of pass 0. The labels must stay, since pass 1 reads them.
      m_out.debugStrings.clear();
      for (const Line& line : lines)
        if (!DoLine(line)) return false;
    }
    // Reached only when both passes succeed, so a failed program has no bytes, though it may have
    // labels.
    m_out.bytes.resize(m_words.size() * 4);
    if (!m_words.empty()) memcpy(m_out.bytes.data(), m_words.data(), m_out.bytes.size());
    return true;
  }

 private:
  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const Line& line, const std::string& why) {
    m_out.error = "line " + std::to_string(line.number) + ": " + why + " [" + line.text + "]";
    return false;
  }
  // The byte offset of the next word to be emitted. Before an instruction emits anything, this is
  // its own offset, which labels, branches and listing checks count from.
  int32_t Offset() const { return int32_t(m_words.size() * 4); }
  void Emit(uint32_t w) { m_words.push_back(w); }

  bool DoLine(const Line& line) {
    std::string t = line.text;
    size_t semi = t.find(';');
    if (semi != std::string::npos) t = t.substr(0, semi);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.pop_back();
    size_t start = t.find_first_not_of(" \t");
    // A blank line or one holding just a comment is accepted and emits nothing.
    if (start == std::string::npos) return true;
    t = t.substr(start);
    if (t[0] == '[') return Listing(line, t);
    if (t.back() == ':' && t.find(' ') == std::string::npos) {
      // A label stands for the offset of whatever instruction comes next. A name defined twice
      // keeps the later place.
      if (m_pass == 0) m_out.labels[t.substr(0, t.size() - 1)] = Offset();
      return true;
    }
    std::vector<std::string> parts = Split(t);
    // imm= and mode= apply after the encoding.
    int64_t imm = -1, mode = -1;
    std::vector<std::string> args;
    for (size_t i = 1; i < parts.size(); ++i) {
      if (parts[i].rfind("imm=", 0) == 0) {
        if (!ParseInt(parts[i].substr(4), &imm)) return Fail(line, "bad imm");
      } else if (parts[i].rfind("mode=", 0) == 0) {
        if (!ParseInt(parts[i].substr(5), &mode)) return Fail(line, "bad mode");
      } else {
        args.push_back(parts[i]);
      }
    }
    size_t first = m_words.size();
    if (!Instruction(line, parts[0], args)) return false;
    if (m_words.size() == first) return Fail(line, "nothing emitted");
    // Both overrides touch the first word alone, never an operand word after it. -1 marks them as
    // not given, so a negative value has no effect: write imm=0xffff for an immediate of -1.
    if (imm >= 0) m_words[first] = (m_words[first] & 0xffff0000u) | uint32_t(imm & 0xffff);
    if (mode >= 0) m_words[first] = (m_words[first] & ~0xf00u) | uint32_t((mode & 0xf) << 8);
    return true;
  }

  // The mnemonic and its type suffixes.
  bool SplitMnemonic(const std::string& m, const Opcode** op, int* t1, int* t2) {
    *t1 = 0;
    *t2 = 0;
    // A matching beginning is not enough. For pushv.v the entry push also matches, but the rest,
    // v.v, does not start with a dot, so the search goes on.
    for (const Opcode& o : kOpcodes) {
      std::string name = o.name;
      if (m.compare(0, name.size(), name) != 0) continue;
      std::string rest = m.substr(name.size());
      std::vector<int> types;
      size_t p = 0;
      bool ok = true;
      while (p < rest.size()) {
        if (rest[p] != '.') {
          ok = false;
          break;
        }
        size_t q = rest.find('.', p + 1);
        if (q == std::string::npos) q = rest.size();
        int code = TypeCode(rest.substr(p + 1, q - p - 1));
        if (code < 0) {
          ok = false;
          break;
        }
        types.push_back(code);
        p = q;
      }
      // The count settles push.l: alone it is push with the type l, a long constant, while
      // push.l.v has one suffix too many for push and falls through to the entry push.l (0xc1)
      // with type v.
      if (!ok || int(types.size()) != o.types) continue;
      *op = &o;
      if (types.size() > 0) *t1 = types[0];
      if (types.size() > 1) *t2 = types[1];
      return true;
    }
    return false;
  }

  int32_t VariableId(const std::string& name) {
    // #id gives the number itself and asks no resolver, so such a test does not depend on how
    // names are given ids.
    if (name.size() > 1 && name[0] == '#') return int32_t(strtol(name.c_str() + 1, nullptr, 0));
    if (m_names && m_names->variable) return m_names->variable(name);
    return Variable_GetOrAddId(name.c_str());
  }

  // target.name[flags] -> reference word and the word's immediate.
  bool Reference(const Line& line, const std::string& text, uint32_t* ref, int32_t* target) {
    std::string s = text;
    uint32_t r = VM_REF_NO_INDEX;
    // Suffixes are taken off the end, in either order: self.a[i][c] first loses [c] and gains the
    // create flag, then loses [i] and with it the no-index flag.
    for (;;) {
      if (s.size() > 3 && s.compare(s.size() - 3, 3, "[i]") == 0) {
        r &= ~VM_REF_NO_INDEX;
        s.resize(s.size() - 3);
      } else if (s.size() > 3 && s.compare(s.size() - 3, 3, "[c]") == 0) {
        r |= VM_REF_CREATE;
        s.resize(s.size() - 3);
      } else {
        break;
      }
    }
    size_t dot = s.find('.');
    if (dot == std::string::npos) return Fail(line, "reference needs target.name");
    std::string t = s.substr(0, dot), name = s.substr(dot + 1);
    *target = 0;
    // The target stays 0 and VM_REF_TARGET_IMM stays clear; that flag is what tells a stacked
    // target from an immediate 0.
    if (t == "?") {
      // the target comes from the stack
    } else if (Targets().count(t)) {
      *target = Targets().at(t);
      r |= VM_REF_TARGET_IMM;
    } else {
      int64_t v;
      if (!ParseInt(t, &v)) return Fail(line, "unknown target " + t);
      *target = int32_t(v);
      r |= VM_REF_TARGET_IMM;
    }
    // The mask keeps a large or negative id from spilling into the flag bits set above.
    r |= uint32_t(VariableId(name)) & VM_REF_ID_MASK;
    *ref = r;
    return true;
  }

  // Tries a number, then a script written @name, then a label. A name starting with @@ is not
  // taken for a script here and is looked up as a label.
  int32_t LabelOffset(const Line& line, const std::string& s, bool* ok) {
    *ok = true;
    int64_t v;
    if (ParseInt(s, &v)) return int32_t(v);
    if (!s.empty() && s[0] == '@' && s.compare(0, 2, "@@") != 0) return Function(s);
    auto it = m_out.labels.find(s);
    if (it != m_out.labels.end()) return it->second;
    // The label may be defined further down, so pass 0 lets it through with 0. Only the word's
    // value depends on it, not the size, and pass 1 writes the real one.
    if (m_pass == 0) return 0;
    *ok = false;
    Fail(line, "unknown label " + s);
    return 0;
  }

  // Gives -1 when nothing is found. Names starting with @@, such as @@try_hook@@, are looked up
  // among the builtins; a single @ goes to the script resolver.
  int32_t Function(const std::string& s) {
    int64_t v;
    if (ParseInt(s, &v)) return int32_t(v);
    if (s[0] == '@' && s.compare(0, 2, "@@") != 0)
      return m_names && m_names->script ? m_names->script(s.substr(1)) : -1;
    int id = -1;
    return BuiltinFunction_Find(s.c_str(), &id) ? id : -1;
  }

  // False means either that the mnemonic is not one of these or that its operand is bad.
  // Instruction tells the two apart by the error text.
  bool Extended(const Line& line, const std::string& m, const std::vector<std::string>& args) {
    static const std::map<std::string, int32_t> kExt = {
        {"chkindex", -1}, {"pushaf", -2}, {"popaf", -3}, {"pushac", -4}, {"setowner", -5},
        {"isstaticok", -6}, {"setstatic", -7}, {"savearef", -8}, {"restorearef", -9},
        {"isnullish", -10}, {"break", 0}};
    if (kExt.count(m)) {
      // The number goes in as a 16-bit immediate: chkindex, -1, becomes 0xff0fffff.
      Emit(0xff0f0000u | (uint32_t(kExt.at(m)) & 0xffff));
      return true;
    }
    if (m == "pushref.i") {
      int64_t v = 0;
      if (args.empty() || !ParseInt(args[0], &v)) return Fail(line, "pushref needs an operand");
      Emit(0xff02fff5u);
      Emit(uint32_t(v));
      return true;
    }
    return false;
  }

  bool Instruction(const Line& line, const std::string& m, const std::vector<std::string>& args) {
    if (m == ".word") {
      int64_t v;
      if (args.empty() || !ParseInt(args[0], &v)) return Fail(line, "bad word");
      Emit(uint32_t(v));
      return true;
    }
    if (Extended(line, m, args)) return true;
    // Without this a failed pushref.i would go on to the opcode table and its message would be
    // replaced by one about an unknown mnemonic.
    if (!m_out.error.empty()) return false;
    // Two suffixes mean the one-word form: push.i.i 5 is 0x84020005. A plain push.i has one and
    // goes through the table to PushConstant, which gives the value a word of its own.
    if (m.rfind("push.i.", 0) == 0) {
      int t = TypeCode(m.substr(7));
      if (t < 0 || args.empty()) return Fail(line, "push.i needs a type and a value");
      bool ok;
      int64_t v = LabelOffset(line, args[0], &ok);  // a number, or a label's offset
      if (!ok) return false;
      // The low 16 bits are kept, so -1 is stored as 0xffff.
      Emit(0x84000000u | uint32_t(t) << 16 | (uint32_t(v) & 0xffff));
      return true;
    }
    if (m == "call.i" || m == "call.v") {
      if (m == "call.v") {
        int64_t argc = 0;
        if (args.empty() || !ParseInt(args[0], &argc)) return Fail(line, "call.v needs ARGC");
        Emit(0x99050000u | (uint32_t(argc) & 0xffff));
        return true;
      }
      if (args.size() < 2) return Fail(line, "call.i needs FUNC ARGC");
      int32_t f = Function(args[0]);
      int64_t argc;
      // Reported in pass 1 only; pass 0 just needs the two words counted.
      if (f < 0 && m_pass == 1) return Fail(line, "unknown function " + args[0]);
      if (!ParseInt(args[1], &argc)) return Fail(line, "bad ARGC");
      Emit(0xd9020000u | (uint32_t(argc) & 0xffff));
      Emit(uint32_t(f));
      return true;
    }
    const Opcode* op = nullptr;
    int t1, t2;
    if (!SplitMnemonic(m, &op, &t1, &t2)) return Fail(line, "unknown mnemonic " + m);
    // The first type sits in bits 16-19 and the second in bits 20-23, so add.i.v is 0x0c520000.
    uint32_t word = op->op << 24 | uint32_t(t1) << 16 | uint32_t(t2) << 20;
    if (op->types == 0) {
      if (args.empty()) return Fail(line, "branch needs a target");
      uint32_t extra = 0;
      // Must come before the label lookup, which would take break for a label's name. This form is
      // a fixed word without a distance.
      if (op->op == 0xbb && args[0] == "break") {
        Emit(0xbbf00000u);
        return true;
      }
      // Bit 23 lies just above the 23 bits of the distance, so the two do not overlap.
      if (args.size() > 1 && args[1] == "obj") extra = 1u << 23;
      bool ok;
      int32_t target = LabelOffset(line, args[0], &ok);
      if (!ok) return false;
      // Counted in words from the branch itself, not from the instruction after it: a b at offset
      // 12 to a label at 4 is -2, emitted as 0xb67ffffe.
      int32_t words = (target - Offset()) / 4;
      Emit(op->op << 24 | (uint32_t(words) & 0x7fffff) | extra);
      return true;
    }
    switch (op->op) {
      case 0x15: {  // set
        int code = -1;
        if (!args.empty())
          for (int i = 0; i < 16; ++i)
            if (args[0] == kCompares[i]) code = i;
        if (code < 0) return Fail(line, "set needs a comparison");
        Emit(word | uint32_t(code) << 8);
        return true;
      }
      case 0x45:    // pop
      case 0xc0:    // push
      case 0xc1: case 0xc2: case 0xc3: {
        // With type e, pop names no variable: E goes into bits 0-7 and MOVE into bits 8-15, and no
        // reference word follows.
        if (op->op == 0x45 && t1 == 15) {
          int64_t e = 0, move = 0;
          if (args.size() < 2 || !ParseInt(args[0], &e) || !ParseInt(args[1], &move))
            return Fail(line, "pop.e needs E MOVE");
          Emit(word | (uint32_t(e) & 0xff) | (uint32_t(move) & 0xff) << 8);
          return true;
        }
        // Only push itself has constants. The l, g and b forms take a reference whatever their
        // type suffix says.
        if (op->op == 0xc0 && t1 != VM_TYPE_VAR) return PushConstant(line, word, t1, args);
        if (args.empty()) return Fail(line, "needs a reference");
        uint32_t ref = 0;
        int32_t target = 0;
        if (!Reference(line, args[0], &ref, &target)) return false;
        // Two words: the first carries the target in its low 16 bits, the second the variable id
        // with the flags from Reference.
        Emit((word | VM_WORD_OPERAND) | (uint32_t(target) & 0xffff));
        Emit(ref);
        return true;
      }
      case 0x80:  // pushv
      case 0x05: {  // popv
        int64_t v = 0;
        // The target may be left out, which gives 0, or be a number or a name known to Targets.
        if (!args.empty() && !ParseInt(args[0], &v)) {
          if (!Targets().count(args[0])) return Fail(line, "bad target");
          v = Targets().at(args[0]);
        }
        Emit(word | (uint32_t(v) & 0xffff));
        return true;
      }
      case 0x86: {  // dup
        int64_t k = 0, a = 0, b = 0;
        if (!args.empty() && args[0] == "swap") {
          if (args.size() < 3 || !ParseInt(args[1], &a) || !ParseInt(args[2], &b))
            return Fail(line, "dup swap needs A B");
          // Bit 15 marks the swap form, with B in bits 11-14 and A in bits 0-10: swap 4 5 sets the
          // low half to 0xa804.
          Emit(word | 0x8000u | (uint32_t(b) & 0xf) << 11 | (uint32_t(a) & 0x7ff));
          return true;
        }
        if (!args.empty() && !ParseInt(args[0], &k)) return Fail(line, "bad dup count");
        // Fifteen bits, so that a count can never set bit 15 and turn into a swap.
        Emit(word | (uint32_t(k) & 0x7fff));
        return true;
      }
      default:
        Emit(word);
        return true;
    }
  }

  // Emits the instruction word and then the value in as many words as the type needs: two for d
  // and l, one for f, b, i, s and ds.
  bool PushConstant(const Line& line, uint32_t word, int type, const std::vector<std::string>& args) {
    if (args.empty()) return Fail(line, "push needs a value");
    const std::string& a = args[0];
    switch (type) {
      case VM_TYPE_DOUBLE: {
        double d = strtod(a.c_str(), nullptr);
        uint32_t w[2];
        // The words are the double's bytes in memory order, so on a little-endian host the low
        // half comes first: 1 gives 0 and then 0x3ff00000.
        memcpy(w, &d, 8);
        Emit(word);
        Emit(w[0]);
        Emit(w[1]);
        return true;
      }
      case VM_TYPE_FLOAT: {
        float f = strtof(a.c_str(), nullptr);
        uint32_t w;
        memcpy(&w, &f, 4);
        Emit(word);
        Emit(w);
        return true;
      }
      case VM_TYPE_LONG: {
        int64_t v;
        if (!ParseInt(a, &v)) return Fail(line, "bad long");
        uint32_t w[2];
        memcpy(w, &v, 8);
        Emit(word);
        Emit(w[0]);
        Emit(w[1]);
        return true;
      }
      case VM_TYPE_BOOL:
        Emit(word);
        Emit(a == "true" ? 1u : a == "false" ? 0u : uint32_t(strtol(a.c_str(), nullptr, 0)));
        return true;
      case VM_TYPE_INT:
      case VM_TYPE_STRING: {
        bool ok;
        // Besides a number this may be a label, giving its byte offset, or @script, giving its
        // function index.
        int64_t v = LabelOffset(line, a, &ok);
        if (!ok) return false;
        Emit(word);
        Emit(uint32_t(v));
        return true;
      }
      // The value travels in the instruction word's own low 16 bits; no operand word follows.
      case VM_TYPE_ERROR: {
        int64_t v;
        if (!ParseInt(a, &v)) return Fail(line, "bad immediate");
        Emit(word | (uint32_t(v) & 0xffff));
        return true;
      }
      case VM_TYPE_DEBUG_STRING: {
        if (a.size() < 2 || a.front() != '"' || a.back() != '"') return Fail(line, "ds needs \"text\"");
        std::string text = a.substr(1, a.size() - 2);
        Emit(word);
        // With a resolver the text goes to the caller's table and debugStrings stays empty.
        // Without one, each use adds its own entry, equal texts included, and the index is its
        // place in order of appearance.
        if (m_names && m_names->debugString) {
          Emit(uint32_t(m_names->debugString(text)));
        } else {
          m_out.debugStrings.push_back(text);
          Emit(uint32_t(m_out.debugStrings.size() - 1));
        }
        return true;
      }
      default:
        Emit(word);
        return true;
    }
  }

  // "[addr] offset : bytes   mnemonic   operand"
  bool Listing(const Line& line, const std::string& t) {
    size_t colon = t.find(" : ");
    // The separator must stand at 19: a bracketed address of 8 digits, a space and an offset of 8
    // digits come before it. The fixed substr for the offset below depends on that.
    if (colon != 19) return Fail(line, "not a listing line");
    int64_t offset;
    // The offset is hex and must equal the bytes emitted so far, so a listing has to start where
    // the program stands and have no gaps. Listing lines and mnemonic lines can be mixed as long
    // as this holds.
    if (!ParseInt("0x" + t.substr(11, 8), &offset) || offset != Offset())
      return Fail(line, "listing offset does not follow the previous line");
    std::vector<std::string> parts = Split(t.substr(colon + 3));
    if (parts.size() < 2) return Fail(line, "listing line without mnemonic");
    const std::string& hex = parts[0];
    if (hex.size() % 8 != 0 || hex.empty()) return Fail(line, "listing bytes are not whole words");
    std::vector<uint32_t> words;
    for (size_t i = 0; i < hex.size(); i += 8) {
      uint8_t b[4];
      // The digits are bytes in memory order: 05000284 reads as the word 0x84020005 on a
      // little-endian host.
      for (int k = 0; k < 4; ++k) b[k] = uint8_t(strtoul(hex.substr(i + 2 * k, 2).c_str(), nullptr, 16));
      uint32_t w;
      memcpy(&w, b, 4);
      words.push_back(w);
    }
    uint32_t w = words[0];
    if (int32_t(words.size() * 4) != VM_InstructionSize(w)) return Fail(line, "listing bytes do not match the size");
    uint32_t op = VM_Opcode(w);
    std::string expected = VM_OpcodeName(op, w);
    // Bits 0x80 and 0x20 of the opcode decide how many suffixes are printed: 0x0c (add) has
    // neither and shows two types, 0xc0 (push) has just 0x80 and shows one, 0xb6 (b) has both and
    // shows none.
    if ((op & 0xa0) == 0x80 || (op & 0xa0) == 0) {
      expected += VM_TypeSuffix(VM_FirstType(w));
      if ((op & 0xa0) == 0) expected += VM_TypeSuffix(VM_SecondType(w));
    }
    if (parts[1] != expected) return Fail(line, "mnemonic " + parts[1] + " does not match " + expected);
    std::string operand = parts.size() > 2 ? parts[2] : "";
    if (op == 0x84) {
      int64_t v;
      if (!ParseInt(operand, &v) || v != VM_Immediate(w)) return Fail(line, "push.i immediate differs");
    } else if (!(w & VM_WORD_OPERAND) && (w & VM_WORD_BRANCH)) {
      int64_t target;
      // Offset() is still this instruction's own offset here, because its words are emitted only
      // after all the checks; emitting earlier would shift the expected target.
      if (!ParseInt(operand, &target) || uint32_t(target) != uint32_t(Offset() + 4 * VM_BranchWords(w)))
        return Fail(line, "branch target differs");
    } else if ((w & VM_WORD_OPERAND) && VM_FirstType(w) == VM_TYPE_INT && op != 0xd9) {
      int64_t v;
      if (!ParseInt(operand, &v) || int32_t(v) != int32_t(words[1])) return Fail(line, "int operand differs");
    }
    // What goes out is the listing's bytes, not a new encoding of its text, which has served only
    // as a cross-check.
    for (uint32_t x : words) Emit(x);
    return true;
  }

  const VMAssemblerNames* m_names;
  VMProgram& m_out;
  std::vector<uint32_t> m_words;
  int m_pass = 0;
};

}  // namespace

VMProgram VM_Assemble(const std::string& text, const VMAssemblerNames* names) {
  VMProgram p;
  Assembler a(names, p);
  // Keeps ok() false for a failed run even if no message was set.
  if (!a.Run(text) && p.error.empty()) p.error = "failed";
  return p;
}

CCode* VM_NewUnit(const uint8_t* bytes, size_t size, const char* name, int args, int locals,
                  uint32_t flags, int32_t index) {
  auto* code = new CCode(index, 0);
  // The extra byte keeps the request above zero for an empty program, where the source pointer may
  // also be null and the copy is skipped.
  auto* copy = static_cast<uint8_t*>(MM_ALLOC(size + 1, false));
  if (size) memcpy(copy, bytes, size);
  code->vmBuffer = new VMBuffer(copy, int32_t(size), false);
  code->name = name;
  code->argsCount = args;
  code->localsCount = uint32_t(locals);
  code->codeFlags = flags;
  return code;
}

CCode* VM_NewUnit(const std::vector<uint8_t>& bytes, const char* name, int args, int locals,
                  uint32_t flags, int32_t index) {
  return VM_NewUnit(bytes.data(), bytes.size(), name, args, locals, flags, index);
}

std::string VM_DisassembleText(const std::vector<uint8_t>& bytes) {
  TConsole sink;  // not enabled: it only keeps the text
  sink.StartCapture();
  int32_t length = int32_t(bytes.size());
  // Each call returns the offset of the next instruction, so the walk follows instruction sizes.
  // An empty block gives an empty text.
  for (int32_t o = 0; o < length;) o = VM_DisassembleInstruction("", bytes.data(), length, o, &sink);
  return sink.TakeCapture();
}
