// The asset tag builtins: tags added to, removed from, listed and tested on assets, and the
// assets found by their tags. The registry is tag_manager.h.
#include <optional>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/resources/resources.h"
#include "runtime/resources/tag_manager.h"

using namespace res;

namespace {

using TagTextList = std::optional<std::vector<const char*>>;

// A tag list argument at `position` (1-based): a string, or the strings of an array (other
// elements skipped). None, after the family's notice, for an array without items or anything
// else. The texts belong to the argument.
TagTextList Resource_ReadTagList(RValue* args, int position, const char* name) {
  const RValue& v = args[position - 1];
  if (v.Kind() == VALUE_STRING) return std::vector<const char*>{RValue::GetString(v)};
  if (v.Kind() == VALUE_ARRAY) {
    const ArrayRecord* rec = v.pArray;
    if (!rec || rec->length <= 0 || !rec->items) {
      OutputConsole().Output("%s: array parameter %d invalid\n", name, position);
      return std::nullopt;
    }
    // The list is a standard container's: charged first (none, when the meter refuses it).
    if (!MeteredWork_ChargeElements<const char*>(size_t(rec->length))) return std::nullopt;
    std::vector<const char*> texts;
    texts.reserve(size_t(rec->length));
    for (int32_t i = 0; i < rec->length; ++i)
      if (rec->items[i].Kind() == VALUE_STRING) texts.push_back(RValue::GetString(rec->items[i]));
    return texts;
  }
  OutputConsole().Output("%s: parameter %d should be string or array of strings\n", name, position);
  return std::nullopt;
}

struct TaggedAssetArg {
  int32_t index = -1;
  int32_t kind = -1;
};
// The asset the first argument names: a name looked up over every kind, a reference to an asset
// (its own kind unless the kind argument is given), or an index whose kind is the argument at
// `kindAt`. Without that argument a bare number cannot name an asset: "<name>() - asset type
// argument is required"; false then.
bool ReadTaggedAsset(RValue* args, int argc, int kindAt, const char* name, TaggedAssetArg* out) {
  const RValue& v = args[0];
  if (v.Kind() == VALUE_STRING) {
    out->index = Asset_FindByName(RValue::GetString(v), &out->kind);
    return true;
  }
  if (argc > kindAt) {
    out->index = TdGI32(args, 0);
    out->kind = TdGI32(args, kindAt);
    return true;
  }
  if (v.Kind() == VALUE_REF && (RValue_RefType(v) & 0xFF000000) == kAssetRefBase) {
    out->index = RValue_RefIndex(v);
    out->kind = RValue_RefType(v) & 0xFF;
    return true;
  }
  Error_Report("%s() - asset type argument is required", name);
  return false;
}

bool TagArgCountIn(int argc, int low, int high, const char* name) {
  if (argc >= low && argc <= high) return true;
  Error_Report("%s() - wrong number of arguments", name);
  return false;
}

void EmptyTagArray(RValue& r) { Array_CreateValue(r); }

// r = a new array of the texts as strings.
void TagTextArray(RValue& r, const std::vector<const char*>& texts) {
  if (!Array_CreateValue(r)) return;
  ++r.pArray->refCount;
  for (int32_t i = int32_t(texts.size()) - 1; i >= 0; --i) {
    RValue v;
    v.ConstructUndefined();
    RValue::InitString(v, texts[size_t(i)]);
    Array_SetElement(&r, &v, nullptr, i);
    RValue::FreeIfOwning(v);
  }
  --r.pArray->refCount;
}

// The body of asset_add_tags, asset_remove_tags and the two tests: counts 2 or 3, the asset,
// the tags at position 2. `name` names the count and asset-type errors, `tagsName` the tag list's
// notices (the two tests share "asset_has_tag").
template <typename Op>
void AssetTagsOperation(RValue& result, int argc, RValue* args, const char* name, const char* tagsName, Op op) {
  Real(result, 0);
  if (!TagArgCountIn(argc, 2, 3, name)) return;
  TaggedAssetArg a;
  if (!ReadTaggedAsset(args, argc, 2, name, &a)) return;
  const TagTextList tags = Resource_ReadTagList(args, 2, tagsName);
  if (!tags) return;
  Real(result, op(a, tags->data(), int32_t(tags->size())) ? 1 : 0);
}

void Resource_AssetHasTags(RValue& result, int argc, RValue* args, bool all) {
  AssetTagsOperation(result, argc, args, all ? "asset_has_tag" : "asset_has_any_tag", "asset_has_tag",
              [all](const TaggedAssetArg& a, const char* const* t, int32_t n) {
                return TagManager_HasTags(a.index, a.kind, t, n, all);
              });
}

}  // namespace

