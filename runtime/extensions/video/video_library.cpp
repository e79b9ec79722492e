#include "runtime/extensions/video/video_library.h"

#include <atomic>

#include "platform/system/system.h"
#include "runtime/core/metering/own_work.h"

namespace {

#define SW_STRINGIFY_NUMBER(n) #n
#define SW_STRINGIFY(n) SW_STRINGIFY_NUMBER(n)
// The file of each library: the major version of the headers built with.
constexpr const char* kAvutil = "libavutil.so." SW_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kSwresample = "libswresample.so." SW_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
constexpr const char* kSwscale = "libswscale.so." SW_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." SW_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = "libavformat.so." SW_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
#undef SW_STRINGIFY
#undef SW_STRINGIFY_NUMBER

struct Loaded {
  VideoLibrary functions;
  std::string error;
  bool ok = false;
};

Loaded LoadAll() {
  Loaded l;
  // Each library before the ones that use it.
  struct Library {
    const char* file;
    void* handle;
  };
  Library avutil{kAvutil, nullptr}, swresample{kSwresample, nullptr}, swscale{kSwscale, nullptr},
      avcodec{kAvcodec, nullptr}, avformat{kAvformat, nullptr};
  Library* const all[] = {&avutil, &swresample, &swscale, &avcodec, &avformat};
  const auto fail = [&] {
    for (Library* library : all)
      if (library->handle) plat::Library_Close(library->handle);
    l.functions = VideoLibrary{};
    return l;
  };
  for (Library* library : all) {
    library->handle = plat::Library_OpenSystem(library->file, &l.error);
    if (!library->handle) return fail();
  }
#define SW_VIDEO_FUNCTION_LOAD(library, name)                                                        \
  l.functions.name = reinterpret_cast<decltype(&::name)>(plat::Library_Symbol(library.handle, #name)); \
  if (!l.functions.name) {                                                                           \
    l.error = std::string(library.file) + " has no function " #name;                                \
    return fail();                                                                                   \
  }
  SW_VIDEO_FUNCTIONS(SW_VIDEO_FUNCTION_LOAD)
#undef SW_VIDEO_FUNCTION_LOAD
  l.ok = true;
  return l;
}

}  // namespace

const VideoLibrary* VideoLibrary_Load(std::string* error) {
  static std::atomic<const Loaded*> ready{nullptr};
  const Loaded* l = ready.load(std::memory_order_acquire);
  if (!l) {
    // Mapping and relocating a hundred and more libraries is the runtime's own work, not that of
    // the code whose video_open came first (a debugger's watch is not charged for it).
    RuntimeOwnWork own;
    static const Loaded loaded = LoadAll();
    ready.store(l = &loaded, std::memory_order_release);
  }
  if (l->ok) return &l->functions;
  if (error) *error = l->error;
  return nullptr;
}
