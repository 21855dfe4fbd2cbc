// Caption tables: every text a window shows, keyed by name, in both languages.
// Windows apply them in one function each; entry 0 (no language) is always empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "i18n/language.h"

namespace rq::i18n {

struct CaptionEntry {
    const char* key;
    const char* en;
    const char* zh;
};

// Look-up by key; empty for an unknown key or a value outside the enum.
std::string Caption(std::string_view key, Language language);

// `text` with %1, %2 and %3 replaced by `first`, `second` and `third`.
std::string Fill(std::string text, std::string_view first, std::string_view second = {},
                 std::string_view third = {});

// Every entry of every table, for the completeness test.
std::vector<CaptionEntry> AllCaptions();

// The tables, one per group of windows (each defined in its own file).
extern const std::vector<CaptionEntry> kMainCaptions;    // main window, dialogs, progress, about
extern const std::vector<CaptionEntry> kEditorCaptions;  // channel grid, options, messages, record
extern const std::vector<CaptionEntry> kLinkCaptions;    // link, backups, ports, report, channel cells
extern const std::vector<CaptionEntry> kEditCaptions;    // undo, clipboard, find, dropped and recent files
extern const std::vector<CaptionEntry> kFileCaptions;    // comparing data files, CSV import errors

}  // namespace rq::i18n
