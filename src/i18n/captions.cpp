#include "i18n/captions.h"

#include <unordered_map>

namespace rq::i18n {

namespace {
const std::unordered_map<std::string_view, const CaptionEntry*>& index() {
    static const auto table = [] {
        std::unordered_map<std::string_view, const CaptionEntry*> m;
        for (const auto* t : {&kMainCaptions, &kEditorCaptions})
            for (const auto& e : *t) m.emplace(e.key, &e);
        return m;
    }();
    return table;
}
}  // namespace

std::string Caption(std::string_view key, int language) {
    auto it = index().find(key);
    if (it == index().end()) return {};
    if (language == 1) return it->second->en;
    if (language == 2) return it->second->zh;
    return {};
}

std::vector<CaptionEntry> AllCaptions() {
    std::vector<CaptionEntry> all(kMainCaptions.begin(), kMainCaptions.end());
    all.insert(all.end(), kEditorCaptions.begin(), kEditorCaptions.end());
    return all;
}

}  // namespace rq::i18n
