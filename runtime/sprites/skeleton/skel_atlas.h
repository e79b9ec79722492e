// The skeletal-animation kit's atlas: texture pages and the named regions of them that
// attachments show.
//
// The atlas text, one item a line (spaces around words and after ':' are ignored):
//
//   hero.png                 a page: its image file name, on the first line or after a blank line
//   size: 256, 128           the page's size in pixels (required, 1 to 16384 each)
//   filter: Linear, Linear   other page lines ("format", "filter", "repeat") are skipped
//   arm                      a region of the page: its name on a line of its own
//     rotate: false          stored turned 90 degrees clockwise on the page when true
//     xy: 0, 0               its place on the page
//     size: 20, 50           its size (before any turn)
//     orig: 24, 54           the artwork's size before trimming (defaults to size)
//     offset: 2, 2           the trimmed part's place in it, from the bottom-left (defaults to 0)
//     index: -1              ignored
//
// Lines after a page line that hold ':' belong to the page until the first line without one.
// A region must lie inside its page. A bad line, an unknown region key, a region before any
// page or one outside its page fails the whole text with a message naming the line.
//
// Each page goes to the host once, before its regions are read (AtlasHooks): the host gives the
// page its texture (`rendererObject`) and may correct its size, which the regions' texture
// coordinates then use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"

namespace skel {

struct AtlasPage {
  std::string name;
  int32_t width = 0, height = 0;
  void* rendererObject = nullptr;  // the host's
};

class Atlas;
struct AtlasRegion {
  std::string name;
  const Atlas* atlas = nullptr;                 // the atlas it belongs to
  int32_t page = 0;                             // index into the atlas's pages
  int32_t x = 0, y = 0, width = 0, height = 0;  // width and height before any turn
  int32_t originalWidth = 0, originalHeight = 0, offsetX = 0, offsetY = 0;
  bool rotate = false;
  float u = 0, v = 0, u2 = 1, v2 = 1;  // the footprint on the page, top-left to bottom-right
};

// The host's hooks, called while an atlas is made (create, once per page, with the path of the
// page image: the atlas's folder, a '/' when the folder does not end in one, and the page's name)
// and freed (dispose, once per page). Null hooks do nothing.
struct AtlasHooks {
  void (*createPage)(Atlas* atlas, int32_t page, const char* path) = nullptr;
  void (*disposePage)(Atlas* atlas, int32_t page) = nullptr;
};
AtlasHooks& Atlas_Hooks();

class Atlas {
 public:
  SW_ENGINE_ALLOC
  // Reads `length` bytes of atlas text; `rendererObject` is the caller's (the hooks see it).
  // On failure the atlas is empty and Error() says why.
  Atlas(const char* text, int32_t length, const char* directory, void* rendererObject);
  // An atlas of one page and one region made by the caller (no hooks are called for it).
  Atlas(AtlasPage page, AtlasRegion region);
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  const AtlasRegion* FindRegion(const std::string& name) const;
  // The host's object on the region's page (null when none).
  void* PageObject(const AtlasRegion& region) const {
    return region.page >= 0 && size_t(region.page) < pages.size() ? pages[size_t(region.page)].rendererObject : nullptr;
  }

  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
  void* rendererObject = nullptr;

 private:
  bool hooked_ = false;  // pages were given to the hooks
  std::string error_;
  bool Parse(const char* text, int32_t length, const char* directory);
};

}  // namespace skel
