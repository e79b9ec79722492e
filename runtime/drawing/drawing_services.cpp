/*
 * Holds the one shared table of drawing services, made on first call.
 */
#include "runtime/drawing/drawing_services.h"

DrawingServices& Drawing_Services() {
  static DrawingServices s;
  return s;
}
