// The audio area's layout: no include circles between its pieces. A piece is a header with its
// source file; piece A uses piece B when a file of A includes B's header. The layers (mixer <
// core < interface) are kept by the build, which compiles each layer against only the layers
// below it; this test keeps the pieces within a layer in an order too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using PieceGraph = std::map<std::string, std::set<std::string>>;

// The pieces under runtime/<area> and the pieces each uses, named by their path from the source
// root without the extension.
PieceGraph AreaPieces(const fs::path& sourceRoot, const std::string& area) {
  const std::string prefix = "#include \"runtime/" + area + "/";
  PieceGraph uses;
  for (const auto& entry : fs::recursive_directory_iterator(sourceRoot / "runtime" / area)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".h" && path.extension() != ".cpp") continue;
    const std::string piece = fs::relative(path, sourceRoot).replace_extension().generic_string();
    uses[piece];
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(prefix, 0) != 0) continue;
      const size_t end = line.find(".h\"", prefix.size());
      if (end == std::string::npos) continue;
      const std::string used = line.substr(10, end - 10);  // after `#include "`
      if (used != piece) uses[piece].insert(used);
    }
  }
  return uses;
}

// Every circle met by a depth-first walk, as "a -> b -> ... -> a" (one per back edge).
std::vector<std::string> Circles(const PieceGraph& uses) {
  enum class Mark { None, Open, Done };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path, circles;
  auto visit = [&](auto&& self, const std::string& piece) -> void {
    marks[piece] = Mark::Open;
    path.push_back(piece);
    auto it = uses.find(piece);
    if (it != uses.end()) {
      for (const std::string& next : it->second) {
        if (marks[next] == Mark::Open) {
          std::string text;
          for (auto p = std::find(path.begin(), path.end(), next); p != path.end(); ++p)
            text += *p + " -> ";
          circles.push_back(text + next);
        } else if (marks[next] == Mark::None) {
          self(self, next);
        }
      }
    }
    path.pop_back();
    marks[piece] = Mark::Done;
  };
  for (const auto& [piece, unused] : uses)
    if (marks[piece] == Mark::None) visit(visit, piece);
  return circles;
}

TEST(AudioLayoutTest, CirclesAreFoundAndReported) {
  const PieceGraph uses = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
  EXPECT_EQ(Circles(uses), std::vector<std::string>{"a -> b -> c -> a"});
  EXPECT_TRUE(Circles({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}).empty());
}

TEST(AudioLayoutTest, NoIncludeCircles) {
  const PieceGraph uses = AreaPieces(SW_SOURCE_DIR, "audio");
  ASSERT_GT(uses.size(), 40u);  // the area was found and read
  ASSERT_TRUE(uses.count("runtime/audio/core/voices"));
  ASSERT_TRUE(uses.at("runtime/audio/core/voices").count("runtime/audio/core/audio_voice"));
  std::string report;
  for (const std::string& circle : Circles(uses)) report += "\n  " + circle;
  EXPECT_TRUE(report.empty()) << "include circles in runtime/audio:" << report;
}

}  // namespace
