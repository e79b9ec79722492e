/*
 * Serialises sequence specs into a SEQN chunk: a table of record offsets, then one record for each
 * present sequence. BuildSequenceChunk fills a table slot just before its record is written, and
 * SequenceWriter appends to the same chunk, so the order of calls is the order of bytes. Record
 * sends its event lists to Keyframes and its tracks to Track, which recurses into sub-tracks and
 * uses the same Keyframes and Key path. The optional layout collects offsets on the way and
 * changes no bytes.
 */
#include "tools/datafile/writer_sequences.h"

namespace datafile {

namespace {

const char* ModelName(int32_t type) {
  switch (type) {
    case 1: return "SwGraphicTrack";
    case 2: return "SwAudioTrack";
    case 3: return "SwRealTrack";
    case 4: return "SwColourTrack";
    case 5: return "SwBoolTrack";
    case 6: return "SwStringTrack";
    case 7: return "SwSequenceTrack";
    case 8: return "SwClipMaskTrack";
    case 9: return "SwClipMask_Mask";
    case 10: return "SwClipMask_Subject";
    case 11: return "SwGroupTrack";
    case 13: return "SwSpriteFramesTrack";
    case 14: return "SwInstanceTrack";
    case 17: return "SwTextTrack";
    case 18: return "SwParticleTrack";
    default: return "";
  }
}

// Types 8 to 11 end after their sub-tracks, with no padding and no keyframe section; a number
// unknown to ModelName still gets one.
bool HasKeys(int32_t type) { return type != 8 && type != 9 && type != 10 && type != 11; }

// List kinds for the switch in Key, numbered in gaps that ModelName leaves so that they don't
// clash with a track type it names.
enum : int32_t { kMessages = 15, kMoments = 16 };

class SequenceWriter {
 public:
  SequenceWriter(Chunk& c, SequenceChunkLayout* layout) : m_c(c), m_layout(layout) {}

  void Record(const SequenceSpec& s) {
    m_c.PutString(s.name);
    m_c.PutU32(uint32_t(s.loopmode));
    m_c.PutU32(FloatBits(s.playbackSpeed));
    m_c.PutU32(uint32_t(s.playbackSpeedType));
    m_c.PutU32(FloatBits(s.length));
    m_c.PutU32(uint32_t(s.xorigin));
    m_c.PutU32(uint32_t(s.yorigin));
    m_c.PutU32(FloatBits(s.volume));
    Keyframes(s.messages, kMessages);
    m_c.PutU32(uint32_t(s.tracks.size()));
    for (const SequenceTrackSpec& t : s.tracks) Track(t);
    m_c.PutU32(uint32_t(s.eventFunctions.size()));
    for (const auto& [id, name] : s.eventFunctions) {
      m_c.PutU32(uint32_t(id));
      m_c.PutString(name);
    }
    Keyframes(s.moments, kMoments);
  }

 private:
  void Curve(const std::vector<CurveChannelSpec>& channels) {
    m_c.PutU32(0);
    m_c.PutU32(uint32_t(channels.size()));
    for (const CurveChannelSpec& ch : channels) {
      m_c.PutString(ch.name);
      m_c.PutU32(ch.type);
      m_c.PutU32(ch.iterations);
      m_c.PutU32(uint32_t(ch.points.size()));
      for (const auto& p : ch.points)
        for (float f : p) m_c.PutU32(FloatBits(f));
    }
  }

  // A missing int becomes 0 so that the key keeps its fixed word count: an audio key with ints {7}
  // writes 7, 0, 0.
  int32_t Int(const SequenceKeySpec& k, size_t i) const { return i < k.ints.size() ? k.ints[i] : 0; }
  std::string Text(const SequenceKeySpec& k, size_t i) const { return i < k.texts.size() ? k.texts[i] : ""; }

