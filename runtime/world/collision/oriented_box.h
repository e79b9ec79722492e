// OrientedBox: a rectangle turned with its instance, as four corners in the order top-left,
// top-right, bottom-right, bottom-left of the unturned shape. The overlap tests separate along
// the edge normals; touching counts as apart.
#pragma once

struct OrientedBox {
  float x[4], y[4];

  bool OverlapsBox(const OrientedBox& other) const;
  bool ContainsPoint(float px, float py) const;
  bool OverlapsSegment(float x1, float y1, float x2, float y2) const;
  // The ellipse of centre (cx, cy) and half-axes rx, ry. Only the box's two axes are tried, so a
  // shape near a corner may count as overlapping.
  bool OverlapsEllipse(float cx, float cy, float rx, float ry) const;
};
