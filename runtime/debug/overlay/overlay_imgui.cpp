// The overlay's ImGui back end and windows. Everything ImGui-specific of the overlay is here; the
// values the windows show and write come from the models beside it (overlay_frame, debug_log,
// debug_controls, fps_history, audio_plot), so this file only lays them out.
//
// One piece because the back end, the menu bar and the four windows share the ImGui context and
// the small drawing helpers (plots, clipboard), and none of it is used anywhere else.
#include "runtime/debug/overlay/overlay_backend.h"

#include "runtime/debug/overlay/overlay_frame.h"

#if SW_HAVE_IMGUI

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fs/fs.h"
#include "runtime/code/builtins.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/timing.h"
#include "runtime/debug/debug_views.h"
#include "runtime/debug/overlay/audio_plot.h"
#include "runtime/debug/overlay/debug_controls.h"
#include "runtime/debug/overlay/debug_log.h"
#include "runtime/debug/overlay/fps_history.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/input/io_state.h"

namespace {

// State of the back end that outlives a frame. fontTexture is null until the first ImGui frame and
// again after it is forgotten; iniPath is empty when there is no save directory, and then the
// layout is neither read nor written.
struct BackendState {
  bool started = false;
  GPUTexture* fontTexture = nullptr;
  int64_t lastFrameTime = 0;
  std::string iniPath;
  std::string clipboard;  // what ImGui's clipboard getter hands out
};
BackendState g_backend;

int32_t WindowWidth() { return g_Display.backBufferWidth; }
int32_t WindowHeight() { return g_Display.backBufferHeight; }

// ---- clipboard through the window's builtins ----
bool CallBuiltin(const char* name, RValue& result, int argc, RValue* args) {
  int id = -1;
  if (!BuiltinFunction_Find(name, &id) || id < 0 || id >= BuiltinFunction_Count()) return false;
  // ImGui itself calls the clipboard functions that end up here, so an exception is turned into a
  // failed call instead of unwinding through the library.
  try {
    BuiltinFunction_Entry(id)->routine(result, nullptr, nullptr, argc, args);
  } catch (...) {
    return false;
  }
  return true;
}
void ClipboardSet(const char* text) {
  RValue arg, result;
  arg.ConstructUnset();
  arg.flags = 0;
  RValue::InitString(arg, text);
  result.ConstructUndefined();
  CallBuiltin("clipboard_set_text", result, 1, &arg);
  // Both values are released whether or not the builtin was found or succeeded.
  RValue::FreeIfOwning(arg);
  RValue::FreeIfOwning(result);
}
std::string ClipboardGet() {
  RValue result;
  result.ConstructUndefined();
  std::string text;
  // Asks whether there is text before fetching it. The result is released and reset between the
  // two calls since it is reused, and a failed call or a result that is not a string leaves the
  // text empty.
  if (CallBuiltin("clipboard_has_text", result, 0, nullptr) && RValue_ToBool(&result)) {
    RValue::FreeIfOwning(result);
    result.ConstructUndefined();
    if (CallBuiltin("clipboard_get_text", result, 0, nullptr) && result.Kind() == VALUE_STRING)
      text = RValue::GetString(result);
  }
  RValue::FreeIfOwning(result);
  return text;
}
const char* ImGuiGetClipboard(void*) {
  // ImGui receives a bare pointer, so the text is kept in g_backend, where it lives until the next
  // request.
  g_backend.clipboard = ClipboardGet();
  return g_backend.clipboard.c_str();
}
void ImGuiSetClipboard(void*, const char* text) { ClipboardSet(text); }

ImVec4 ColourVector(uint32_t abgr) {
  // Red is in the lowest byte: 0xff00ffff becomes (1, 1, 0, 1), opaque yellow.
  return ImVec4(float(abgr & 0xff) / 255.0f, float((abgr >> 8) & 0xff) / 255.0f, float((abgr >> 16) & 0xff) / 255.0f,
                float(abgr >> 24) / 255.0f);
}

// ---- a small line plot: the overlay's own widget for the frame-time and mixer plots ----
struct PlotLine {
  // One curve for DrawPlot, which pulls its points through the two callbacks. name and user are
  // borrowed and must outlive the DrawPlot call.
  const char* name;
  uint32_t colour;
  int count;
  float (*x)(const void* user, int i);
  float (*y)(const void* user, int i);
  const void* user;
};
// Maps the given value ranges onto a box as wide as the remaining content region and clips the
// curves to it. Points outside the range can therefore be passed in without filtering.
void DrawPlot(const char* id, float height, float xMin, float xMax, float yMin, float yMax, const PlotLine* lines,
              int lineCount) {
  ImGui::PushID(id);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float w = ImGui::GetContentRegionAvail().x;
  // Reserves the plot's area in the window's layout, since draw list calls do not move the cursor.
  // ImGui requires a non-zero size, hence the minimum width of 1.
  ImGui::InvisibleButton("##plot", ImVec2(w > 1 ? w : 1, height));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 q(p.x + w, p.y + height);
  dl->AddRectFilled(p, q, ImGui::GetColorU32(ImVec4(0.2f, 0.2f, 0.2f, DebugOverlayAlpha)));
  dl->PushClipRect(p, q, true);
  // Pixels per unit: 200 pixels for a range of 10 give 20, so a value 2.5 above xMin lands 50
  // pixels in. An empty range gives 0 instead of a division by zero.
  const float xs = xMax > xMin ? w / (xMax - xMin) : 0, ys = yMax > yMin ? height / (yMax - yMin) : 0;
  float legendX = q.x;
  // Runs backwards for two reasons: the first line is drawn last and ends up on top, and the
  // legend, which grows leftwards from the right edge, reads in the order of the array.
  for (int l = lineCount - 1; l >= 0; --l) {
    const PlotLine& line = lines[l];
    for (int i = 1; i < line.count; ++i) {
      // y is subtracted from the bottom edge because screen coordinates grow downwards. A line
      // with fewer than two points draws no segment but keeps its legend entry.
      const ImVec2 a(p.x + (line.x(line.user, i - 1) - xMin) * xs, q.y - (line.y(line.user, i - 1) - yMin) * ys);
      const ImVec2 b(p.x + (line.x(line.user, i) - xMin) * xs, q.y - (line.y(line.user, i) - yMin) * ys);
      dl->AddLine(a, b, line.colour, 1.0f);
    }
    legendX -= ImGui::CalcTextSize(line.name).x + 8;
    dl->AddText(ImVec2(legendX, p.y + 2), line.colour, line.name);
  }
  dl->PopClipRect();
  ImGui::PopID();
}

// ---- the windows ----
struct BdImGuiWindow : BdDebugWindowBase {
  using BdDebugWindowBase::BdDebugWindowBase;
  // The collapsed state is imposed each frame from DebugOverlayMinimised, so a script's change
  // takes effect at once. A click on the title bar lasts because RecordCollapsed writes the new
  // state back after Begin.
  void PreBegin() override {
    ImGui::SetNextWindowCollapsed((flagBit & DebugOverlayMinimised & ~OVERLAY_SHOWN) != 0, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(DebugOverlayAlpha);
  }
  // Must run between Begin and End, as ImGui answers for the current window.
  void RecordCollapsed() { RecordMinimised(ImGui::IsWindowCollapsed()); }
};

// Shows the frame's phases as a time line in the title bar and their history as a plot. The
// history grows in Draw, so it gathers points only while the window is visible.
struct BdFPSWindow : BdImGuiWindow {
  FpsHistory fps;
  float historySeconds = 10;
  bool stacked = false;
  // The first five Draw calls return before adding a point or opening the window, which keeps
  // those frames out of the plot.
  int skipFrames = 5;
  std::vector<uint32_t> colours;  // the first phase set's colours, kept for later sets

