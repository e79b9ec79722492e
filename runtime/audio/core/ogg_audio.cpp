#include "runtime/audio/core/ogg_audio.h"

#include <cstdio>

#include <vorbis/vorbisfile.h>

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_voice.h"
#include "runtime/audio/core/ogg_memory_source.h"
#include "runtime/core/console.h"
#include "runtime/files/save_area.h"

namespace {

COggAudio g_oggAudio;

// Length, rate and channels of an opened stream.
void FillInfo(AudioSound* sound, OggVorbis_File* file) {
  if (const vorbis_info* info = ov_info(file, -1)) {
    sound->sampleRate = int32_t(info->rate);
    sound->channels = info->channels;
  }
  const double seconds = ov_time_total(file, -1);
  sound->length = seconds > 0.0 ? float(seconds) : 0.0f;
}

}  // namespace

COggAudio& COggAudio_Get() { return g_oggAudio; }

void COggAudio::Init(int32_t groups, int32_t sources) {
  groupCount_ = groups > 0 ? groups : 1;
  channelCount_ = sources > 0 ? sources - sources % groupCount_ : 0;
  channelGroups_.assign(size_t(groupCount_), nullptr);
}

void COggAudio::Shutdown() {
  // Channel groups and sync groups are made by the streaming side only; with none made there
  // is nothing to stop.
  channelGroups_.clear();
  syncGroups_.clear();
  debugSyncGroup_ = -1;
}

COggChannelGroup* COggAudio::GetChannelGroup(int32_t sourceIndex, int32_t* channel) {
  if (channel) *channel = sourceIndex / 4;
  // No streaming side exists to start a group.
  return nullptr;
}

int32_t COggAudio::PlaySound(AudioSound* sound, AudioVoice* voice, int32_t syncId) {
  if (!sound) return -1;
  if (sound->streamed && sound->filePath.empty()) {
    StdoutConsole().Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                         sound->name.c_str());
    return -1;
  }
  if (syncId != -1) {
    if (syncId < 0 || syncId >= int32_t(syncGroups_.size()) || !syncGroups_[size_t(syncId)]) return 0;
    return -1;
  }
  if (!voice) return -1;
  int32_t channel = 0;
  return GetChannelGroup(voice->sourceIndex, &channel) ? channel : -1;
}

void COggAudio::LoadStreamInfo(AudioSound* sound) {
  if (!sound) return;
  if (sound->streamed && sound->filePath.empty()) {
    StdoutConsole().Output("Warning: No path found for asset '%s'\n", sound->name.c_str());
    return;
  }
  OggVorbis_File file;
  if (sound->compressedData && sound->compressedSize > 0 && !sound->streamed) {
    OggMemorySource source{sound->compressedData, sound->compressedSize, 0};
    if (ov_open_callbacks(&source, &file, nullptr, 0, OggMemorySource::kCallbacks) != 0) return;
    FillInfo(sound, &file);
    ov_clear(&file);
    return;
  }
  if (sound->filePath.empty()) return;
  FILE* f = LoadSave_FOpen(sound->filePath.c_str(), "rb");
  if (!f) return;
  // ov_clear closes the file once the open succeeded.
  if (ov_open_callbacks(f, &file, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    fclose(f);
    return;
  }
  FillInfo(sound, &file);
  ov_clear(&file);
}

// The controls act on the voice's channel; without a running channel group there is none.
void COggAudio::PauseVoice(int32_t sourceIndex) { GetChannelGroup(sourceIndex, nullptr); }
void COggAudio::ResumeVoice(int32_t sourceIndex) { GetChannelGroup(sourceIndex, nullptr); }
void COggAudio::StopVoice(int32_t sourceIndex) { GetChannelGroup(sourceIndex, nullptr); }
void COggAudio::SeekVoice(int32_t sourceIndex, double) { GetChannelGroup(sourceIndex, nullptr); }
void COggAudio::SetVoiceLoopStart(int32_t sourceIndex, double) { GetChannelGroup(sourceIndex, nullptr); }
void COggAudio::SetVoiceLoopEnd(int32_t sourceIndex, double) { GetChannelGroup(sourceIndex, nullptr); }
void COggAudio::SetVoiceLoop(int32_t sourceIndex, bool) { GetChannelGroup(sourceIndex, nullptr); }

bool COggAudio::AnyChannelPlays(const AudioSound*) const {
  for (const COggChannelGroup* g : channelGroups_)
    if (g) return true;  // a running group may play it: keep the stream
  return false;
}

void COggAudio::Update(std::vector<AudioVoice*>&) {
  // Streams being destroyed go once no channel plays them (last slot first).
  std::vector<AudioSound*>& streams = AudioCore().streams;
  for (size_t i = streams.size(); i-- > 0;) {
    AudioSound* s = streams[i];
    if (s && s->destroyPending && !AnyChannelPlays(s)) {
      delete s;
      streams[i] = nullptr;
    }
  }
}
