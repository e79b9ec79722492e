// The options of buffer_async_group_option. Apart from "temprloc" they configure save
// services of other platforms and are only stored. Main thread only.
#pragma once
#include <cstdint>
#include <string>

struct BufferAsyncOptions {
  std::string subtitle;
  std::string slotTitle;
  std::string ps4TitleId;
  std::string ps4Fingerprint;
  std::string ps5TitleId;
  std::string ps5Fingerprint;
  bool showDialog = false;
  int32_t savePadIndex = 0;
  int32_t saveSlotSize = 0;
  int32_t vitaOutOfSpaceMessage = 0;
  int32_t accountIndex = -1;  // back to -1 at the end of every group
  int32_t psCreateBackup = 0;
  bool ps5NoSpaceDialog = false;
  bool ps5RetrySaveWhenNoSpace = false;
};

// How the value of an option is read from the script.
enum class BufferOptionValue { Text, Boolean, Integer, Unknown };
BufferOptionValue BufferAsync_OptionValueKind(const char* option);

// Stores one option (`text` for text options, `number` for the others) and gives the
// builtin's result (1 or 0). "temprloc" admits its folder to the save allow-list only when it
// lies inside the temporary or the cache folder. An unknown option, or a refused "temprloc",
// prints "unknown option %s passed to F_BUFFER_Async_Group_Option\n" and gives 0.
int32_t BufferAsync_SetOption(const char* option, const char* text, int64_t number);

BufferAsyncOptions& BufferAsync_Options();
void BufferAsync_ResetOptions();