  BdFPSWindow() : BdImGuiWindow("FPS", OVERLAY_FPS) {}

  static float PointX(const void* u, int i) { return static_cast<const ScrollingBuffer*>(u)->Oldest(i).x; }
  static float PointY(const void* u, int i) { return static_cast<const ScrollingBuffer*>(u)->Oldest(i).y; }

  void Draw() override {
    if (skipFrames > 0) {
      --skipFrames;
      return;
    }
    const FramePhases& ph = DebugOverlay_Phases();
    const int n = ph.count;
    if (colours.empty() && n > 0) {
      colours.assign(size_t(n), 0xffffffffu);
      // The first and last entries stay white: with five phases, entries 1 to 3 take their phase's
      // colour. Phase sets that come later reuse these colours by index.
      for (int k = 1; k < n - 1; ++k) colours[size_t(k)] = ph.phase[k].colour;
    }
    fps.AddFrame(ph, ImGui::GetIO().DeltaTime);
    // ImGui lays out in window pixels divided by the overlay scale, so the width is divided too:
    // 1920 pixels at scale 2 give 768 units.
    ImGui::SetNextWindowSize(ImVec2(0.8f * float(WindowWidth()) / DebugOverlayScale, -1), ImGuiCond_FirstUseEver);
    char title[256] = {};
    // ImGui takes a window's identity from what follows "###", so the changing numbers in the
    // title do not make a new window each frame.
    snprintf(title, sizeof title, "FPS - vbatches=%d, %dfps###%s", int(DebugOverlay_FrameBatches()), int(DebugOverlay_FpsReal()),
             name.c_str());
    const bool open = ImGui::Begin(title, &visible, 0);
    DrawTimeline(title, ph);
    if (open) {
      ImGui::BeginGroup();
      ImGui::Checkbox("Stacked", &stacked);
      ImGui::SameLine();
      ImGui::Text("       ");
      ImGui::SameLine();
      ImGui::SliderFloat("History", &historySeconds, 1, 30, "%.1f s", 0);
      ImGui::EndGroup();
      std::vector<PlotLine> lines;
      if (stacked)
        for (int k = 1; k < fps.historyCount; ++k)
          lines.push_back({ph.phase[k].name, colours.size() > size_t(k) ? colours[size_t(k)] : 0xffffffffu,
                           int(fps.history[size_t(k)].data.size()), PointX, PointY, &fps.history[size_t(k)]});
      // Added last, which makes DrawPlot draw it first, beneath the phase curves.
      if (fps.historyCount > 0)
        lines.push_back({"FrameTime", 0xffffffffu, int(fps.history[0].data.size()), PointX, PointY, &fps.history[0]});
      // The x range ends at the newest point and covers historySeconds. Older points still in the
      // ring fall left of the box and are clipped.
      DrawPlot("##Scrolling", 200, fps.time - historySeconds, fps.time, 0, float(fps.yMax), lines.data(),
               int(lines.size()));
    }
    RecordCollapsed();
    ImGui::End();
  }

  // The phases as coloured bars on a 1/15 s line in the title bar, open or collapsed.
  static void DrawTimeline(const char* title, const FramePhases& ph) {
    const ImVec2 s = ImGui::CalcTextSize(title), p = ImGui::GetWindowPos(), z = ImGui::GetWindowSize();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The last argument replaces the current clip rectangle instead of intersecting with it,
    // because the title bar lies outside the content area.
    ImGui::PushClipRect(p, ImVec2(p.x + z.x, p.y + z.y), false);
    // Start of the bars, rounded to steps of 50 pixels past the title: a title 130 wide gives 150.
    // Small changes in the title's width therefore do not make the bars jitter.
    const int t = (int(s.x) + 50) / 50 * 50;
    const float left = float(int(p.x + float(t)));
    const int c = int(z.x - 50 - float(t));
    const float top = p.y + ImGui::GetStyle().FramePadding.y, bottom = top + float(int(s.y));
    for (int k = 1; k < ph.count; ++k) {
      // Time since the frame's start as a share of the 66,667 microsecond span: a phase starting
      // after 16,667 sits a quarter of the way along.
      const float x0 = left + float(ph.phase[k].start - ph.frameStart) / kPhaseTimelineSpan * float(c);
      const float x1 = left + float(ph.phase[k].end - ph.frameStart) / kPhaseTimelineSpan * float(c);
      dl->AddRectFilled(ImVec2(x0, top), ImVec2(x1, bottom), ph.phase[k].colour, 0);
    }
    // Five marks cut the span into quarters, each about 1/60 of a second, so a bar crossing the
    // second mark has passed a 60 Hz frame.
    for (int i = 0; i <= 4; ++i) {
      const float x = left + float(i * (c / 4));
      dl->AddLine(ImVec2(x, top), ImVec2(x, bottom), 0xffffffffu, 1);
    }
    ImGui::PopClipRect();
  }
};

// The log text with an input line and a candidate popup. LogInput holds the editing logic and
// state; this window passes it ImGui's events and carries out what it asks for through
// reclaimFocus, popupOpen, highlighted and scrollToSelected.
struct BdLogWindow : BdImGuiWindow {
  LogInput input;
  char line[kLogInputBytes] = {};
  bool scrollToBottom = true;

