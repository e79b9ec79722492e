// Placeholder assets made at pack time: images drawn from a look (shape, colours, label, with
// the label rendered by FreeType) and sounds synthesised and encoded as Ogg Vorbis. Both are
// pure functions of their input, so packing is deterministic.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/manifest.h"

namespace pack {

// An RGBA image, rows of width x 4 bytes.
struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Draws labels with one font face (FreeType); the face is loaded once.
class LabelFont {
 public:
  explicit LabelFont(const std::string& path);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;
  bool Loaded() const { return m_face != nullptr; }
  // Draws UTF-8 text (ASCII is enough for labels) centred on (cx, cy), `pixels` high, in colour,
  // shrunk until it is at most `maxWidth` wide (below 1: the image's width less a pixel a side).
  void Draw(Image& image, const std::string& text, int32_t cx, int32_t cy, int32_t pixels, uint32_t rgb,
            int32_t maxWidth = 0) const;

 private:
  void* m_library = nullptr;
  void* m_face = nullptr;
};

// Frame `frame` of `frames` of a placeholder: figures step and bob, shots and pickups pulse,
// buttons show their hover look on frame 1, other shapes shift their shade, so that animation
// is visible. Shapes:
//   figure                 a character: body by `kind` (person, beast, ghost, blob, machine, boss,
//                          and people told apart by their gear: walker, runner, gunner, bomber,
//                          archer, medic, sniper, sword, mage, duo, ninja, brawler), eyes and a pointer by
//                          `facing`, a dark outline, and the label on the body unless the figure
//                          faces a way (the game mirrors facing figures, which would mirror it)
//   button, panel, box     a card with its caption (buttons lighten on odd frames, the hover's
//                          face; a button of kind "choice" dims on them, a choice not taken); a panel of
//                          kind "card" is a shop card, its caption past 0.645 of its width,
//                          clear of the padlock the game lays over the left end and the level it
//                          writes over the rest; one of kind "statcard" (the enemy cards) keeps its
//                          face a twelfth of its width short of its right end; one of kind
//                          "namecard" (a player's card, which the game tints) is a dark face
//                          in a rim and a bottom band that take the tint, so white text reads
//   go                     a button with a "go on" chevron and no caption (one sprite, many uses)
//   flag                   a flag on a pole: grey on frame 0, raised and green on the others
//   note, bomb             a banknote (money); a bomb with a lit fuse (the special's icon)
//   track                  railway still to be laid: sleepers and dashed rails running right
//   turret                 a defense on its base plate, by `kind`: a barrel (none), "twin",
//                          "rocket", or a "coil" or "wave" head that strikes all round
//   none                   nothing: a marker the player is not meant to see
//   bolt, orb, dart        projectiles (a dart flies right; the game turns it)
//   reticle                a steered cursor: a ring round a dot at the middle
//   gem, coin, cross       pickups (a cross is a first-aid box)
//   floor, wall, block     textures that tile: stones, bricks, planks
//   arrow                  the pointer, its tip at the top-left corner
//   padlock                a padlock at the left end, clear elsewhere (laid over locked cards)
//   grave                  an upright headstone on a mound, its label cut in, on frame 0; a
//                          rising soul on the others
//   cracks, ring           damage that grows along the frames; water around a clear middle
//   tree                   a crown over a trunk that stands on the bottom edge
//   barframe               a bar's frame: dark rails along the top and bottom of the middle
//                          two fifths, clear between them so that the bar shows
//   heart                  a heart (health); kind "cracked" breaks it (low health)
//   shield                 a heater shield with a rim and a boss
//   sign                   a board with words: the label's first line (up to a "#", the game's
//                          own line break) large in the accent colour, each later line smaller
//   shock, flash           a blast's shock ring (a bright band, clear inside and out) and its
//                          flash (a glow, white at the core, fading to its edge)
//   burst                  a fiery burst: a jagged star of flame that swells, then fades
//   slash                  a blade's swing: a crescent thinning to points at both ends
//   grass                  a tuft of blades on the bottom edge that lean with the frames
//   mine                   a land mine: a flat disc with a light that blinks
//   drone                  a drone from above: a body and four rotors that blur with the frames
//   blade                  a sword pointing right (grip, crossguard, blade; the game turns it)
//   bus, plane             vehicles: a bus from the side (front right), a plane from above
//                          flying right
//   zigzag                 a trail's texture: a bright zigzag along a faint band
// A look's opacity below 1 scales every pixel's alpha, for see-through bodies.
Image DrawPlaceholder(const PlaceholderLook& look, int32_t width, int32_t height, int32_t frame, int32_t frames,
                      const LabelFont& font);

// The sound's Ogg Vorbis bytes: a tone with a short attack and decay, a decaying noise burst, or
// a looping music bed (stereo); 22050 Hz.
std::vector<uint8_t> SynthesiseSound(const SoundEntry& sound);

// The folder of the system's fonts (the DejaVu family).
const char* SystemFontFolder();

}  // namespace pack
