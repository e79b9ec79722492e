// The kit's atlas text reader (the format is in skel_atlas.h).
#include "runtime/sprites/skeleton/skel_atlas.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skel {

namespace {

constexpr int32_t kMaxPageSide = 16384;
constexpr int32_t kMaxAtlasText = 16 << 20;

// Carriage returns count as blanks, so text with CRLF line ends reads like text with plain
// newlines. A range of nothing but blanks gives an empty string, which Parse takes as a blank
// line.
std::string Trim(const char* b, const char* e) {
  while (b < e && (*b == ' ' || *b == '\t' || *b == '\r')) ++b;
  while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r')) --e;
  return std::string(b, e);
}

// "a, b" as two whole numbers within [lo, hi].
bool TwoInts(const std::string& value, int32_t lo, int32_t hi, int32_t* a, int32_t* b) {
  const char* s = value.c_str();
  char* end = nullptr;
  long x = strtol(s, &end, 10);
  if (end == s) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != ',') return false;
  s = end + 1;
  long y = strtol(s, &end, 10);
  if (end == s) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // strtol clamps a number too big for long to its limits, so such input also fails this range
  // test before the narrowing to int32_t.
  if (*end != 0 || x < lo || x > hi || y < lo || y > hi) return false;
  *a = int32_t(x);
  *b = int32_t(y);
  return true;
}

}  // namespace

// One set of hooks is shared by every atlas; the reference lets the host fill it in.
AtlasHooks& Atlas_Hooks() {
  static AtlasHooks hooks;
  return hooks;
}

Atlas::Atlas(const char* text, int32_t length, const char* directory, void* renderer) : rendererObject(renderer) {
  if (!Parse(text, length, directory ? directory : "")) {
    // Pages already handed to the host are given back before the atlas empties.
    if (hooked_ && Atlas_Hooks().disposePage)
      for (size_t i = 0; i < pages.size(); ++i) Atlas_Hooks().disposePage(this, int32_t(i));
    // Cleared so that the destructor does not dispose of these pages a second time.
    hooked_ = false;
    pages.clear();
    regions.clear();
  }
}

Atlas::Atlas(AtlasPage page, AtlasRegion region) {
  pages.push_back(std::move(page));
  region.page = 0;
  // The region points back at this object, which therefore has to stay at its address.
  region.atlas = this;
  regions.push_back(std::move(region));
}

Atlas::~Atlas() {
  if (hooked_ && Atlas_Hooks().disposePage)
    for (size_t i = 0; i < pages.size(); ++i) Atlas_Hooks().disposePage(this, int32_t(i));
}

