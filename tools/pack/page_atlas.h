// The texture pages of a packed game: images placed row by row (a shelf per row) on square RGBA
// pages, each image with a border one texel wide of its own, every border texel a copy of the
// image's nearest edge texel (so two texels lie between neighbours). A draw that samples past a
// frame's edge then reads the frame's own colour: a rasteriser's snapping gives a pixel on a seam
// between copies laid edge to edge (walls, floors) a coordinate just outside its frame, and
// filtering weighs the texel beside the frame in at every edge; a clear texel or a neighbour's
// there would show as a line at each seam.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/datafile/writer.h"
#include "tools/pack/art.h"

namespace pack {

class PageAtlas {
 public:
  explicit PageAtlas(datafile::DataFileWriter& w, int32_t pageSize = 2048) : m_writer(w), m_pageSize(pageSize) {}
  // Places the image (at most the page's size less two each way) on the current page, or on a new
  // one when it does not fit; the TPAG entry index of its frame.
  int Place(const Image& im);
  // Adds the pages to the writer (PNG); the TXTR indices start at `firstPage`.
  void Finish();
  void SetFirstPage(int first) { m_firstPage = first; }
  int PageCount() const { return int(m_pages.size()); }

 private:
  datafile::DataFileWriter& m_writer;
  int32_t m_pageSize;
  std::vector<std::vector<uint8_t>> m_pages;
  int32_t m_x = 0, m_y = 0, m_rowHeight = 0;
  int m_firstPage = 0;
};

}  // namespace pack
