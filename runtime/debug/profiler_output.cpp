#include "runtime/debug/profiler_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/profiler.h"
#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/files/save_area.h"

namespace {

std::string g_gamePath;
std::vector<const char*> g_codeNames;  // by code index, built at the first dump

struct DumpEntry {
  uint32_t key;
  uint64_t calls;
  uint64_t time;
};

// One line: at most 1,022 characters of formatted text, then a line feed.
void PrintLine(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void PrintLine(std::string& out, const char* fmt, ...) {
  char line[1023];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  out += line;
  out += '\n';
}

std::string EntryName(uint32_t key) {
  const uint32_t kind = Profiler_KeyKind(key), index = Profiler_KeyIndex(key);
  if (kind == kProfilePhase) {
    if (const char* phase = Profiler_PhaseName(index)) {
      char text[260];
      snprintf(text, sizeof text, "[%.255s]", phase);
      return text;
    }
  } else if (kind == kProfileCode) {
    if (index < g_codeNames.size() && g_codeNames[index]) return g_codeNames[index];
  } else if (kind == kProfileBuiltin) {
    if (int64_t(index) < BuiltinFunction_Count()) {
      const char* name = BuiltinFunction_Entry(int(index))->name;
      if (name) return name;
    }
  }
  return "<?>";
}

void BuildCodeNames() {
  if (!g_codeNames.empty()) return;
  // Every unit of the global list (event, script and room code alike), by its code index.
  int32_t n = 0;
  for (CCode* c = Code_ListFirst(); c; c = c->next) n = std::max(n, c->index + 1);
  g_codeNames.assign(size_t(n), nullptr);
  for (CCode* c = Code_ListFirst(); c; c = c->next)
    if (c->index >= 0) g_codeNames[size_t(c->index)] = c->name;
}

}  // namespace

void Profiler_Start(const char* dumpName, int32_t intervalSeconds, const char* gamePath) {
  g_gamePath = gamePath ? gamePath : "";
  g_codeNames.clear();
  if (Debug_SupportDisabled()) {
    g_Profiler.Free();  // nothing of an earlier game's profile outlives a game that disables it
    return;
  }
  if (!dumpName || !*dumpName) {
    g_Profiler.Init(nullptr, 0, Debug_NewerBehaviour());
    return;
  }
  char full[1024];
  LoadSave_ResolveSavePath(full, sizeof full, dumpName);
  if (!full[0]) DebugConsole().Output("Profile dump file %s is outside the save area\n", dumpName);
  // A refused name keeps profiling on; every dump then reports that the file did not open.
  g_Profiler.Init(full, intervalSeconds, Debug_NewerBehaviour());
}

void Profiler_Stop() {
  g_Profiler.Free();
  g_codeNames.clear();
}

void Profiler_FrameBegin() { g_Profiler.FrameBegin(); }

void Profiler_FrameEnd() {
  if (g_Profiler.FrameEnd()) Profiler_Dump();
}

void Profiler_Dump() {
  const CProfiler& p = g_Profiler;
  const char* path = p.dumpPath.empty() ? "" : p.dumpPath.data();
  DebugConsole().Output("Dumping profile data to %s\n", path);
  if (!*path) {
    DebugConsole().Output("...FAILED to open file\n");
    return;
  }
  BuildCodeNames();
  std::vector<DumpEntry> entries;
  for (size_t i = 1; i < p.nodes.size(); ++i) {
    const ProfilerNode& n = p.nodes[i];
    auto same = std::find_if(entries.begin(), entries.end(), [&](const DumpEntry& e) { return e.key == n.key; });
    if (same == entries.end())
      entries.push_back(DumpEntry{n.key, n.calls, n.time});
    else {
      same->calls += n.calls;
      same->time += n.time;
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const DumpEntry& a, const DumpEntry& b) { return a.time > b.time; });

  std::string text;
  PrintLine(text, "%s (%s)\n", g_gamePath.c_str(), "Win32");
  const float frames = float(p.frameCount);
  PrintLine(text, "%-30s %d", "Frame Count:", p.frameCount);
  PrintLine(text, "%-30s %d", "Frame total ms:", int(float(double(p.totalFrameTime) / 1000.0)));
  PrintLine(text, "%-30s %.2f", "Average frame time(ms):", double(float(double(p.totalFrameTime) / 1000.0) / frames));
  PrintLine(text, "%-30s %.2f", "Average step time(ms):", double(float(double(p.totalStepTime) / 1000.0) / frames));
  PrintLine(text, "%s", "");
  PrintLine(text, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  const double milli = double(0.001f);
  for (const DumpEntry& e : entries) {
    const std::string name = EntryName(e.key);
    PrintLine(text, "%-50s %-12.3f %-12.3f %.3f", name.c_str(), double(float(double(e.time) / frames * milli)),
              double(float(double(e.time) / double(e.calls) * milli)), double(float(double(e.calls) / frames)));
  }
  if (!LoadSave_WriteWholeFile(path, text.data(), text.size())) DebugConsole().Output("...FAILED to open file\n");
}

void Profiler_DumpAtExit() {
  if (g_Profiler.initialised && g_Profiler.dumpToFile && !g_Profiler.dumpPath.empty()) Profiler_Dump();
}

ProfilerBlockTaken Profiler_WriteDebuggerData(DebugWriter& out) {
  const CProfiler& p = g_Profiler;
  if (p.frameInProgress || p.frameCount == 0) {
    out.S32(0);
    return {};
  }
  out.S32(p.frameCount);
  out.F32(float(double(p.totalFrameTime) / 1000.0));
  out.F32(float(double(p.totalStepTime) / 1000.0));
  out.F32(float(double(p.totalFrameGap) / 1000.0));
  out.S32(int32_t(p.nodes.size()));
  if (p.nodes.size() >= 2)
    for (const ProfilerNode& n : p.nodes) {
      out.U32(Profiler_NodeId(n.key));
      out.U32(uint32_t(n.calls));
      out.U32(uint32_t(n.time));
      out.S32(n.firstChild);
      out.S32(n.nextSibling);
    }
  if (p.recordStream) {
    out.U32(1);
    out.Raw(p.stream.data(), p.stream.size() * 4);
  } else {
    out.U32(0);
  }
  return ProfilerBlockTaken{true, p.recordStream ? p.stream.size() : 0};
}

void Profiler_DebuggerBlockKept(const ProfilerBlockTaken& taken) {
  if (!taken.frames) return;
  CProfiler& p = g_Profiler;
  p.stream.erase(p.stream.begin(), p.stream.begin() + ptrdiff_t(std::min(taken.streamWords, p.stream.size())));
  p.ResetAfterReport();
}