  BdLogWindow() : BdImGuiWindow("Log", OVERLAY_LOG) {}

  // ImGui takes a plain function, so the window arrives through UserData. The text is edited in a
  // copy by the LogInput handler that matches the event.
  static int Callback(ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<BdLogWindow*>(data->UserData);
    std::string text(data->Buf, size_t(data->BufTextLen));
    int cursor = data->CursorPos;
    const std::string before = text;
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) self->input.Complete(text, cursor);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
      if (data->EventKey == ImGuiKey_UpArrow) self->input.Navigate(true, text, cursor);
      if (data->EventKey == ImGuiKey_DownArrow) self->input.Navigate(false, text, cursor);
    }
    if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) self->input.Always(text, cursor);
    // While the line is being edited ImGui owns the buffer, so a change goes through DeleteChars
    // and InsertChars. The cursor is applied only along with changed text, and is clamped to the
    // length the buffer ended up with.
    if (text != before) {
      data->DeleteChars(0, data->BufTextLen);
      data->InsertChars(0, text.c_str());
      data->CursorPos = cursor < data->BufTextLen ? cursor : data->BufTextLen;
    }
    return 0;
  }

  static void ShowText(const char* text, size_t length, void*) { ImGui::TextUnformatted(text, text + length); }

  void Draw() override {
    ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_FirstUseEver);
    const bool open = ImGui::Begin("console", &visible, 0);
    // Declared out here because the popup needs the input line's rectangle after this window has
    // ended.
    ImVec2 inputMin(0, 0);
    float inputWidth = 0, inputHeight = 0;
    if (open) {
      const ImGuiStyle& style = ImGui::GetStyle();
      // A negative height means "all but this much", which keeps the input row below the scrolling
      // text.
      ImGui::BeginChild("scrolling", ImVec2(0, -(ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y)), false, 0);
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 1));
      DebugLog_Read(ShowText, nullptr);
      // Called after the text so that the scroll target is the end of the last line.
      if (scrollToBottom) ImGui::SetScrollHereY(1.0f);
      ImGui::PopStyleVar();
      ImGui::EndChild();
      ImGui::Separator();
      if (ImGui::IsWindowAppearing() || input.reclaimFocus) {
        // 0 means the next item, which is the input line submitted below.
        ImGui::SetKeyboardFocusHere(0);
        input.reclaimFocus = false;
      }
      ImGui::PushItemWidth(-12 * style.ItemSpacing.x);
      ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                                  ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackAlways;
      if (input.popupOpen) flags |= ImGuiInputTextFlags_AlwaysOverwrite;
      if (ImGui::InputText("##Console", line, sizeof line, flags, Callback, this)) {
        scrollToBottom = true;
        // Enter decides whether the line was consumed. With the popup open the line keeps its
        // contents.
        if (input.Enter(line) && !input.popupOpen) line[0] = 0;
      }
      // -1 means the item just submitted. Clicking a candidate in the popup took the focus away,
      // and this returns it to the input line.
      if (input.chosen != -1) ImGui::SetKeyboardFocusHere(-1);
      // These calls describe the last submitted item, so they must stay ahead of the buttons.
      inputMin = ImGui::GetItemRectMin();
      inputWidth = ImGui::GetItemRectSize().x;
      inputHeight = ImGui::GetItemRectSize().y;
      // Typing anywhere in the focused window should reach the input line, so it regains focus
      // when no item is active. A frame with a mouse click is left out, or the buttons and the log
      // could not be clicked.
      if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::IsAnyItemActive() &&
          !ImGui::IsMouseClicked(0)) {
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true)) {
          std::string text = line;
          int cursor = 0;
          input.Escape(text, cursor);
          line[0] = 0;
        }
        ImGui::SetKeyboardFocusHere(-1);
      }
      ImGui::PopItemWidth();
      ImGui::SameLine();
      if (ImGui::Button("Clear")) DebugLog_Clear();
      ImGui::SameLine();
      if (ImGui::Button("Copy")) ImGui::LogToClipboard();
    }
    RecordCollapsed();
    // Read before End, while this window is still the current one.
    const bool logFocused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootWindow);
    ImGui::End();
    if (input.popupOpen && open) DrawPopup(inputMin, inputWidth, inputHeight, logFocused);
  }

  // Lists the candidates in a window of its own directly under the input line, four rows high,
  // without a title bar or saved settings. It closes once neither it nor the log has the focus.
  void DrawPopup(ImVec2 at, float width, float height, bool logFocused) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y + height));
    ImGui::SetNextWindowSize(ImVec2(width - 60, 4 * ImGui::GetFrameHeightWithSpacing()));
    ImGui::Begin("input_popup", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);
    // Takes the candidates out of Tab navigation, since Tab belongs to completion in the input
    // line.
    ImGui::PushAllowKeyboardFocus(false);
    for (int i = 0; i < int(input.candidates.size()); ++i) {
      const bool lit = i == input.highlighted;
      if (lit) ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(1, 0, 0, 1));
      // The index keeps candidates with equal text apart, as ImGui would otherwise derive the same
      // id from both.
      ImGui::PushID(i);
      if (ImGui::Selectable(input.candidates[size_t(i)].c_str(), lit)) input.chosen = i;
      ImGui::PopID();
      if (lit) {
        // Centres the highlighted row once per request. Repeating it each frame would fight the
        // user's own scrolling.
        if (input.scrollToSelected) {
          ImGui::SetScrollHereY(0.5f);
          input.scrollToSelected = false;
        }
        ImGui::PopStyleColor();
      }
    }
    const bool popupFocused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootWindow);
    ImGui::PopAllowKeyboardFocus();
    ImGui::End();
    ImGui::PopStyleVar();
    if (!logFocused && !popupFocused) input.popupOpen = false;
  }
};

