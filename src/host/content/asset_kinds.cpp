// The table of asset kinds that host modules register; see asset_kinds.h.
#include "host/content/asset_kinds.h"

#include <unordered_map>

namespace host::content {

namespace {
std::unordered_map<std::string, AssetKind>& kinds() {
    static std::unordered_map<std::string, AssetKind> table;
    return table;
}
}  // namespace

void registerAssetKind(const std::string& kind, const std::string& pathPrefix, AssetFactory factory) {
    kinds()[kind] = AssetKind{kind, pathPrefix, std::move(factory)};
}

const AssetKind* findAssetKind(const std::string& kind) {
    auto it = kinds().find(kind);
    return it == kinds().end() ? nullptr : &it->second;
}

}  // namespace host::content