  void Key(const SequenceKeySpec& k, int32_t type) {
    m_c.PutU32(uint32_t(k.channel));
    switch (type) {
      case kMessages:
        m_c.PutU32(uint32_t(k.texts.size()));
        for (const std::string& t : k.texts) m_c.PutString(t);
        break;
      case kMoments:
        m_c.PutU32(k.texts.empty() ? 0u : 1u);
        if (!k.texts.empty()) m_c.PutString(k.texts[0]);
        break;
      case 2:
        for (size_t i = 0; i < 3; ++i) m_c.PutU32(uint32_t(Int(k, i)));
        break;
      case 3:
      case 4:
        m_c.PutU32(type == 3 ? FloatBits(k.value) : k.colour);
        m_c.PutU32(k.embedded ? 1u : 0u);
        m_c.PutU32(uint32_t(k.curveIndex));
        // The curve index is written even for an embedded curve; the flag is what tells a reader
        // whether curve data follows.
        if (k.embedded) Curve(k.curve);
        break;
      case 6: m_c.PutString(Text(k, 0)); break;
      case 17:
        m_c.PutString(Text(k, 0));
        for (size_t i = 0; i < 3; ++i) m_c.PutU32(uint32_t(Int(k, i)));
        break;
      default: m_c.PutU32(uint32_t(Int(k, 0))); break;
    }
  }

  void Keyframes(const std::vector<SequenceKeyframeSpec>& list, int32_t type) {
    m_c.PutU32(uint32_t(list.size()));
    for (const SequenceKeyframeSpec& kf : list) {
      m_c.PutU32(FloatBits(kf.frame));
      m_c.PutU32(FloatBits(kf.length));
      m_c.PutU32(kf.stretch ? 1u : 0u);
      m_c.PutU32(kf.disabled ? 1u : 0u);
      m_c.PutU32(uint32_t(kf.keys.size()));
      for (const SequenceKeySpec& k : kf.keys) Key(k, type);
    }
  }

  // Sub-tracks are written whole before this track's own keyframes, so keyframeSections lists
  // children ahead of their parent.
  void Track(const SequenceTrackSpec& t) {
    m_c.PutString(t.model.empty() ? ModelName(t.type) : t.model);
    m_c.PutString(t.name);
    m_c.PutU32(uint32_t(t.subType));
    m_c.PutU32(uint32_t(t.traits));
    m_c.PutU32(t.creationOnly ? 1u : 0u);
    m_c.PutU32(uint32_t(t.tags.size()));
    m_c.PutU32(uint32_t(t.resources.size()));
    m_c.PutU32(uint32_t(t.subTracks.size()));
    for (const auto& [type, id] : t.tags) {
      m_c.PutU32(uint32_t(type));
      // A tag takes two words for type 0 and one word otherwise.
      if (type == 0) m_c.PutU32(uint32_t(id));
    }
    size_t curve = 0;
    for (const std::string& r : t.resources) {
      m_c.PutString(r);
      // The counter moves only on this resource name, so curves pair up by order among such
      // entries, not by resource index. Once the curves run out, an empty one is written as two
      // zero words.
      if (r == "BdAnimCurve") Curve(curve < t.curves.size() ? t.curves[curve++] : std::vector<CurveChannelSpec>{});
    }
    for (const SequenceTrackSpec& sub : t.subTracks) Track(sub);
    if (!HasKeys(t.type)) return;
    // The payload starts on the file's 4-byte grid, so its own grid is the file's.
    while (m_c.Size() % 4 != 0) m_c.bytes.push_back(0);
    // Taken after the padding and before the interpolation word, so the offset marks the section's
    // first byte.
    if (m_layout) m_layout->keyframeSections.push_back(m_c.Size());
    if (t.type == 3 || t.type == 4) m_c.PutU32(uint32_t(t.interpolation));
    Keyframes(t.keyframes, t.type);
  }

  Chunk& m_c;
  SequenceChunkLayout* m_layout;
};

}  // namespace

Chunk BuildSequenceChunk(const std::vector<SequenceSpec>& sequences, SequenceChunkLayout* layout) {
  Chunk c("SEQN");
  c.PutU32(1);
  c.PutU32(uint32_t(sequences.size()));
  const uint32_t table = c.Size();
  c.Grow(sequences.size() * 4);
  SequenceWriter writer(c, layout);
  for (size_t i = 0; i < sequences.size(); ++i) {
    const SequenceSpec& s = sequences[i];
    if (!s.present) {
      // Keeps layout->records indexed like sequences; the table slot stays 0.
      if (layout) layout->records.push_back(0);
      continue;
    }
    // The filler goes in before the offset is read: with three sequences the table ends at 20, so
    // a misalign of 1 puts the first record at 21.
    c.Grow(s.misalign);
    if (layout) layout->records.push_back(c.Size());
    c.SetLocal(table + uint32_t(i) * 4, c.Size());
    writer.Record(s);
  }
  return c;
}

void AddSequences(DataFileWriter& w, const std::vector<SequenceSpec>& sequences) {
  w.AddChunk(BuildSequenceChunk(sequences));
}

}  // namespace datafile
