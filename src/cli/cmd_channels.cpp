// rq7700-cli channels: the channel table of a data file, as the channel grid shows it.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/channel_fields.h"
#include "codeplug/channels.h"
#include "i18n/captions.h"

namespace rq::cli {
namespace {

// Parses --group and loads the file, then prints each selected group as a heading with its channel
// count, followed by a table of its occupied slots sorted by channel number.
int runChannels(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    if (!ParseCliOptions(args, {"--group"}, {}, o, error)) return BadUsage("channels", error);
    if (o.positional.size() != 1) return BadUsage("channels", "one data file is needed");

    // Without --group, every group from 0 to GroupCount - 1 is printed.
    int first = 0, last = GroupCount - 1;
    if (auto it = o.values.find("--group"); it != o.values.end()) {
        const std::string& v = it->second;
        // Only a single character is accepted, in either case: "b" selects index 1, while "AB" or
        // an empty value becomes '?' and is refused.
        const char c = v.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))) : '?';
        if (c < 'A' || c > 'F') return BadUsage("channels", "--group needs a letter A-F");
        first = last = c - 'A';
    }

    Document doc;
    // A load failure has already been reported on stderr; 1 is the failed-command status.
    if (!LoadDataFileOrReport(doc, o.positional[0], o)) return 1;
    const CodeplugRecord& r = doc.working;

    const auto cell = [&](const ChannelEntry& ch, int field) {
        const CellText t = ChannelCellText(ch, field, o.language, doc.band);
        // A stored frequency that is not a number is shown as stored, in quotes, not as
        // the band edge the grid puts in its place.
        if (t.notNumeric) {
            // The field number picks which stored frequency is quoted, and TerminalText makes its
            // raw bytes printable.
            const std::string raw = CutText((field == FieldRx ? ch.RxFreq : ch.TxFreq).raw());
            return "\"" + TerminalText(raw) + "\"";
        }
        return t.text;
    };
    const auto caption = [&o](const std::string& key) { return i18n::Caption(key, o.language); };
    for (int g = first; g <= last; ++g) {
        const int count = r.GroupChannelCount[g];
        std::string counted = count == 0   ? caption("Cli.Channels.None")
                              : count == 1 ? caption("Cli.Channels.One")
                                           : i18n::Fill(caption("Cli.Channels.Many"), std::to_string(count));
        // In a damaged file the stored count and the occupied slots disagree: a stored 65 with 60
        // occupied prints both numbers through the Damaged caption.
        if (count != r.occupied(g))
            counted = i18n::Fill(caption("Cli.Channels.Damaged"), counted, std::to_string(r.occupied(g)));
        std::cout << i18n::Fill(caption("Cli.Channels.Group"), std::string(1, char('A' + g)), counted) << "\n";
        // The table rows come from r.occupied(g), not from the stored count.
        if (r.occupied(g) > 0) {
            // The headings are the channel window's, so a column reads as it does there.
            std::vector<std::vector<std::string>> table;
            table.emplace_back(1, caption("frmCommChInfo.Col0"));
            for (const ChannelFieldDef& f : ChannelFields()) table.back().push_back(caption(f.captionKey));
            std::vector<const ChannelEntry*> rows;
            // Slots are numbered from 1.
            for (int s = 1; s <= r.occupied(g); ++s) rows.push_back(&r.slot(g, s));
            // stable_sort keeps two channels with the same number in slot order.
            std::stable_sort(rows.begin(), rows.end(), [](const ChannelEntry* a, const ChannelEntry* b) {
                return a->ChannelNo < b->ChannelNo;
            });
            for (const ChannelEntry* ch : rows) {
                table.emplace_back(1, std::to_string(ch->ChannelNo));
                for (const ChannelFieldDef& f : ChannelFields()) table.back().push_back(cell(*ch, f.field));
            }
            // Widths are measured in terminal columns, not bytes, so Chinese headings and cells
            // line up.
            std::vector<std::size_t> widths(table.front().size(), 0);
            for (const auto& row : table)
                for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
            for (const auto& row : table) {
                std::string line;
                // The two extra columns leave a gap of at least two spaces between cells.
                for (std::size_t c = 0; c < row.size(); ++c) line += PadToWidth(row[c], widths[c] + 2);
                // The last cell's padding is trimmed; a line of spaces alone becomes empty,
                // because npos + 1 wraps to 0.
                line.erase(line.find_last_not_of(' ') + 1);
                std::cout << line << "\n";
            }
        }
        // A blank line separates the groups; none follows the last one.
        if (g != last) std::cout << "\n";
    }
    return 0;
}

const Register reg({
    "channels",
    "list the channels of a data file",
    "usage: rq7700-cli channels FILE.dat [--group A-F] [--lang en|zh] [--root DIR]\n"
    "\n"
    "Prints each group's channels in channel-number order, under the channel window's\n"
    "column headings: RX and TX frequency in MHz, the decode and encode tones (Off, a\n"
    "CTCSS tone in Hz or a DCS code), scan (Add or Del) and the six channel options\n"
    "(Enable or Disable). An empty cell is a value the\n"
    "grid's lists do not hold; a stored frequency that is not a number is shown in quotes\n"
    "as stored. A channel count outside 0-60 is shown as stored and marked damaged. A\n"
    "group without channels is one line.\n"
    "\n"
    "  --group X   only group X (A-F)\n"
    "  --lang zh   headings, cells and messages in Chinese (default: from the locale)\n"
    "  --root DIR  the folder that holds Version.ini\n",
    runChannels,
});

}  // namespace
}  // namespace rq::cli
