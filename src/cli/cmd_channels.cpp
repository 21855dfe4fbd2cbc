// rq7700-cli channels: the channel table of a data file, as the channel grid shows it.
#include <algorithm>
#include <cctype>
#include <string>
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/channel_fields.h"
#include "codeplug/channels.h"

namespace rq::cli {
namespace {

int runChannels(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    if (!ParseCliOptions(args, {"--group"}, {}, o, error)) return BadUsage("channels", error);
    if (o.positional.size() != 1) return BadUsage("channels", "one data file is needed");

    int first = 0, last = GroupCount - 1;
    if (auto it = o.values.find("--group"); it != o.values.end()) {
        const std::string& v = it->second;
        const char c = v.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))) : '?';
        if (c < 'A' || c > 'F') return BadUsage("channels", "--group needs a letter A-F");
        first = last = c - 'A';
    }

    Document doc;
    if (!LoadDataFileOrReport(doc, o.positional[0], o)) return 1;
    const CodeplugRecord& r = doc.working;

    // Option and scan columns in English: their Chinese texts do not line up in a table.
    const auto cell = [&](const ChannelEntry& ch, int field) {
        const CellText t = ChannelCellText(ch, field, i18n::English, doc.band);
        // A stored frequency that is not a number is shown as stored, in quotes, not as
        // the band edge the grid puts in its place.
        if (t.notNumeric) {
            const std::string raw = CutText((field == FieldRx ? ch.RxFreq : ch.TxFreq).raw());
            return "\"" + TerminalText(raw) + "\"";
        }
        return t.text;
    };
    for (int g = first; g <= last; ++g) {
        const int count = r.GroupChannelCount[g];
        std::cout << "Group " << char('A' + g) << " (" << count << " channels";
        if (count != r.occupied(g)) std::cout << ", damaged: " << r.occupied(g) << " shown";
        std::cout << ")\n";
        // Columns in the order and with the names the field table gives them.
        const auto printRow = [](std::string first, const auto& text) {
            first.resize(4, ' ');
            for (const ChannelFieldDef& f : ChannelFields()) {
                std::string t = text(f);
                t.resize(std::max<size_t>(t.size(), IsFrequencyField(f.field) ? 10 : 8), ' ');
                first += ' ' + t;
            }
            first.erase(first.find_last_not_of(' ') + 1);
            std::cout << first << '\n';
        };
        printRow("CH", [](const ChannelFieldDef& f) { return std::string(f.name); });
        std::vector<const ChannelEntry*> rows;
        for (int s = 1; s <= r.occupied(g); ++s) rows.push_back(&r.slot(g, s));
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ChannelEntry* a, const ChannelEntry* b) { return a->ChannelNo < b->ChannelNo; });
        for (const ChannelEntry* ch : rows)
            printRow(std::to_string(ch->ChannelNo), [&](const ChannelFieldDef& f) { return cell(*ch, f.field); });
        if (g != last) std::cout << "\n";
    }
    return 0;
}

const Register reg({
    "channels",
    "list the channels of a data file",
    "usage: rq7700-cli channels FILE.dat [--group A-F] [--lang en|zh] [--root DIR]\n"
    "\n"
    "Prints each group's channels in channel-number order: RX and TX frequency in MHz,\n"
    "the decode and encode tones (Off, a CTCSS tone in Hz or a DCS code), scan (Add or\n"
    "Del) and the six channel options (Enable or Disable). An empty cell is a value the\n"
    "grid's lists do not hold; a stored frequency that is not a number is shown in quotes\n"
    "as stored. A channel count outside 0-60 is shown as stored and marked damaged.\n"
    "\n"
    "  --group X   only group X (A-F)\n"
    "  --lang zh   messages in Chinese\n"
    "  --root DIR  the folder that holds Version.ini\n",
    runChannels,
});

}  // namespace
}  // namespace rq::cli