// Plots the mixers' samples and lists the audio sources, reading both afresh through the AudioPlot
// functions on each draw.
struct BdAudioWindow : BdImGuiWindow {
  BdAudioWindow() : BdImGuiWindow("Audio", OVERLAY_AUDIO) {}

  // What a PlotLine's user pointer refers to here. block points into the vector returned by
  // AudioPlot_Mixers, which Draw keeps alive until plotting is done.
  struct Channel {
    const AudioMixerBlock* block;
    int channel;
  };
  static float SampleX(const void*, int i) { return float(i); }
  static float SampleY(const void* u, int i) {
    const auto* c = static_cast<const Channel*>(u);
    return AudioPlot_Sample(*c->block, c->channel, i);
  }

  void Draw() override {
    ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_Once);
    if (ImGui::Begin("Audio", &visible, 0)) {
      ImGui::BeginChild("##Audio", ImVec2(0, 0), false, 0);
      const std::vector<AudioMixerBlock> mixers = AudioPlot_Mixers();
      for (size_t i = 0; i < mixers.size(); ++i) {
        const AudioMixerBlock& m = mixers[i];
        if (m.samples <= 0) continue;
        char label[32];
        snprintf(label, sizeof label, "mix%d", int(i));
        if (!ImGui::CollapsingHeader(label, ImGuiTreeNodeFlags_DefaultOpen)) continue;
        const int points = AudioPlot_PointCount(m);
        // Sized before the loop because the lines keep pointers to its elements; growing it with
        // push_back could move them.
        std::vector<Channel> channels(size_t(m.channels));
        std::vector<PlotLine> lines;
        static const char* const names[8] = {"ch0", "ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "ch7"};
        // The limit of 8 is the size of the names table, so further channels are not plotted.
        for (int j = 0; j < m.channels && j < 8; ++j) {
          channels[size_t(j)] = {&m, j};
          lines.push_back({names[j], j == 0 ? 0xffffc040u : 0xff40c0ffu, points, SampleX, SampleY, &channels[size_t(j)]});
        }
        for (const PlotLine& l : lines)  // widens the range before it is drawn
          for (int k = 0; k < l.count; ++k) l.y(l.user, k);
        // The last sample is placed on the right edge: 512 points give an axis from 0 to 511. With
        // a single point the axis is 0 to 1, which avoids an empty range.
        DrawPlot(label, 200, 0, float(points > 1 ? points - 1 : 1), AudioPlot_Range().min, AudioPlot_Range().max,
                 lines.data(), int(lines.size()));
      }
      if (ImGui::BeginTable("##AudioTable", 8, 0)) {
        const char* columns[] = {"source", "buffer", "numProcessed", "numQueued", "gain"};
        for (const char* c : columns) ImGui::TableSetupColumn(c, ImGuiTableColumnFlags_WidthFixed, 50);
        ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, 0);
        ImGui::TableSetupColumn("pos", ImGuiTableColumnFlags_WidthFixed, 100);
        ImGui::TableHeadersRow();
        for (const AudioSourceRow& s : AudioPlot_Sources()) {
          uint32_t colour = 0;
          // A source whose state has no colour gets no row. The test comes before TableNextRow so
          // that no blank row is left behind.
          if (!AudioPlot_RowColour(s.state, &colour)) continue;
          const ImVec4 c = ColourVector(colour);
          ImGui::TableNextRow();
          ImGui::TableNextColumn();
          ImGui::TextColored(c, "%d", s.source);
          ImGui::TableNextColumn();
          ImGui::TextColored(c, "%d", s.buffer);
          ImGui::TableNextColumn();
          ImGui::TextColored(c, "%d", s.numProcessed);
          ImGui::TableNextColumn();
          ImGui::TextColored(c, "%d", s.numQueued);
          ImGui::TableNextColumn();
          ImGui::TextColored(c, "%d", s.gain);
          ImGui::TableNextColumn();
          ImGui::TextColored(c, "%-10s", s.name.c_str());
          ImGui::TableNextColumn();
          ImGui::TextColored(c, "%08x", unsigned(s.pos));
        }
        // EndTable belongs inside the condition, whereas EndChild and End below must be called
        // whatever BeginChild and Begin returned.
        ImGui::EndTable();
      }
      ImGui::EndChild();
    }
    RecordCollapsed();
    ImGui::End();
  }
};

// ---- the game's debug views ----
void LabelColumn(const DbgControl& c) {
  const DbgRef* r = DbgRef_Get(c.ref);
  // A control without a label of its own shows the name of the variable it refers to, if that
  // reference still resolves.
  const std::string& label = c.label.empty() && r ? r->name : c.label;
  ImGui::TextUnformatted(label.c_str());
  ImGui::NextColumn();
}

