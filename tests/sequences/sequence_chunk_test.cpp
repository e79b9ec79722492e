// The SEQN chunk written by the data-file writer and read back: the sequence's fields, track
// order, keys of every layout, message keys at the end of a sequence, keyframe sections on the
// file's 4-byte grid, links to tracks read later, and damaged copies refused with a message.
#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "tests/data/game_fixture.h"
#include "tests/sequences/sequence_specs.h"
#include "tools/datafile/writer_curves.h"
#include "tools/datafile/writer_sequences.h"

namespace {

using datafile::CurveChannelSpec;
using datafile::SequenceKeyframeSpec;
using datafile::SequenceKeySpec;
using datafile::SequenceSpec;
using datafile::SequenceTrackSpec;
using seqspec::Key;
using seqspec::Keyframe;
using seqspec::Track;

// The two points are (0, 0) and (1, 2), so the value halfway along is 1, which is what
// ARecordReadsBackWithItsTracksInReverseAndItsKeys expects from Evaluate(0.5f).
CurveChannelSpec Ramp(const char* name) {
  CurveChannelSpec ch;
  ch.name = name;
  ch.points = {{0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}};
  return ch;
}

// Follows the next pointers from the given head, so the result shows the order of the linked list,
// not that of the file. A track without a name adds an empty string, because a std::string may not
// be built from a null pointer.
std::vector<std::string> Names(const CSequenceBaseTrack* head) {
  std::vector<std::string> out;
  for (const CSequenceBaseTrack* t = head; t; t = t->next) out.push_back(t->name ? t->name : "");
  return out;
}

// A sequence whose tracks use every key layout, with its record off the 4-byte grid.
SequenceSpec FullSequence() {
  SequenceSpec s;
  s.misalign = 2;
  s.name = "seq_intro";
  s.loopmode = 2;
  s.playbackSpeed = 24;
  s.playbackSpeedType = 1;
  s.length = 10;
  s.xorigin = 16;
  s.yorigin = -8;
  s.volume = 0.5f;
  // The later key is listed first, yet the read-back expects frame 9.9 at index 0, so the store is
  // ordered by frame. With a length of 10, the key at 9.9999 has to come back at exactly 10 with
  // length 0, while 9.9 is far enough from the end to keep its frame.
  s.messages = {Keyframe(9.9999f, 10, {Key(0, {}, {"boom", ""})}), Keyframe(9.9f, 3, {Key(0, {}, {"near"})})};
  s.moments = {Keyframe(2, 0, {Key(0, {}, {"on_moment"})})};
  // No test registers a function called "nowhere"; the preparation test relies on that to see an
  // event that stays at -1.
  s.eventFunctions = {{3, "on_step"}, {9, "on_step"}, {1, ""}, {0, "nowhere"}};

  SequenceTrackSpec real = Track(3, "position", {});
  real.interpolation = 1;
  // Both keys share one keyframe and differ by channel: channel 0 holds a plain number, channel 1
  // a curve written inside the key. KeyOf(0) and KeyOf(1) tell them apart after loading.
  SequenceKeySpec plain = Key(0);
  plain.value = 4.5f;
  SequenceKeySpec curved = Key(1);
  curved.embedded = true;
  curved.curve = {Ramp("x")};
  real.keyframes = {Keyframe(0, 5, {plain, curved})};
  // Two resources but one curve: the second resource is of another kind and must not take a curve
  // from the file, or the reader would run on into the data that follows.
  real.resources = {"BdAnimCurve", "Other"};
  real.curves = {{Ramp("owned")}};

  SequenceTrackSpec group = Track(11, "group");
  // The first word is 2, neither 0 nor 1, so it shows that wrap is compared with 1 and not merely
  // tested for being non-zero.
  SequenceKeySpec text = Key(0, {2, 0x0102, 7}, {"hello"});
  group.subTracks = {Track(17, "text", {Keyframe(1, 2, {text})}), Track(5, "flag", {Keyframe(0, 1, {Key(0, {256})})})};
  group.tags = {{1, 0}, {2, 0}, {7, 0}};

  SequenceKeySpec colour = Key(0);
  colour.colour = 0x80FF0000u;
  SequenceTrackSpec colours = Track(4, "blend_multiply", {Keyframe(0, 1, {colour})});
  SequenceTrackSpec audio = Track(2, "sound", {Keyframe(3, 1, {Key(0, {4, 5, 1})})});
  // Readers of this list see it backwards: the loaded list begins with "sound" and its lastTrack
  // is "position". Adding or moving a track here shifts the prev steps that the read-back test
  // takes.
  s.tracks = {real, group, colours, audio};
  return s;
}

class SequenceChunkTest : public datatest::GameDataTest {
 protected:
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    GeneralInfo_Get().newerBehaviour = true;
  }
  // The file's bytes with the chunk at payload offset `payload`.
  std::vector<uint8_t> Bytes(const std::vector<SequenceSpec>& sequences, datafile::SequenceChunkLayout* layout,
                             size_t* payload) {
    datafile::DataFileWriter w;
    // The offsets that the layout receives count from the start of the chunk's payload, so callers
    // add *payload to reach a byte of the file.
    w.AddChunk(datafile::BuildSequenceChunk(sequences, layout));
    // The payload begins 8 bytes after the first "SEQN" in the file. The search needs the chunk to
    // be there and no earlier bytes to spell the same letters, which holds as this is the one
    // chunk added.
    std::vector<uint8_t> bytes = w.Build();
    *payload = size_t(static_cast<const uint8_t*>(memmem(bytes.data(), bytes.size(), "SEQN", 4)) - bytes.data()) + 8;
    return bytes;
  }
  // Takes the bytes through a real file, so a damaged copy meets the same loader as an intact one.
  bool LoadBytes(const std::vector<uint8_t>& bytes) {
    WriteBytes(bytes);
    return LoadPath((dir / "data.win").string());
  }
};