// A linear, case-sensitive search; with duplicate names the first in the text wins. The pointer
// goes into `regions` and lasts only until that vector changes.
const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
  for (const AtlasRegion& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

bool Atlas::Parse(const char* text, int32_t length, const char* directory) {
  if (!text || length < 0 || length > kMaxAtlasText) {
    error_ = "the atlas text is missing or too long";
    return false;
  }
  const char* p = text;
  const char* end = text + length;
  int32_t line = 0;
  bool pageHeader = false;  // lines with ':' belong to the page just named
  bool sawSize = false;
  AtlasRegion* region = nullptr;
  char buffer[96];
  // Always returns false, so callers can return its result directly. Setting error_ is what turns
  // Ok() false. A fault found while closing a page or region carries the number of the line that
  // ended it.
  auto fail = [&](const char* what) {
    snprintf(buffer, sizeof buffer, "atlas line %d: %s", line, what);
    error_ = buffer;
    return false;
  };
  // Finishes the page header: the page goes to the host, which may set its size.
  auto closePage = [&]() {
    if (!pageHeader) return true;
    pageHeader = false;
    if (!sawSize) return fail("the page has no size");
    AtlasPage& page = pages.back();
    std::string path = directory;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += page.name;
    hooked_ = true;
    if (Atlas_Hooks().createPage) Atlas_Hooks().createPage(this, int32_t(pages.size()) - 1, path.c_str());
    // Tested after the hook because the hook may have changed the size; closeRegion later divides
    // by it.
    if (page.width <= 0 || page.height <= 0 || page.width > kMaxPageSide || page.height > kMaxPageSide)
      return fail("the page's size is out of range");
    return true;
  };
  // Places the region on its page once all its lines are read.
  auto closeRegion = [&]() {
    if (!region) return true;
    const AtlasPage& page = pages[size_t(region->page)];
    // A turned region covers its height across and its width down. With size 20, 50 at 0, 0 on a
    // 256 x 128 page, rotate gives fw = 50 and fh = 20, so u2 = 50/256 and v2 = 20/128.
    const int32_t fw = region->rotate ? region->height : region->width;
    const int32_t fh = region->rotate ? region->width : region->height;
    if (region->x + fw > page.width || region->y + fh > page.height) return fail("the region lies outside its page");
    // Only when both are 0 does the trimmed size stand in; "orig: 0, 54" is kept as written.
    if (region->originalWidth == 0 && region->originalHeight == 0) {
      region->originalWidth = region->width;
      region->originalHeight = region->height;
    }
    region->u = float(region->x) / float(page.width);
    region->v = float(region->y) / float(page.height);
    region->u2 = float(region->x + fw) / float(page.width);
    region->v2 = float(region->y + fh) / float(page.height);
    region = nullptr;
    return true;
  };

  bool startOfPage = true;
  while (p < end) {
    const char* e = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    if (!e) e = end;
    ++line;
    const std::string s = Trim(p, e);
    p = e < end ? e + 1 : end;
    if (s.empty()) {
      // Repeated blank lines do no harm, as nothing is left open after the first.
      if (!closeRegion() || !closePage()) return false;
      startOfPage = true;
      continue;
    }
    const size_t colon = s.find(':');
    if (startOfPage) {
      if (colon != std::string::npos) return fail("a page name was expected");
      if (!closeRegion()) return false;
      pages.push_back(AtlasPage{s, 0, 0, nullptr});
      pageHeader = true;
      sawSize = false;
      startOfPage = false;
      continue;
    }
    if (colon == std::string::npos) {
      // A region's name.
      if (!closeRegion() || !closePage()) return false;
      if (pages.empty()) return fail("a region comes before any page");
      regions.push_back(AtlasRegion{});
      region = &regions.back();
      region->name = s;
      region->atlas = this;
      region->page = int32_t(pages.size()) - 1;
      continue;
    }
    const std::string key = Trim(s.data(), s.data() + colon);
    const std::string value = Trim(s.data() + colon + 1, s.data() + s.size());
    if (pageHeader) {
      if (key == "size") {
        AtlasPage& page = pages.back();
        if (!TwoInts(value, 1, kMaxPageSide, &page.width, &page.height)) return fail("a bad page size");
        sawSize = true;
      } else if (key != "format" && key != "filter" && key != "repeat" && key != "pma") {
        return fail("an unknown page key");
      }
      continue;
    }
    if (!region) return fail("a key outside any region");
    bool ok = true;
    if (key == "rotate") {
      if (value == "true" || value == "90") region->rotate = true;
      else if (value == "false") region->rotate = false;
      else ok = false;
    } else if (key == "xy") {
      ok = TwoInts(value, 0, kMaxPageSide, &region->x, &region->y);
    } else if (key == "size") {
      ok = TwoInts(value, 0, kMaxPageSide, &region->width, &region->height);
    } else if (key == "orig") {
      ok = TwoInts(value, 0, kMaxPageSide, &region->originalWidth, &region->originalHeight);
    } else if (key == "offset") {
      ok = TwoInts(value, -kMaxPageSide, kMaxPageSide, &region->offsetX, &region->offsetY);
    } else if (key != "index") {
      return fail("an unknown region key");
    }
    if (!ok) return fail("a bad region value");
  }
  // The text may end without a blank line, so whatever is still open is closed here. A page with
  // no regions is accepted, and so is an empty text, which gives no pages.
  return closeRegion() && closePage();
}

}  // namespace skel