// Draws one control in two stages. The first switch handles the kinds with their own layout and
// returns; the rest share a label in the left column, a widget in the right and a closing
// NextColumn. Each editable widget reads its value, is disabled when the read fails, and writes
// back only when the user changed it.
void DrawControl(const DbgControl& c) {
  char id[32];
  // The text after "##" is not shown. The control's address makes the id unique, and it stays
  // stable between frames as long as the control is not moved.
  snprintf(id, sizeof id, "##%p", static_cast<const void*>(&c));
  switch (c.kind) {
    case DBG_SAME_LINE:
      ImGui::SameLine();
      return;
    case DBG_BUTTON: {
      const bool enabled = DbgButton_Enabled(c);
      ImGui::BeginDisabled(!enabled);
      if (ImGui::Button(c.label.c_str(), ImVec2(float(c.width), float(c.height)))) DbgButton_Click(c);
      ImGui::EndDisabled();
      return;
    }
    case DBG_TEXT: {
      // With a reference the text follows the variable's current value; without one (a negative
      // ref) it is the fixed text.
      const std::string text = c.ref >= 0 ? DbgControl_ValueText(c.ref) : c.text;
      ImGui::TextUnformatted(text.c_str());
      return;
    }
    case DBG_WATCH: {
      LabelColumn(c);
      const std::string text = DbgControl_ValueText(c.ref);
      ImGui::TextUnformatted(text.c_str());
      ImGui::NextColumn();
      return;
    }
    default:
      break;
  }
  LabelColumn(c);
  switch (c.kind) {
    case DBG_CHECKBOX: {
      bool v = false;
      // The getter fills v before the widget below reads it, so this call has to come first. A
      // disabled checkbox shows whatever v then holds.
      ImGui::BeginDisabled(!DbgCheckBox_Get(c, &v));
      if (ImGui::Checkbox(id, &v)) DbgCheckBox_Set(c, v);
      ImGui::EndDisabled();
      break;
    }
    case DBG_COLOUR: {
      float rgba[4];
      ImGui::BeginDisabled(!DbgColour_Get(c, rgba));
      if (ImGui::ColorEdit4(id, rgba, 0)) DbgColour_Set(c, rgba);
      ImGui::EndDisabled();
      break;
    }
    case DBG_DROP_DOWN:
    case DBG_DROP_DOWN_SPEC: {
      int selected = 0;
      ImGui::BeginDisabled(!DbgDropDown_Get(c, &selected));
      const std::vector<std::string> names =
          c.kind == DBG_DROP_DOWN_SPEC ? DbgDropDown_ParseItems(c.text.c_str()).names : c.names;
      // ImGui wants an array of C strings. The pointers refer to names, which therefore has to
      // stay alive until Combo returns.
      std::vector<const char*> items;
      for (const std::string& n : names) items.push_back(n.c_str());
      if (ImGui::Combo(id, &selected, items.data(), int(items.size()), 4)) DbgDropDown_Choose(c, selected);
      ImGui::EndDisabled();
      break;
    }
    case DBG_SLIDER: {
      float v = 0;
      ImGui::BeginDisabled(!DbgSlider_Get(c, &v));
      if (ImGui::SliderFloat(id, &v, float(c.minimum), float(c.maximum), "%.3f", 0)) DbgSlider_Set(c, v);
      ImGui::EndDisabled();
      break;
    }
    case DBG_SLIDER_INT: {
      int v = 0;
      ImGui::BeginDisabled(!DbgSliderInt_Get(c, &v));
      // Integer sliders have their own getter but share the setter with the float kind, so the
      // value is widened to double.
      if (ImGui::SliderInt(id, &v, int(c.minimum), int(c.maximum), "%d", 0)) DbgSlider_Set(c, double(v));
      ImGui::EndDisabled();
      break;
    }
    case DBG_TEXT_INPUT: {
      std::string text;
      const bool ok = DbgTextInput_Get(c, &text);
      char buffer[kLogInputBytes] = {};
      memcpy(buffer, text.data(), text.size());
      ImGui::BeginDisabled(!ok);
      if (ImGui::InputText(id, buffer, kLogInputBytes - 1, 0)) DbgTextInput_Set(c, buffer);
      ImGui::EndDisabled();
      break;
    }
    case DBG_SPRITE: {
      // Shows the sprite and frame numbers the references hold; the image itself needs the
      // sprite area, which the overlay does not draw from.
      const std::string sprite = DbgControl_ValueText(c.ref), frame = DbgControl_ValueText(c.frameRef);
      ImGui::Text("%s - frame %s", sprite.c_str(), frame.c_str());
      break;
    }
    default:
      break;
  }
  ImGui::NextColumn();
}

void DrawSection(const DBGSection& s) {
  // The two buttons are placed over the header, and AllowItemOverlap lets them receive clicks that
  // the header would otherwise take.
  const bool open = ImGui::CollapsingHeader(s.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen |
                                                                ImGuiTreeNodeFlags_AllowItemOverlap);
  // Two buttons 60 wide with a gap of 2: Copy starts 122 from the right edge of the content and
  // Paste 60. They come before the test of open, so they also work on a collapsed section.
  ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 122);
  // Sections share the "##foo" ids; the PushID around each section in DrawView keeps them apart.
  if (ImGui::Button("Copy##foo", ImVec2(60, 20))) ClipboardSet(DbgSection_CopyJson(s).c_str());
  ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 60);
  if (ImGui::Button("Paste##foo", ImVec2(60, 20))) {
    const std::string text = ClipboardGet();
    if (!text.empty()) DbgSection_PasteJson(s, text.c_str());
  }
  if (!open) return;
  bool previous = true;
  for (size_t i = 0; i < s.controls.size(); ++i) {
    const DbgControl& c = s.controls[i];
    ImGui::PushID(int(i));
    const bool full = DbgControl_FullRow(c);
    // The column count changes only where the layout does, since each change starts a new column
    // set. For full-row results true, false, false, true it is called for the second and fourth
    // controls.
    if (previous != full) ImGui::Columns(full ? 1 : 2, nullptr, true);
    previous = full;
    DrawControl(c);
    ImGui::PopID();
  }
  // Returns to one column so that the next section's header spans the whole width.
  ImGui::Columns(1, nullptr, true);
}