TEST_F(SequenceChunkTest, ARecordReadsBackWithItsTracksInReverseAndItsKeys) {
  datafile::SequenceChunkLayout layout;
  size_t payload = 0;
  const std::vector<uint8_t> bytes = Bytes({FullSequence(), SequenceSpec{false}}, &layout, &payload);
  // Alignment is counted from the start of the file, hence the payload added to each offset. With
  // the payload itself on the grid, an uneven record can come only from the record's own offset.
  ASSERT_EQ(payload % 4, 0u);
  EXPECT_NE((payload + layout.records[0]) % 4, 0u) << "the record lies off the grid";
  for (uint32_t section : layout.keyframeSections) EXPECT_EQ((payload + section) % 4, 0u);
  ASSERT_TRUE(LoadBytes(bytes)) << LoadGame_LastError();

  CSequence* s = CSequenceManager::GetSequence(0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, "seq_intro");
  EXPECT_TRUE(s->fromDataFile);
  EXPECT_EQ(s->loopmode, 2);
  EXPECT_EQ(s->playbackSpeed, 24);
  EXPECT_EQ(s->playbackSpeedType, 1);
  EXPECT_EQ(s->xorigin, 16);
  EXPECT_EQ(s->yorigin, -8);
  EXPECT_EQ(s->volume, 0.5f);
  EXPECT_EQ(Names(s->tracks), (std::vector<std::string>{"sound", "blend_multiply", "group", "position"}));
  // Tracks come back in reverse, so the first one in the file is the last in the list, and prev
  // leads from it through the file's order.
  EXPECT_STREQ(s->lastTrack->name, "position");
  CSequence* missing = CSequenceManager::GetSequence(1);
  ASSERT_NE(missing, nullptr) << "a record offset of 0 keeps its index";
  // The absent record still gives a sequence with a default speed of 30 and its own index, so the
  // indices of sequences after it would not shift.
  EXPECT_EQ(missing->playbackSpeed, 30);
  EXPECT_EQ(missing->index, 1);

  // Message keys just short of the end are at the end, and last no frames.
  IKeyframeStore* messages = s->messageEventKeyframes;
  ASSERT_EQ(messages->keyframeCount, 2);
  EXPECT_EQ(messages->keyframes[0]->frame, 9.9f);
  EXPECT_EQ(messages->keyframes[1]->frame, 10);
  EXPECT_EQ(messages->keyframes[1]->length, 0);
  auto* boom = static_cast<CMessageEventKey*>(messages->keyframes[1]->GetFirstKey());
  ASSERT_EQ(boom->eventCount, 2);
  EXPECT_STREQ(boom->events[0], "boom");
  EXPECT_EQ(boom->events[1], nullptr);

  CSequenceBaseTrack* position = s->lastTrack;
  EXPECT_EQ(position->type, TRACK_REAL);
  EXPECT_EQ(static_cast<CSequenceParameterTrack*>(position)->interpolation, 1);
  ASSERT_EQ(position->ownedCurveCount, 1) << "only BdAnimCurve resources carry a curve";
  // A curve owned by the track is entered in the manager's table under its own index, unlike the
  // curve inside a key below, which has index -1.
  EXPECT_EQ(CAnimCurveManager::GetCurve(position->ownedCurves[0]->index), position->ownedCurves[0]);
  const KeyframeBase* kf = position->keyframeStore->keyframes[0];
  // These casts are not checked at run time: the key class must match the type of the track that
  // was read, here TRACK_REAL.
  auto* plain = static_cast<CRealTrackKey*>(kf->KeyOf(0));
  auto* curved = static_cast<CRealTrackKey*>(kf->KeyOf(1));
  EXPECT_EQ(plain->value, 4.5f);
  ASSERT_NE(curved->curve, nullptr);
  EXPECT_EQ(curved->curve->index, -1) << "a key's own curve stays out of the table";
  EXPECT_FLOAT_EQ(curved->curve->channels[0]->Evaluate(0.5f), 1);

  CSequenceBaseTrack* group = position->prev;
  EXPECT_FALSE(group->IsTrackVisible());
  EXPECT_FALSE(group->IsTrackEnabled());
  EXPECT_EQ(Names(group->tracks), (std::vector<std::string>{"flag", "text"}));
  EXPECT_EQ(group->tracks->parent, group);
  auto* flag = static_cast<CBoolTrackKey*>(group->tracks->keyframeStore->keyframes[0]->GetFirstKey());
  // 256 is 0x100, whose low byte is 0, so the flag reads false although the whole word is not
  // zero.
  EXPECT_FALSE(flag->value) << "only the low byte of 256 counts";
  auto* text = static_cast<CTextTrackKey*>(group->lastTrack->keyframeStore->keyframes[0]->GetFirstKey());
  EXPECT_STREQ(text->text, "hello");
  EXPECT_FALSE(text->wrap) << "wrap only for the word 1";
  EXPECT_EQ(text->alignment, 0x0102);
  EXPECT_EQ(text->fontIndex, 7);
  auto* colour = static_cast<CColorTrackKey*>(group->prev->keyframeStore->keyframes[0]->GetFirstKey());
  EXPECT_EQ(colour->colour, 0x80FF0000u);
  auto* sound = static_cast<CAudioTrackKey*>(s->tracks->keyframeStore->keyframes[0]->GetFirstKey());
  EXPECT_EQ(sound->soundIndex, 4);
  EXPECT_EQ(sound->emitterIndex, 5);
  EXPECT_EQ(sound->playbackMode, 1);

  EXPECT_EQ(s->eventFunctionCount, 3) << "entries with a name count";
  EXPECT_EQ(Sequence_FindIndexByName("seq_intro"), 0);
  // The lookup distinguishes upper and lower case and answers -1 when no name matches.
  EXPECT_EQ(Sequence_FindIndexByName("SEQ_INTRO"), -1);
}