RES_FN(F_AssetAddTags) {
  RES_UNUSED;
  AssetTagsOperation(result, argc, args, "asset_add_tags", "asset_add_tags", [](const TaggedAssetArg& a, const char* const* t, int32_t n) {
    return TagManager_AddTags(a.index, a.kind, t, n);
  });
}

RES_FN(F_AssetRemoveTags) {
  RES_UNUSED;
  AssetTagsOperation(result, argc, args, "asset_remove_tags", "asset_remove_tags", [](const TaggedAssetArg& a, const char* const* t, int32_t n) {
    return TagManager_RemoveTags(a.index, a.kind, t, n);
  });
}

RES_FN(F_AssetHasTags) {
  RES_UNUSED;
  Resource_AssetHasTags(result, argc, args, true);
}

RES_FN(F_AssetHasAnyTag) {
  RES_UNUSED;
  Resource_AssetHasTags(result, argc, args, false);
}

RES_FN(F_AssetClearTags) {
  RES_UNUSED;
  Real(result, 0);
  if (!TagArgCountIn(argc, 1, 2, "asset_clear_tags")) return;
  TaggedAssetArg a;
  if (!ReadTaggedAsset(args, argc, 1, "asset_clear_tags", &a)) return;
  Real(result, TagManager_ClearTags(a.index, a.kind) ? 1 : 0);
}

RES_FN(F_AssetGetTags) {
  RES_UNUSED;
  EmptyTagArray(result);
  if (!TagArgCountIn(argc, 1, 2, "asset_get_tags")) return;
  TaggedAssetArg a;
  if (!ReadTaggedAsset(args, argc, 1, "asset_get_tags", &a)) return;
  const TagEntry* e = TagManager_GetTags(a.index, a.kind);
  if (e) TagTextArray(result, std::vector<const char*>(e->tags, e->tags + e->count));
}

RES_FN(F_TagGetAssets) {
  RES_UNUSED;
  EmptyTagArray(result);
  if (!TagArgCountIn(argc, 1, 1, "tag_get_assets")) return;
  const TagTextList tags = Resource_ReadTagList(args, 1, "tag_get_assets");
  if (tags) TagTextArray(result, TagManager_GetAssets(tags->data(), int32_t(tags->size())));
}

RES_FN(F_TagGetAssetIds) {
  RES_UNUSED;
  EmptyTagArray(result);
  if (!TagArgCountIn(argc, 2, 2, "tag_get_asset_ids")) return;
  const TagTextList tags = Resource_ReadTagList(args, 1, "tag_get_asset_ids");
  const int32_t kind = TdGI32(args, 1);
  if (!tags) return;
  // Each element is a reference to the asset, of its own kind (so also with kind -1).
  const std::vector<TaggedAsset> found = TagManager_GetAssetIds(tags->data(), int32_t(tags->size()), kind);
  ++result.pArray->refCount;
  for (int32_t i = int32_t(found.size()) - 1; i >= 0; --i) {
    RValue v;
    v.ConstructRefTyped(found[size_t(i)].index, kAssetRefBase + found[size_t(i)].kind);
    v.flags = 0;
    Array_SetElement(&result, &v, nullptr, i);
  }
  --result.pArray->refCount;
}