void DrawView(DBGView& v) {
  if (v.x != -1 || v.y != -1) ImGui::SetNextWindowPos(ImVec2(float(v.x), float(v.y)), ImGuiCond_Once);
  ImGui::SetNextWindowSize(ImVec2(float(v.width), float(v.height)), ImGuiCond_Once);
  ImGui::SetNextWindowCollapsed(v.collapsed, ImGuiCond_Always);
  if (!v.visible) return;
  // The close button clears v.visible through this pointer, the same field the Views menu toggles.
  if (ImGui::Begin(v.name.c_str(), &v.visible, 0)) {
    ImGui::BeginChild("##Sections", ImVec2(0, 0), false, 0);
    for (size_t i = 0; i < v.sections.size(); ++i) {
      ImGui::PushID(int(i));
      DrawSection(*v.sections[i]);
      ImGui::PopID();
    }
    ImGui::EndChild();
  }
  // The state is imposed with ImGuiCond_Always, so a collapse made by the user must be read back
  // here or it would be undone in the next frame.
  v.collapsed = ImGui::IsWindowCollapsed();
  ImGui::End();
}

// Has no window of its own: its bit switches the drawing of the game's views as a group. PreBegin
// is empty so that the overlay's collapsed state and opacity do not carry over to the first view.
struct BdDebugViewControl : BdImGuiWindow {
  BdDebugViewControl() : BdImGuiWindow("DebugView", OVERLAY_VIEWS) {}
  void PreBegin() override {}
  void Draw() override {
    for (DBGView* v : DbgView_All()) DrawView(*v);
  }
};

// ---- menu bar ----
void MenuBar() {
  if (!ImGui::BeginMainMenuBar()) return;
  if (ImGui::BeginMenu("Debug")) {
    // The menu item flips visible directly. The windows are drawn after the menu, so the change
    // shows in the same frame and is stored in the switch word at its end.
    for (BdDebugWindowBase* w = DebugOverlay_Windows(); w; w = w->next) ImGui::MenuItem(w->name.c_str(), nullptr, &w->visible);
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Views")) {
    for (DBGView* v : DbgView_All()) ImGui::MenuItem(v->name.c_str(), nullptr, &v->visible);
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("System")) {
    if (ImGui::BeginMenu("Scale")) {
      static const float kScales[] = {0.5f, 1, 2, 3, 4};
      static const char* kScaleNames[] = {"x0.5", "x1", "x2", "x3", "x4"};
      bool chosen = false;
      for (int i = 0; i < 5; ++i) {
        // The first entry stands for any scale up to 0.5, the others need an exact match. chosen
        // prevents a second tick in the frame of a click: going from x3 to x1 leaves x3 unticked
        // at once.
        const bool on = !chosen && (i == 0 ? DebugOverlayScale <= 0.5f : DebugOverlayScale == kScales[i]);
        if (ImGui::MenuItem(kScaleNames[i], nullptr, on)) DebugOverlayScale = kScales[i], chosen = true;
      }
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Alpha")) {
      static const float kAlphas[] = {0.5f, 0.8f, 1.0f};
      static const char* kAlphaNames[] = {"0.5", "0.8", "1.0"};
      bool chosen = false;
      for (int i = 0; i < 3; ++i) {
        // Same scheme as the scale menu: 0.5 also covers lower values, and a value between the
        // entries ticks none.
        const bool on = !chosen && (i == 0 ? DebugOverlayAlpha <= 0.5f : DebugOverlayAlpha == kAlphas[i]);
        if (ImGui::MenuItem(kAlphaNames[i], nullptr, on)) DebugOverlayAlpha = kAlphas[i], chosen = true;
      }
      ImGui::EndMenu();
    }
    ImGui::EndMenu();
  }
  ImGui::SameLine(ImGui::GetWindowWidth() - 400);
  ImGui::Text("Stonewake v%d.%d.%d.%d", 1, 0, 0, 1);
  ImGui::EndMainMenuBar();
}

// ---- renderer ----
void RenderDrawData(ImDrawData* d) {
  const int fbW = int(d->DisplaySize.x * d->FramebufferScale.x), fbH = int(d->DisplaySize.y * d->FramebufferScale.y);
  // A window without area has nothing to draw into.
  if (fbW <= 0 || fbH <= 0) return;
  // What is batched so far belongs to the game's states and matrices, so it is drawn before they
  // are replaced.
  VertexBuilder_Flush();
  DebugOverlay_BeginScreenDraw();
  const ImVec2 scale = d->FramebufferScale, origin = d->DisplayPos;
  for (int n = 0; n < d->CmdListsCount; ++n) {
    const ImDrawList* list = d->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value and not a function, so it must be
        // recognised before the call below.
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
          DebugOverlay_SetupScreenState();
        else
          cmd.UserCallback(list, &cmd);
        continue;
      }
      // Clip rectangles come in ImGui units and the scissor takes window pixels: at scale 2 with
      // the origin at 0, an edge at 100 becomes 200.
      const ImVec2 lo((cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y);
      const ImVec2 hi((cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y);
      if (hi.x <= lo.x || hi.y <= lo.y || cmd.ElemCount == 0) continue;
      // The scissor applies when a batch is drawn, not when its vertices are written, so the
      // previous command's vertices must go out under their own rectangle.
      VertexBuilder_Flush();
      Graphics_SetScissor(int(lo.x), int(lo.y), int(hi.x - lo.x), int(hi.y - lo.y));
      auto* out = static_cast<Vertex24*>(
          VertexBuilder_Alloc(PR_TRIANGLELIST, static_cast<GPUTexture*>(cmd.TextureId), 24, int(cmd.ElemCount)));
      if (!out) continue;
      // Indices count from the command's VtxOffset, which the
      // ImGuiBackendFlags_RendererHasVtxOffset flag set at start-up promises to honour.
      const ImDrawVert* vtx = list->VtxBuffer.Data + cmd.VtxOffset;
      const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset;
      // The vertex builder is given plain triangles, so the indices are expanded: a quad of 4
      // vertices and 6 indices writes 6 vertices.
      for (unsigned k = 0; k < cmd.ElemCount; ++k) {
        const ImDrawVert& v = vtx[idx[k]];
        out[k] = Vertex24{v.uv.x, v.uv.y, v.col, v.pos.x * scale.x, v.pos.y * scale.y, 0.0f};
      }
    }
  }
  // This flushes the last command's vertices, so the full-window scissor may be restored only
  // afterwards.
  DebugOverlay_EndScreenDraw();
  Graphics_SetScissor(0, 0, WindowWidth(), WindowHeight());
}