void F_OnStep(RValue& r, CInstance*, CInstance*, int, RValue*) { r.SetReal(1); }

TEST_F(SequenceChunkTest, PreparationBindsTheEventFunctionsThatExist) {
  BuiltinFunction_Clear();
  // The names must be registered before Sequence_Prepare, which looks them up. Clearing the table
  // first makes these two the only ones it can find.
  BuiltinFunction_Register("on_step", F_OnStep, 0, 0);
  BuiltinFunction_Register("on_moment", F_OnStep, 0, 0);
  datafile::DataFileWriter w;
  datafile::AddSequences(w, {FullSequence()});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  CSequence* s = CSequenceManager::GetSequence(0);
  ASSERT_TRUE(Sequence_Prepare());
  RValue* step = s->FindMemberByName("event_step");
  ASSERT_NE(step, nullptr);
  EXPECT_TRUE(Object_IsMethodValue(*step));
  EXPECT_EQ(s->FindMemberByName("event_create")->AsReal(), -1) << "a name that is no function stays unbound";
  auto* moment = static_cast<CMomentEventKey*>(s->momentKeyframes->keyframes[0]->GetFirstKey());
  EXPECT_TRUE(Object_IsMethodValue(*moment->FindMemberByName("event")));
  // Once bound, the moment key holds a method value in "event" and no longer keeps the name.
  EXPECT_EQ(moment->eventName, nullptr);
  BuiltinFunction_Clear();
}

