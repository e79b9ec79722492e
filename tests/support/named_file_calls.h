// The builtins that take a file name, each as code (assembler text, as a debugger's watch sends
// it) that calls the builtin on a name and returns what the call gave: the readers of the save
// area and the game's folder, the writers of the save area, and the loaders of libraries, fonts,
// sprites, sounds, videos and recordings. The tests give each one a name that is no regular file
// (a FIFO, a folder, a link to a device) and check that the call never waits on it.
#pragma once
#include <string>
#include <vector>

namespace named_files {

inline std::string Text(const std::string& s) { return "push.ds \"" + s + "\"\nconv.ds.v\n"; }
inline std::string Number(double d) { return "push.d " + std::to_string(d) + "\nconv.d.v\n"; }
// A builtin call with its arguments' texts, each pushing one value (pushed last first); the call
// leaves its result on the stack.
inline std::string Call(const char* name, const std::vector<std::string>& args) {
  std::string text;
  for (size_t i = args.size(); i-- > 0;) text += args[i];
  return text + "call.i " + name + " " + std::to_string(args.size()) + "\n";
}
inline std::string Returned(const std::string& call) { return call + "ret.v\n"; }
// The first call's result dropped, the second's returned.
inline std::string ThenReturned(const std::string& first, const std::string& second) {
  return first + "popz.v\n" + second + "ret.v\n";
}
inline std::string NewBuffer() { return Call("buffer_create", {Number(16), Number(1), Number(1)}); }

struct NamedFileCall {
  const char* what;
  // What it does with the file: reads it (a name that is no regular file gives what a missing
  // name gives), or writes it (the save area's writers may replace the entry with a new file).
  bool writes;
  // Whether the result tells the call's outcome: a loader that answers later (an asynchronous
  // request) gives a fresh request id each call.
  bool comparable;
  // Whether the builtin takes the name as a full path (a video outside the game's folder).
  bool fullPath;
  std::string (*code)(const std::string& name);
};

inline const std::vector<NamedFileCall>& NamedFileCalls() {
  static const std::vector<NamedFileCall> calls = {
      {"external_define", false, true, false,
       [](const std::string& n) {
         return Returned(Call("external_define", {Text(n), Text("f"), Number(0), Number(0), Number(0)}));
       }},
      {"file_text_open_read", false, true, false,
       [](const std::string& n) { return Returned(Call("file_text_open_read", {Text(n)})); }},
      {"file_bin_open read", false, true, false,
       [](const std::string& n) { return Returned(Call("file_bin_open", {Text(n), Number(0)})); }},
      {"buffer_load", false, true, false,
       [](const std::string& n) { return Returned(Call("buffer_load", {Text(n)})); }},
      {"buffer_load_ext", false, true, false,
       [](const std::string& n) { return Returned(Call("buffer_load_ext", {NewBuffer(), Text(n), Number(0)})); }},
      {"buffer_load_partial", false, true, false,
       [](const std::string& n) {
         return Returned(Call("buffer_load_partial", {NewBuffer(), Text(n), Number(0), Number(8), Number(0)}));
       }},
      {"buffer_load_async", false, false, false,
       [](const std::string& n) {
         return Returned(Call("buffer_load_async", {NewBuffer(), Text(n), Number(0), Number(16)}));
       }},
      {"load_csv", false, true, false, [](const std::string& n) { return Returned(Call("load_csv", {Text(n)})); }},
      {"ds_map_secure_load", false, true, false,
       [](const std::string& n) { return Returned(Call("ds_map_secure_load", {Text(n)})); }},
      {"ini_open", false, true, false,
       [](const std::string& n) { return ThenReturned(Call("ini_open", {Text(n)}), Call("ini_close", {})); }},
      {"sprite_add", false, true, false,
       [](const std::string& n) {
         return Returned(Call("sprite_add", {Text(n), Number(1), Number(0), Number(0), Number(0), Number(0)}));
       }},
      {"sprite_add_ext", false, false, false,
       [](const std::string& n) {
         return Returned(Call("sprite_add_ext", {Text(n), Number(1), Number(0), Number(0), Number(0)}));
       }},
      {"font_add", false, true, false,
       [](const std::string& n) {
         return Returned(Call("font_add", {Text(n), Number(12), Number(0), Number(0), Number(32), Number(127)}));
       }},
      {"audio_create_stream", false, true, false,
       [](const std::string& n) { return Returned(Call("audio_create_stream", {Text(n)})); }},
      {"video_open", false, true, true,
       [](const std::string& n) {
         return ThenReturned(Call("video_open", {Text(n)}), Call("video_get_status", {}));
       }},
      {"gamepad_add_hardware_mapping_from_file", false, true, false,
       [](const std::string& n) { return Returned(Call("gamepad_add_hardware_mapping_from_file", {Text(n)})); }},
      {"md5_file", false, true, false, [](const std::string& n) { return Returned(Call("md5_file", {Text(n)})); }},
      {"sha1_file", false, true, false, [](const std::string& n) { return Returned(Call("sha1_file", {Text(n)})); }},
      {"zip_unzip", false, true, false,
       [](const std::string& n) { return Returned(Call("zip_unzip", {Text(n), Text("wt_unzipped/")})); }},
      {"file_copy from", false, true, false,
       [](const std::string& n) { return Returned(Call("file_copy", {Text(n), Text("wt_copied")})); }},
      {"bgs_input_playback_start", false, true, false,
       [](const std::string& n) { return Returned(Call("bgs_input_playback_start", {Text(n)})); }},
      {"file_text_open_write", true, true, false,
       [](const std::string& n) { return Returned(Call("file_text_open_write", {Text(n)})); }},
      {"file_text_open_append", true, true, false,
       [](const std::string& n) { return Returned(Call("file_text_open_append", {Text(n)})); }},
      {"file_bin_open write", true, true, false,
       [](const std::string& n) { return Returned(Call("file_bin_open", {Text(n), Number(1)})); }},
      {"file_bin_open read-write", true, true, false,
       [](const std::string& n) { return Returned(Call("file_bin_open", {Text(n), Number(2)})); }},
      {"buffer_save", true, true, false,
       [](const std::string& n) { return Returned(Call("buffer_save", {NewBuffer(), Text(n)})); }},
      {"buffer_save_ext", true, true, false,
       [](const std::string& n) {
         return Returned(Call("buffer_save_ext", {NewBuffer(), Text(n), Number(0), Number(16)}));
       }},
      {"ds_map_secure_save", true, true, false,
       [](const std::string& n) { return Returned(Call("ds_map_secure_save", {Call("ds_map_create", {}), Text(n)})); }},
      {"game_save", true, true, false, [](const std::string& n) { return Returned(Call("game_save", {Text(n)})); }},
      {"screen_save", true, true, false, [](const std::string& n) { return Returned(Call("screen_save", {Text(n)})); }},
      {"sprite_save", true, true, false,
       [](const std::string& n) { return Returned(Call("sprite_save", {Number(0), Number(0), Text(n)})); }},
      {"ini_open written", true, true, false,
       [](const std::string& n) {
         return ThenReturned(Call("ini_open", {Text(n)}) + "popz.v\n" +
                                 Call("ini_write_string", {Text("s"), Text("k"), Text("v")}),
                             Call("ini_close", {}));
       }},
      {"bgs_input_record_save", true, true, false,
       [](const std::string& n) { return Returned(Call("bgs_input_record_save", {Text(n)})); }},
      {"gif_save", true, true, false,
       [](const std::string& n) {
         return Returned(Call("gif_save", {Call("gif_open", {Number(8), Number(8)}), Text(n)}));
       }},
      {"file_copy to", true, true, false,
       [](const std::string& n) { return Returned(Call("file_copy", {Text("wt_source"), Text(n)})); }},
  };
  return calls;
}

}  // namespace named_files