bool CreateFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Builds the atlas if that has not happened yet. The pixels stay the property of the atlas and
  // are not freed here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  g_backend.fontTexture = GPUTexture_CreateFromPixels(pixels, uint32_t(w * h * 4), w, h, nullptr, 6);
  // ImGui copies this id into its draw commands, where RenderDrawData casts it back to the texture
  // pointer.
  io.Fonts->SetTexID(static_cast<ImTextureID>(g_backend.fontTexture));
  return true;
}

// Engine key codes the ImGui keys read (the engine's codes are the virtual-key numbers).
constexpr struct {
  ImGuiKey key;
  int code;
} kKeyMap[] = {
    {ImGuiKey_Tab, 9},        {ImGuiKey_LeftArrow, 37}, {ImGuiKey_RightArrow, 39}, {ImGuiKey_UpArrow, 38},
    {ImGuiKey_DownArrow, 40}, {ImGuiKey_PageUp, 33},    {ImGuiKey_PageDown, 34},   {ImGuiKey_Home, 36},
    {ImGuiKey_End, 35},       {ImGuiKey_Insert, 45},    {ImGuiKey_Delete, 46},     {ImGuiKey_Backspace, 8},
    {ImGuiKey_Space, 32},     {ImGuiKey_Enter, 13},     {ImGuiKey_Escape, 27},     {ImGuiKey_A, 'A'},
    {ImGuiKey_C, 'C'},        {ImGuiKey_V, 'V'},        {ImGuiKey_X, 'X'},         {ImGuiKey_Y, 'Y'},
    {ImGuiKey_Z, 'Z'},
};

}  // namespace

bool DebugOverlay_BackendAvailable() { return true; }

bool DebugOverlay_StartImGui() {
  // A repeated call keeps the existing context, with its settings and fonts.
  if (g_backend.started) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::StyleColorsDark();
  ImGuiIO& io = ImGui::GetIO();
  io.BackendPlatformName = "imgui_impl_Bd";
  io.BackendRendererName = "imgui_impl_bd_gfx";
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors | ImGuiBackendFlags_RendererHasVtxOffset;
  // Window layout persists in the save area beside the game's own files.
  const char* save = LoadSave_GetSaveDirectory();
  // The layout is read and written here, never by the library's own opens of the file: those
  // would wait on a FIFO or a device put at its name. It is read only from a regular file and
  // written by replacing the file whole.
  io.IniFilename = nullptr;
  g_backend.iniPath.clear();
  if (save && *save) {
    // Adds the slash only when the directory lacks one, so "saves" and "saves/" both give
    // "saves/imgui.ini".
    g_backend.iniPath = std::string(save) + (save[strlen(save) - 1] == '/' ? "" : "/") + "imgui.ini";
    int32_t size = 0;
    if (uint8_t* text = LoadSave_ReadFile(g_backend.iniPath.c_str(), &size)) {
      // ImGui parses a copy of its own, so the file's buffer can be freed right after.
      ImGui::LoadIniSettingsFromMemory(reinterpret_cast<const char*>(text), size_t(size));
      MM_FREE(text);
    }
  }
  // Maps ImGui's named keys to positions in KeysDown, which DebugOverlay_NewImGuiFrame fills by
  // engine key code.
  for (const auto& k : kKeyMap) io.KeyMap[k.key] = k.code;
  io.GetClipboardTextFn = ImGuiGetClipboard;
  io.SetClipboardTextFn = ImGuiSetClipboard;
  g_backend.started = true;
  g_backend.lastFrameTime = Timing_Time();
  return true;
}

// Passes the window, clock and input state to ImGui and begins a frame. Sizes and mouse positions
// are divided by the overlay scale here and multiplied back in RenderDrawData, which is what
// enlarges the overlay.
void DebugOverlay_NewImGuiFrame() {
  ImGuiIO& io = ImGui::GetIO();
  const float s = DebugOverlayScale > 0 ? DebugOverlayScale : 1;
  const int32_t w = WindowWidth(), h = WindowHeight();
  // A window 1920 wide at scale 2 is laid out as 960 units.
  io.DisplaySize = ImVec2(float(w > 0 ? w : 0) / s, float(h > 0 ? h : 0) / s);
  const int64_t now = Timing_Time();
  const double dt = double(now - g_backend.lastFrameTime) / 1000000.0;
  g_backend.lastFrameTime = now;
  // ImGui requires a positive time step, so two calls within the clock's resolution, or a clock
  // going back, count as 1/60 of a second.
  io.DeltaTime = dt > 0 ? float(dt) : 1.0f / 60.0f;
  io.MousePos = ImVec2(float(IO_WindowMouseX()) / s, float(IO_WindowMouseY()) / s);
  // ImGui numbers the buttons from 0, the engine from 1.
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = IO_MouseButtonDown(b + 1, 0);
  io.KeyCtrl = IO_KeyDown(17);
  io.KeyShift = IO_KeyDown(16);
  io.KeyAlt = IO_KeyDown(18);
  io.KeySuper = IO_KeyDown(91) || IO_KeyDown(92);
  for (int code = 0; code < 256; ++code) io.KeysDown[code] = IO_KeyDown(code);
  uint32_t typed[kTypedQueueMax];
  const int n = IO_TakeTypedCharacters(typed, kTypedQueueMax);
  // Control characters are dropped, as keys such as Enter and Backspace already reach ImGui
  // through KeysDown.
  for (int i = 0; i < n; ++i)
    if (typed[i] >= 32 && typed[i] != 127) io.AddInputCharacter(typed[i]);
  // NewFrame needs a built atlas, and this is also where a texture forgotten at shutdown is made
  // again.
  if (!g_backend.fontTexture) CreateFontTexture();
  ImGui::NewFrame();
}