TEST_F(SequenceChunkTest, ALinkToATrackReadLaterResolvesOnFirstUse) {
  // Track ids come from one counter: the two tracks read next take the following ids.
  CSequenceBaseTrack* probe = Track_Create(TRACK_GROUP);
  const int32_t first = probe->trackId + 1;
  SequenceSpec s;
  SequenceTrackSpec linking = Track(3, "linking", {Keyframe(0, 1, {Key(0)})});
  // If the probe had id 40, "linking" would get 41 and "target" 42, and the tag would hold 42: an
  // id that no track has yet when the tag is read.
  linking.tags = {{0, first + 1}};
  SequenceTrackSpec target = Track(3, "target", {Keyframe(4, 1, {Key(0)}), Keyframe(8, 1, {Key(0)})});
  s.tracks = {linking, target};
  datafile::DataFileWriter w;
  datafile::AddSequences(w, {s});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  CSequenceBaseTrack* a = CSequenceManager::GetSequence(0)->lastTrack;
  // Everything below rests on this id. A track created between the probe and the load would shift
  // the numbers and make the link point elsewhere.
  ASSERT_EQ(a->trackId, first);
  EXPECT_EQ(a->keyframeStore->keyframeCount, 1) << "its own keyframes went to its own store";
  EXPECT_EQ(a->GetLinkedTrack(), a->prev);
  EXPECT_EQ(a->GetKeyframeCount(), 2) << "read through the link";
}

