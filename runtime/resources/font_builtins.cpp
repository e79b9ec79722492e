// The font builtins: a font is read as a font reference or index against the font table's slots
// (an empty slot passes the range test and finds nothing). Font files go through the font
// module, which reads them from the save and bundle areas only (or a system font by bare name).
#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/fonts/font.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/sprites/sprite.h"

using namespace res;

namespace {

// Gives scripts access to the font table: reading properties, adding fonts from files or sprites,
// replacing and deleting them. Most routines read their font through FontIndex, which reports an
// index outside the table and returns -1. Shared templates do the counting and the existence
// checks, and a small lambda supplies the step that differs. An empty slot passes the range test,
// so the null or Font_Exists test that follows is still needed.
int32_t FontIndex(RValue* args, int i) { return AssetArg(args, i, REFTYPE_FONT, Read::Full, Font_Count()); }

// The fallback is stored first, so a wrong argument count, a bad index and an empty slot all leave
// it as the answer. The lambda runs only with a font that was found.
template <typename Get>
void FontGetter(RValue& result, int argc, RValue* args, double fallback, Get get) {
  Real(result, fallback);
  if (!Count(argc, 1)) return;
  if (const CFontBd* f = Font_Get(FontIndex(args, 0))) Real(result, get(f));
}

// font_add_sprite and its map form: the sprite is read as an index and must exist.
template <typename Add>
void AddSprite(RValue& result, int argc, RValue* args, Add add) {
  // The checks come before the lambda, so the remaining arguments are read only once the sprite is
  // known to exist.
  Real(result, -1);
  if (!Count(argc, 4)) return;
  const int32_t sprite = TdGI32(args, 0);
  if (!Sprite_Exists(sprite)) {
    Error_Report("Trying to create font from non-existing sprite.");
    return;
  }
  Ref(result, add(sprite), REFTYPE_FONT);
}

// font_replace_sprite and its map form: the font, then the sprite, must exist.
template <typename Replace>
void ReplaceSprite(RValue& result, int argc, RValue* args, Replace replace) {
  Real(result, 0);
  if (!Count(argc, 5)) return;
  // Both arguments are read before either is tested, and the font is tested first: if both are
  // missing, the font's message is the one reported and the sprite's is not.
  const int32_t font = FontIndex(args, 0);
  const int32_t sprite = TdGI32(args, 1);
  if (!Font_Exists(font)) {
    Error_Report("Trying to replace non-existing font.");
    return;
  }
  if (!Sprite_Exists(sprite)) {
    Error_Report("Trying to replace font from non-existing sprite.");
    return;
  }
  Real(result, replace(font, sprite) ? 1 : 0);
}

}  // namespace

RES_FN(F_FontExists) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 1)) return;
  // The quiet read skips the range test, so asking about an index outside the table gives 0
  // without AssetArg's range error. The count of 0 is not used in this mode.
  Real(result, Font_Exists(AssetArg(args, 0, REFTYPE_FONT, Read::Quiet, 0)) ? 1 : 0);
}
RES_FN(F_FontGetName) {
  RES_UNUSED;
  if (!Count(argc, 1)) return;
  // TypeOnly also skips the range test, and Text turns a null name into an empty string.
  Text(result, Font_GetName(AssetArg(args, 0, REFTYPE_FONT, Read::TypeOnly, 0)));
}
RES_FN(F_FontGetFontName) {
  RES_UNUSED;
  Text(result, "");
  if (!Count(argc, 1)) return;
  if (const CFontBd* f = Font_Get(FontIndex(args, 0))) Text(result, f->name);
}
RES_FN(F_FontGetSize) {
  RES_UNUSED;
  FontGetter(result, argc, args, 0, [](const CFontBd* f) { return double(f->size); });
}
RES_FN(F_FontGetBold) {
  RES_UNUSED;
  FontGetter(result, argc, args, 0, [](const CFontBd* f) { return f->bold ? 1 : 0; });
}
RES_FN(F_FontGetItalic) {
  RES_UNUSED;
  FontGetter(result, argc, args, 0, [](const CFontBd* f) { return f->italic ? 1 : 0; });
}
RES_FN(F_FontGetFirst) {
  RES_UNUSED;
  // The character range getters fall back to -1, where size, bold and italic fall back to 0.
  FontGetter(result, argc, args, -1, [](const CFontBd* f) { return f->first; });
}
RES_FN(F_FontGetLast) {
  RES_UNUSED;
  FontGetter(result, argc, args, -1, [](const CFontBd* f) { return f->last; });
}
RES_FN(F_FontAddEnableAA) {
  RES_UNUSED;
  if (!Count(argc, 1)) return;
  Font_SetAddAntialias(TdGB(args, 0));
}
RES_FN(F_FontAddGetEnableAA) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 0)) return;
  Real(result, Font_GetAddAntialias() ? 1 : 0);
}
RES_FN(F_FontSetCacheSize) {
  RES_UNUSED;
  // The arguments are neither counted nor read; the call has no effect beyond returning 0.
  Real(result, 0);
}
RES_FN(F_FontAdd) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 6)) return;
  const int32_t index = Font_AddFile(TdGS(args, 0), TdGF(args, 1), TdGB(args, 2), TdGB(args, 3), TdGI32(args, 4),
                                     TdGI32(args, 5));
  Ref(result, index, REFTYPE_FONT);
}
RES_FN(F_FontAddSprite) {
  RES_UNUSED;
  // The second argument is read as a number here and as a string in the map form below; the sprite
  // and the last two arguments are read alike in both.
  AddSprite(result, argc, args,
            [args](int32_t sprite) { return Font_AddSprite(sprite, TdGI32(args, 1), TdGB(args, 2), TdGI32(args, 3)); });
}
RES_FN(F_FontAddSpriteExt) {
  RES_UNUSED;
  AddSprite(result, argc, args,
            [args](int32_t sprite) { return Font_AddSpriteExt(sprite, TdGS(args, 1), TdGB(args, 2), TdGI32(args, 3)); });
}
RES_FN(F_FontReplaceSprite) {
  RES_UNUSED;
  ReplaceSprite(result, argc, args, [args](int32_t font, int32_t sprite) {
    return Font_ReplaceSprite(font, sprite, TdGI32(args, 2), TdGB(args, 3), TdGI32(args, 4));
  });
}
RES_FN(F_FontReplaceSpriteExt) {
  RES_UNUSED;
  ReplaceSprite(result, argc, args, [args](int32_t font, int32_t sprite) {
    return Font_ReplaceSpriteExt(font, sprite, TdGS(args, 2), TdGB(args, 3), TdGI32(args, 4));
  });
}
RES_FN(F_FontDelete) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 1)) return;
  const int32_t index = FontIndex(args, 0);
  // This catches the -1 from a failed range test as well as an empty slot inside the table, so
  // Font_Delete gets an existing font.
  if (!Font_Exists(index)) {
    Error_Report("Trying to delete non-existing font.");
    return;
  }
  Real(result, Font_Delete(index) ? 1 : 0);
}