// Copies the switch word into the windows, lets the menu and the windows change it, renders, and
// copies the result back at the end. The order lets a menu click or a close button take part in
// the current frame and still persist.
void DebugOverlay_DrawFrame() {
  // Set before the menu bar, which may change the scale. The frame laid out at the old scale is
  // then also drawn at it, and the new one applies from the next frame.
  ImGui::GetIO().DisplayFramebufferScale = ImVec2(DebugOverlayScale, DebugOverlayScale);
  for (BdDebugWindowBase* w = DebugOverlay_Windows(); w; w = w->next) w->SyncVisible();
  MenuBar();
  for (BdDebugWindowBase* w = DebugOverlay_Windows(); w; w = w->next)
    if (w->visible) {
      w->PreBegin();
      w->Draw();
      w->PostDraw();
    }
  ImGui::Render();
  RenderDrawData(ImGui::GetDrawData());
  ImGuiIO& io = ImGui::GetIO();
  // With IniFilename null ImGui only raises this flag and leaves the saving and the clearing to
  // the caller. It is cleared first, so a failed write waits for the next layout change instead of
  // repeating each frame.
  if (io.WantSaveIniSettings) {
    io.WantSaveIniSettings = false;
    size_t size = 0;
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    if (!g_backend.iniPath.empty() && text) plat::Fs_WriteFileAtomic(g_backend.iniPath.c_str(), text, size, nullptr);
  }
  for (BdDebugWindowBase* w = DebugOverlay_Windows(); w; w = w->next) w->StoreVisible();
}

void DebugOverlay_DiscardImGuiFrame() {
  // Ends the frame without producing draw data, so that a later NewFrame is valid.
  if (g_backend.started) ImGui::EndFrame();
}

// Only the pointer is dropped. DebugOverlay_NewImGuiFrame sees the null and uploads the atlas
// again.
void DebugOverlay_ForgetFontTexture() { g_backend.fontTexture = nullptr; }

// The caller owns the list and deletes it window by window. Its order is that of the Debug menu
// and of the drawing.
BdDebugWindowBase* DebugOverlay_MakeWindows() {
  BdDebugWindowBase* fps = new BdFPSWindow();
  fps->next = new BdLogWindow();
  fps->next->next = new BdAudioWindow();
  fps->next->next->next = new BdDebugViewControl();
  return fps;
}

// Must run outside an ImGui frame, which DebugOverlay_BeginFrame ensures by calling it ahead of
// DebugOverlay_NewImGuiFrame.
void DebugOverlay_LoadQueuedFonts() {
  const std::vector<DbgFontRequest>& queued = DbgFont_Queued();
  if (queued.empty()) return;
  ImGuiIO& io = ImGui::GetIO();
  // Merging needs a font to merge into, so an empty atlas gets ImGui's default first.
  if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
  // Goes from the newest request to the oldest. When merged fonts share a character, ImGui keeps
  // the glyph of the one added first.
  for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
    const ImWchar* ranges = io.Fonts->GetGlyphRangesDefault();
    switch (it->range) {
      case 0: {
        // Greek and Coptic, with the default Latin ranges (this ImGui has no Greek table).
        static const ImWchar kGreek[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0};
        // The table is static because ImGui stores the pointer and reads the ranges only when the
        // atlas is built.
        ranges = kGreek;
        break;
      }
      case 1: ranges = io.Fonts->GetGlyphRangesKorean(); break;
      case 2: ranges = io.Fonts->GetGlyphRangesJapanese(); break;
      case 3: ranges = io.Fonts->GetGlyphRangesChineseFull(); break;
      case 4: ranges = io.Fonts->GetGlyphRangesChineseSimplifiedCommon(); break;
      case 5: ranges = io.Fonts->GetGlyphRangesCyrillic(); break;
      case 6: ranges = io.Fonts->GetGlyphRangesThai(); break;
      case 7: ranges = io.Fonts->GetGlyphRangesVietnamese(); break;
      default: break;
    }
    ImFontConfig config;
    config.MergeMode = true;
    // The font bytes belong to the queue, so the atlas must not free them.
    config.FontDataOwnedByAtlas = false;
    io.Fonts->AddFontFromMemoryTTF(const_cast<uint8_t*>(it->bytes.data()), int(it->bytes.size()), float(it->size),
                                   &config, ranges);
  }
  // Building reads the queued bytes, so it has to be finished before the queue is cleared.
  io.Fonts->Build();
  DbgFont_ClearQueue();
  // The rebuilt atlas has a new image and layout, so the previous texture no longer matches it and
  // a new one is made at once.
  g_backend.fontTexture = nullptr;
  CreateFontTexture();
}

#else  // no ImGui in this build: the overlay's windows are models that draw nothing.

bool DebugOverlay_BackendAvailable() { return false; }
// The false result keeps the frame driver from starting or drawing ImGui frames, so the empty
// functions around it have little to do.
bool DebugOverlay_StartImGui() { return false; }
void DebugOverlay_NewImGuiFrame() {}
void DebugOverlay_DrawFrame() {}
void DebugOverlay_DiscardImGuiFrame() {}
void DebugOverlay_ForgetFontTexture() {}
void DebugOverlay_LoadQueuedFonts() {}
// Plain base windows with the names, bits and order of the ImGui ones, so code that walks the list
// finds the same four entries in either build.
BdDebugWindowBase* DebugOverlay_MakeWindows() {
  BdDebugWindowBase* fps = new BdDebugWindowBase("FPS", OVERLAY_FPS);
  fps->next = new BdDebugWindowBase("Log", OVERLAY_LOG);
  fps->next->next = new BdDebugWindowBase("Audio", OVERLAY_AUDIO);
  fps->next->next->next = new BdDebugWindowBase("DebugView", OVERLAY_VIEWS);
  return fps;
}

#endif
