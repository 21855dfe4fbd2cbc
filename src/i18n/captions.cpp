/*
 * Finds a caption by key across five tables through one hash index, and fills %1 to %3 in a text.
 * The index is built on first use; when a key appears twice, emplace keeps the first entry.
 */
#include "i18n/captions.h"

#include <unordered_map>

namespace rq::i18n {

namespace {
const std::vector<CaptionEntry>* const kTables[] = {&kMainCaptions, &kEditorCaptions, &kLinkCaptions,
                                                    &kEditCaptions, &kFileCaptions};

const std::unordered_map<std::string_view, const CaptionEntry*>& index() {
    static const auto table = [] {
        std::unordered_map<std::string_view, const CaptionEntry*> m;
        // Tables are read in kTables order, so an earlier table wins a duplicate key.
        for (const auto* t : kTables)
            for (const auto& e : *t) m.emplace(e.key, &e);
        return m;
    }();
    return table;
}
}  // namespace

std::string Caption(std::string_view key, Language language) {
    auto it = index().find(key);
    if (it == index().end()) return {};
    if (language == English) return it->second->en;
    if (language == Chinese) return it->second->zh;
    // Any other language value gets an empty string, like an unknown key.
    return {};
}

std::string Fill(std::string text, std::string_view first, std::string_view second, std::string_view third) {
    // One pass, so a %1 or %2 inside a filled-in value stays as it is.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For example, Fill("Undo: %1", "Cut") gives "Undo: Cut", while "%4" or a trailing "%" is
        // copied unchanged.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '3') {
            out += text[i + 1] == '1' ? first : text[i + 1] == '2' ? second : third;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<CaptionEntry> AllCaptions() {
    std::vector<CaptionEntry> all;
    for (const auto* t : kTables) all.insert(all.end(), t->begin(), t->end());
    return all;
}

}  // namespace rq::i18n
