// Channel lists imported from CSV files of any content, in each import mode. A refused
// file changes nothing;
// an accepted one leaves channel lists the rest of the program can rely on (counts 0-60,
// numbers 1-60 and unique in their group, values a write can encode), and exporting
// them and importing that export gives back the same channels (the export lists them in
// channel-number order, so only the slot order may differ).
#include <algorithm>
#include <set>
#include <string>

#include "codeplug/csv.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "base_document.h"
#include "fuzz_input.h"
#include "link/image.h"

using namespace rq;

namespace {

using fuzz::BaseDocument;

// The record with each group's occupied slots in channel-number order and the slots
// behind them cleared: slot order and leftovers carry no meaning.
CodeplugRecord Normalised(CodeplugRecord rec) {
    for (int g = 0; g < GroupCount; ++g) {
        auto& slots = rec.ChannelSlots[g];
        const int n = rec.occupied(g);
        std::sort(slots.begin(), slots.begin() + n,
                  [](const ChannelEntry& a, const ChannelEntry& b) { return a.ChannelNo < b.ChannelNo; });
        std::fill(slots.begin() + n, slots.end(), ChannelEntry{});
    }
    return rec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<csv::CsvRow> rows;
    int badLine = 0, badColumn = 0;
    (void)csv::ParseCsv(text, rows, badLine, badColumn);

    const Document& base = BaseDocument();
    // Each way of taking a file: merging, replacing whole groups, placing from a channel
    // the input's length picks.
    csv::ImportOptions modes[3];
    modes[1].replaceGroups = true;
    modes[2].placeFrom =
        std::pair<int, int>{static_cast<int>(size % GroupCount), static_cast<int>(size % ChannelsPerGroup) + 1};
    for (const csv::ImportOptions& mode : modes) {
        CodeplugRecord rec = base.working;
        const csv::ImportResult r = csv::ImportChannels(text, rec, base.band, mode);
        for (const auto& e : r.errors) (void)e.Text();
        if (!r.ok) {
            RQ_FUZZ_CHECK(!r.errors.empty());
            RQ_FUZZ_CHECK(rec == base.working);
            continue;
        }
        (void)r.Summary();
        RQ_FUZZ_CHECK(static_cast<int>(r.added.size() + r.replaced.size()) == r.channels);
        int total = 0;
        for (int g = 0; g < GroupCount; ++g) {
            RQ_FUZZ_CHECK(rec.GroupChannelCount[g] >= 0 && rec.GroupChannelCount[g] <= ChannelsPerGroup);
            std::set<int> numbers;
            for (int s = 1; s <= rec.GroupChannelCount[g]; ++s) {
                const int n = rec.slot(g, s).ChannelNo;
                RQ_FUZZ_CHECK(n >= 1 && n <= ChannelsPerGroup);
                RQ_FUZZ_CHECK(numbers.insert(n).second);
            }
            total += rec.GroupChannelCount[g];
        }
        RQ_FUZZ_CHECK(r.channels >= 0 && r.channels <= total);
        RQ_FUZZ_CHECK(!link::CheckEncodable(rec).has_value());

        const std::string exported = csv::ExportChannels(rec, base.band);
        CodeplugRecord again = rec;
        const csv::ImportResult back = csv::ImportChannels(exported, again, base.band);
        RQ_FUZZ_CHECK(back.ok);
        RQ_FUZZ_CHECK(Normalised(again) == Normalised(rec));
    }
    return 0;
}
