#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/core/console.h"
#include "runtime/language/text_buffer.h"
#include "runtime/language/text_builtins.h"
#include "tests/language/lang_fixture.h"

class TextTest : public LangTest {};

namespace {

std::string Format(const char* format, std::vector<const char*> texts) {
  TextBuffer out;
  String_FormatPlaceholders(out, format, texts.data(), int(texts.size()));
  return std::string(out.Data(), out.Length());
}
}  // namespace

TEST_F(TextTest, TextFormsOfValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Text("string", {3}), "3");
  EXPECT_EQ(Text("string", {3.5}), "3.50");
  EXPECT_EQ(Text("string", {1.0 / 3}), "0.33");
  EXPECT_EQ(Text("string", {-0.0}), "0");
  EXPECT_EQ(Text("string", {nan}), "NaN");
  EXPECT_EQ(Text("string", {-std::numeric_limits<double>::infinity()}), "-inf");
  EXPECT_EQ(Text("string", {Val::Bool(true)}), "1");
  EXPECT_EQ(Text("string", {Val()}), "undefined");
  EXPECT_EQ(Text("string", {Val::Int64(-9000000000)}), "-9000000000");
  EXPECT_EQ(Text("string", {Val::Array({1, "a", Val::Array({2})})}), "[ 1,\"a\",[ 2 ] ]");
  EXPECT_EQ(Text("string", {"plain"}), "plain");
  EXPECT_EQ(Text("string", {}), "");
}

TEST_F(TextTest, RecursiveArrayEndsInTheWarning) {
  Val a = Val::Array({1, 2});
  a.SetElement(1, a);
  EXPECT_EQ(Text("string", {a}), "[ 1,\"Warning: recursive array found\" ]");
  // The same array twice side by side is no cycle.
  Val leaf = Val::Array({7});
  EXPECT_EQ(Text("string", {Val::Array({leaf, leaf})}), "[ [ 7 ],[ 7 ] ]");
}

TEST_F(TextTest, FormatPlaceholders) {
  EXPECT_EQ(Text("string", {"{1}-{0}-{1}-{2}", "a", "b"}), "b-a-b-{2}");
  EXPECT_EQ(Text("string", {"{0}"}), "{0}");
  EXPECT_EQ(Text("string", {"{0} is {1}", 5, 2.5}), "5 is 2.50");
  EXPECT_EQ(Text("string", {"x{0}", Val::Array({1})}), "x[ 1 ]");
  // A non-string first argument is not a format.
  EXPECT_EQ(Text("string", {5, "a"}), "5");
  EXPECT_EQ(Format("{0}{0}", {"{0}"}), "{0}{0}");  // inserted text is not scanned again
  EXPECT_EQ(Format("{00}{01}{ 0}{0", {"A", "B"}), "{00}{01}{ 0}{0");
  EXPECT_EQ(Format("\xC3\xA9{1}{{0}}", {"A", "B"}),
            "\xC3\xA9"
            "B{A}");
  EXPECT_EQ(Format("no args {0}", {}), "no args {0}");
  // Placeholders past 999 are whole too.
  std::vector<std::string> many;
  std::vector<const char*> texts;
  for (int i = 0; i < 1200; ++i) many.push_back("v" + std::to_string(i));
  for (const std::string& m : many) texts.push_back(m.c_str());
  EXPECT_EQ(Format("{1199}|{999}|{1200}", texts), "v1199|v999|{1200}");
}

TEST_F(TextTest, StringExt) {
  EXPECT_EQ(Text("string_ext", {"x{0}", Val::Array({5})}), "x5");
  EXPECT_EQ(Text("string_ext", {"{1}{0}", Val::Array({"a", Val::Array({})})}), "[  ]a");
  EXPECT_EQ(Text("string_ext", {"{0}", Val::Array({})}), "{0}");
  EXPECT_EQ(ErrorOf("string_ext", {5, Val::Array({})}), "string_ext :: argument 0 is not a string");
  EXPECT_EQ(ErrorOf("string_ext", {"x", 5}), "string_ext :: argument 1 is not an array");
}

TEST_F(TextTest, StringFormat) {
  EXPECT_EQ(Text("string_format", {3.14159, 3, 2}), "  3.14");
  EXPECT_EQ(Text("string_format", {3.14159, 3, 0}), "  3");
  EXPECT_EQ(Text("string_format", {"abc", 3, 2}), "abc");
  EXPECT_EQ(Text("string_format", {-2.5, 1, 1}), "-2.5");  // longer than the width: not cut
  EXPECT_EQ(Text("string_format", {2.5, 0, 0}), "2");      // ties to even, as printf rounds
  EXPECT_EQ(Text("string_format", {7, -4, -1}), "7");
  EXPECT_EQ(Text("string_format", {1e20, 0, 1}), "100000000000000000000.0");
  // Texts far beyond a fixed field come out whole.
  std::string wide = Text("string_format", {1.5, 400, 300});
  EXPECT_EQ(wide.size(), 701u);
  EXPECT_EQ(wide.substr(0, 399), std::string(399, ' '));
  EXPECT_EQ(wide.substr(399, 4), "1.50");
  EXPECT_EQ(wide.substr(402), std::string(299, '0'));
  std::string big = Text("string_format", {-1.7976931348623157e308, 0, 2});
  EXPECT_EQ(big.size(), 313u);
  EXPECT_EQ(big.substr(0, 5), "-1797");
  EXPECT_EQ(big.substr(big.size() - 3), ".00");
  EXPECT_EQ(ErrorOf("string_format", {1, 2147483647, 2147483647}),
            "string_format :: resulting string is too long");
}

TEST_F(TextTest, ShowDebugMessageWritesOneLineToTheOutputConsole) {
  const std::string longText(2500, 'a');
  struct Case {
    const char* name;
    std::vector<Val> args;
    std::string line;
  } const kCases[] = {
      {"show_debug_message", {"plain"}, "plain\n"},
      {"show_debug_message", {2.5}, "2.50\n"},
      {"show_debug_message", {"{1}/{0}", 1, "b"}, "b/1\n"},
      {"show_debug_message_ext", {"{0}-{1}", Val::Array({"x", 3})}, "x-3\n"},
      {"show_debug_message", {longText.c_str()}, longText + "\n"},  // written in pieces, one line
  };
  for (const Case& c : kCases) {
    OutputConsole().StartCapture();
    Call(c.name, c.args);
    EXPECT_EQ(OutputConsole().TakeCapture(), c.line) << c.name;
  }
  EXPECT_EQ(ErrorOf("show_debug_message_ext", {5, Val::Array({})}), "string_build_ext :: argument 0 is not a string");
  EXPECT_EQ(ErrorOf("show_debug_message_ext", {"x", 5}), "string_build_ext :: argument 1 is not an array");
}
