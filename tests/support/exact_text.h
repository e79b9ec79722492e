// Text in a heap block of exactly its size, so that a read past the terminator is caught by the
// address sanitizer.
#pragma once
#include <cstring>
#include <memory>

inline std::unique_ptr<char[]> ExactText(const char* bytes, size_t n) {
  std::unique_ptr<char[]> p(new char[n + 1]);
  memcpy(p.get(), bytes, n);
  p[n] = '\0';
  return p;
}
