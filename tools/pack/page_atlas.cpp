#include "tools/pack/page_atlas.h"

#include <algorithm>
#include <cstring>

namespace pack {

int PageAtlas::Place(const Image& im) {
  const int32_t w = im.width + 2, h = im.height + 2;  // with the border
  if (m_pages.empty() || m_x + w > m_pageSize) {
    m_x = 0;
    m_y += m_rowHeight;
    m_rowHeight = 0;
  }
  if (m_pages.empty() || m_y + h > m_pageSize) {
    m_pages.emplace_back(size_t(m_pageSize) * size_t(m_pageSize) * 4, 0);
    m_x = m_y = 0;
    m_rowHeight = 0;
  }
  std::vector<uint8_t>& page = m_pages.back();
  // Row by row from the border's top to its bottom (copies of the first and last rows), each the
  // row between copies of its first and last texels.
  if (im.width > 0 && im.height > 0)
    for (int32_t row = -1; row <= im.height; ++row) {
      const uint8_t* in = &im.rgba[size_t(std::clamp(row, 0, im.height - 1)) * size_t(im.width) * 4];
      uint8_t* out = &page[(size_t(m_y + 1 + row) * size_t(m_pageSize) + size_t(m_x)) * 4];
      memcpy(out, in, 4);
      memcpy(out + 4, in, size_t(im.width) * 4);
      memcpy(out + (size_t(im.width) + 1) * 4, in + (size_t(im.width) - 1) * 4, 4);
    }
  datafile::TexturePageEntrySpec e;
  e.sourceX = int16_t(m_x + 1), e.sourceY = int16_t(m_y + 1);
  e.sourceWidth = e.targetWidth = e.frameWidth = int16_t(im.width);
  e.sourceHeight = e.targetHeight = e.frameHeight = int16_t(im.height);
  e.page = uint16_t(m_firstPage + m_pages.size() - 1);
  m_x += w;
  m_rowHeight = std::max(m_rowHeight, h);
  return m_writer.AddTexturePageEntry(e);
}

void PageAtlas::Finish() {
  for (const std::vector<uint8_t>& page : m_pages)
    m_writer.AddTexture(datafile::PngPage(page, uint32_t(m_pageSize), uint32_t(m_pageSize)));
}

}  // namespace pack
