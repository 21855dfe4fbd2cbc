// rq7700-cli diff: every difference between two data files.
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/diff.h"

namespace rq::cli {
namespace {

int runDiff(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    if (!ParseCliOptions(args, {}, {}, o, error)) return BadUsage("diff", error);
    if (o.positional.size() != 2) return BadUsage("diff", "two data files are needed");

    Document a, b;
    // A load failure returns 2 rather than 1, because 1 here means that the files differ.
    if (!LoadDataFileOrReport(a, o.positional[0], o)) return 2;
    if (!LoadDataFileOrReport(b, o.positional[1], o)) return 2;
    // Each side is compared together with its own band.
    const auto diffs = diff::Compare(a.working, a.band, b.working, b.band, o.language);
    // Each difference line goes through TerminalText, so single-byte record text prints on a UTF-8
    // terminal.
    for (const auto& d : diffs) std::cout << TerminalText(d.Text()) << "\n";
    // 0 when no difference is found, 1 otherwise.
    return diffs.empty() ? 0 : 1;
}

// The registration carries diff's own exit statuses, since they differ from the other file
// commands.
const Register reg({
    "diff",
    "list every difference between two data files",
    "usage: rq7700-cli diff A.dat B.dat [--lang en|zh] [--root DIR]\n"
    "\n"
    "Prints one line per difference, old value (A) first:\n"
    "  Group A channel 5 TX: 28.015000 -> 28.025000\n"
    "  Group B channel 12: added (RX 28.300000, TX 28.300000)\n"
    "  Option Tot: 60 s -> 90 s\n"
    "  Message line 1: \"HELLO\" -> \"WORLD\"\n"
    "Channels are paired by group and channel number, so their order in the file does not\n"
    "count. Fields the program only carries (ScanInfo, DtmfSettings, ...) appear under\n"
    "their data-file names.\n"
    "\n"
    "  --lang zh   messages in Chinese (default: from the locale)\n"
    "  --root DIR  the folder that holds Version.ini\n",
    runDiff,
    "  0    the files are equal\n"
    "  1    the files differ\n"
    "  2    a usage error, or a file could not be read or was refused (as cmp(1) does)\n",
});

}  // namespace
}  // namespace rq::cli
