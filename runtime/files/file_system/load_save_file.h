// LoadSaveFile: a file held whole in a buffer. Opening for reading loads the whole file; every
// read and write works on the buffer; a file opened for writing reaches the disk only when it
// is closed, in one piece, through the save area's atomic write. Used by the text and binary
// file builtins, image loading and extensions. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/core/memory/memory.h"

class IBuffer;

class LoadSaveFile {
 public:
  SW_ENGINE_ALLOC
  ~LoadSaveFile();

  // Writes the buffer's used part to the name when opened for writing, then deletes the file
  // record. False when that write failed (the old file on disk is then untouched).
  bool Close();

  // The byte at the position, advancing; 0xFF at the end (the position still moves on).
  int32_t ReadByte();
  int32_t ReadBytes(void* destination, int32_t count, int32_t elementSize);
  int32_t WriteBytes(const void* source, int32_t count, int32_t elementSize);
  // Writes the text with every LF not preceded by CR written as CR LF; the bytes written.
  int32_t WriteText(const char* text);
  // Skips white space, then parses a number as strtod does from the bytes at the position (and
  // no further than the end), moving past it. The characters of the number, 0 when none
  // follows (only the white space is then consumed).
  int32_t ReadReal(double* out);
  // The bytes up to the next CR or LF (left unread), CR, LF and 0xFF bytes not kept.
  std::string ReadToLineEnd();
  // The bytes up to and including the next LF (a CR before it included), or to the end.
  std::string ReadLine();
  // base 0 from the start, 1 from the position, 2 from the end; the new position.
  int32_t Seek(int32_t offset, int32_t base);
  int32_t Position() const;
  int32_t Size() const;
  bool AtEnd() const;
  bool AtLineEnd() const;

  IBuffer* buffer = nullptr;  // grow type, alignment 1
  bool textMode = false;
  char* name = nullptr;       // the path written at close; set only when opened for writing
  int32_t writeFlag = 0;      // 1: written at close
};

// Opens a full path with fopen-style mode letters (looked for anywhere in the text):
//  'r' or 'a' read the whole file (bundle area, else save area); with 't' a leading UTF-8 byte
//  order mark (EF BB BF) is stepped over;
//  'w', 'a' or '+' write it at close ('w' alone starts empty, 'a' continues after the end).
// Null when nothing could be opened: a read of a missing file, or a file too large for
// 32-bit sizes.
LoadSaveFile* LoadSaveFile_Open(const char* path, const char* mode);
// A file over a copy of the bytes, never written.
LoadSaveFile* LoadSaveFile_OverBytes(const void* bytes, int32_t length);