TEST_F(SequenceChunkTest, DamagedCopiesAreRefusedWithAMessage) {
  datafile::SequenceChunkLayout layout;
  size_t payload = 0;
  SequenceSpec s;
  s.tracks = {Track(3, "x", {Keyframe(0, 1, {Key(0)})})};
  const std::vector<uint8_t> good = Bytes({s}, &layout, &payload);
  // The untouched copy must load first; otherwise the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(LoadBytes(good)) << LoadGame_LastError();
  const size_t record = payload + layout.records[0];
  // This holds because the sequence has no messages, so the track count directly follows the
  // message count. The word after it is the first track's model name, and the next is its own
  // name.
  const size_t tracks = record + 8 * 4 + 4;  // past the eight fields and the message count
  const size_t section = payload + layout.keyframeSections[0];
  const struct {
    const char* what;
    size_t at;
    uint32_t word;
  } damages[] = {
      {"a record offset past the chunk", payload + 8, uint32_t(good.size() + 64)},
      {"a record offset before the chunk", payload + 8, 8},
      {"a sequence count past the table", payload + 4, 1000},
      {"a track count past the chunk", tracks, 0x01000000},
      {"a keyframe count past the chunk", section + 4, 0x00800000},
      {"a channel count past the chunk", section + 8 + 16, 0x00400000},
      {"a name outside the file", record, uint32_t(good.size() + 9)},
      {"a track model that names no kind", tracks + 4, 0},
      {"a playback speed that is NaN", record + 8, 0x7FC00000u},
      {"a length that is infinite", record + 16, 0x7F800000u},
  };
  for (const auto& d : damages) {
    // Each case starts from the intact bytes, so one damage cannot hide behind an earlier one.
    std::vector<uint8_t> bytes = good;
    // A word of 0 marks the case that copies the track's name instead; another case could not use
    // 0 as its literal value.
    uint32_t word = d.word;
    // The model name becomes the track's own name, "x", which names no kind.
    if (d.word == 0) memcpy(&word, &good[tracks + 8], 4);
    memcpy(&bytes[d.at], &word, 4);
    EXPECT_FALSE(LoadBytes(bytes)) << d.what;
    // The tag in the message shows that this chunk's reader refused the file, not some other part
    // of the load.
    EXPECT_NE(LoadGame_LastError().find("SEQN"), std::string::npos) << d.what << ": " << LoadGame_LastError();
  }
}

// A curve channel's iteration count sets how many samples each segment takes: a count past what
// a curve may have would stall the first evaluation, so the load refuses it.
TEST_F(SequenceChunkTest, CurveChannelsWithMoreIterationsThanACurveMayHaveAreRefused) {
  // The limit itself must pass and one more must fail. The value -1 is stored as the unsigned word
  // 4294967295 and must be refused too.
  for (int32_t iterations : {16, kMaxCurveIterations, kMaxCurveIterations + 1, 1 << 30, -1}) {
    CurveChannelSpec ch = Ramp("x");
    ch.type = 2;
    ch.iterations = uint32_t(iterations);
    datafile::DataFileWriter w;
    w.AddChunk(datafile::BuildCurveChunk({datafile::CurveSpec{"curve", {ch}}}));
    const bool fits = iterations >= 0 && iterations <= kMaxCurveIterations;
    EXPECT_EQ(LoadBytes(w.Build()), fits) << iterations << ": " << LoadGame_LastError();
    if (!fits) {
      EXPECT_NE(LoadGame_LastError().find("more iterations than a curve may have"), std::string::npos)
          << LoadGame_LastError();
    }
  }
}

TEST_F(SequenceChunkTest, LinksThatComeBackRoundAreRefused) {
  for (int32_t ring : {1, 2}) {
    // The tracks read next take the counter's following ids: each links to the next, the last
    // to the first.
    const int32_t first = Track_Create(TRACK_GROUP)->trackId + 1;
    SequenceSpec s;
    for (int32_t i = 0; i < ring; ++i) {
      SequenceTrackSpec t = Track(3, "ring", {Keyframe(0, 1, {Key(0)})});
      // With a ring of 1 the track links to itself: first + (0 + 1) % 1 is first. With a ring of 2
      // the first links to first + 1 and that one back to first.
      t.tags = {{0, first + (i + 1) % ring}};
      s.tracks.push_back(t);
    }
    datafile::DataFileWriter w;
    datafile::AddSequences(w, {s});
    // Following such links would never reach a track without one, so the load has to refuse them
    // before anything asks for the linked track.
    EXPECT_FALSE(Load(w)) << ring;
    EXPECT_NE(LoadGame_LastError().find("links lead back"), std::string::npos) << LoadGame_LastError();
  }
}

}  // namespace
