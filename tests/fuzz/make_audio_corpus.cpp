// Writes the seed corpus of the audio fuzz target: WAV files of several layouts (selector 0),
// Ogg Vorbis files (1) and audio group files (2), each prefixed with its selector byte.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/datafile/writer_audio.h"
#include "tools/soundfile/sound_files.h"
#include "tests/fuzz/corpus_folders.h"

int main(int argc, char** argv) {
  std::filesystem::path out;
  if (!CorpusFolders(argc, argv, &out)) return 2;
  int n = 0;
  auto save = [&](uint8_t selector, const std::vector<uint8_t>& bytes) {
    std::ofstream f(out / ("seed" + std::to_string(n++)), std::ios::binary);
    f.put(char(selector));
    f.write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  };
  soundfile::WavSpec wav;
  wav.data.assign(64, 9);
  save(0, soundfile::MakeWav(wav));
  soundfile::WavSpec extended = wav;
  extended.channels = 2;
  extended.bits = 8;
  extended.extraFormatBytes = 2;
  extended.extraChunks = {{"LIST", {'a', 'b', 'c'}}};
  save(0, soundfile::MakeWav(extended));
  const std::vector<uint8_t> mono = soundfile::EncodeOgg(soundfile::Tone(2000, 1, 8000, 440, 0.5), 1, 8000, 0.0f);
  const std::vector<uint8_t> stereo = soundfile::EncodeOgg(soundfile::Tone(2000, 2, 8000, 300, 0.5), 2, 8000, 0.0f);
  save(1, mono);
  save(1, stereo);
  save(2, datafile::BuildAudioGroupFile({{true, soundfile::MakeWav(wav)}, {true, mono}, {true, stereo}}));
  save(2, datafile::BuildAudioGroupFile({{false, {}}, {true, stereo}}));
  return 0;
}
