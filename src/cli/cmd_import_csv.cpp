// rq7700-cli import-csv: a CSV channel list into a data file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/csv.h"
#include "codeplug/datafile.h"
#include "i18n/captions.h"

namespace rq::cli {
namespace {

// Exit status for a list that was saved with rows left out, distinct from 0 for a list taken whole
// and 1 for a failure.
constexpr int kImportedInPart = 4;

int runImportCsv(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    // Two value options and two flags are accepted beyond --lang and --root.
    if (!ParseCliOptions(args, {"--out", "--at"}, {"--replace-groups", "--skip-unfit"}, o, error))
        return BadUsage("import-csv", error);
    if (o.positional.size() != 2) return BadUsage("import-csv", "a CSV file and a data file are needed");
    const std::string& csvPath = o.positional[0];
    const std::string& datPath = o.positional[1];
    const auto out = o.values.find("--out");
    // Without --out, the data file is overwritten in place.
    const std::string target = out != o.values.end() ? out->second : datPath;
    // Asked before the save: a file named for the first time has no identity to compare.
    const bool dataOnStandardOutput = WritesToStandardOutput(target);

    csv::ImportOptions options;
    options.replaceGroups = o.flags.count("--replace-groups") != 0;
    options.skipUnfit = o.flags.count("--skip-unfit") != 0;
    // The --at channel is parsed first, so a malformed channel is reported before its clash with
    // --replace-groups.
    if (auto at = o.values.find("--at"); at != o.values.end()) {
        options.placeFrom = csv::ParseChannelName(at->second);
        if (!options.placeFrom)
            return BadUsage("import-csv", "--at needs a channel such as A1 (groups A-F, channels 1-60)");
        if (options.replaceGroups) return BadUsage("import-csv", "--at and --replace-groups do not go together");
    }

    std::string text;
    if (IsStandardStream(csvPath)) {
        // Read through stdio, whose error flag tells a failed read (standard input closed,
        // or a folder) from the end of an empty list.
        char chunk[65536];
        // errno is cleared so the reported error comes from this read; EIO is used if the failing
        // read leaves it at 0.
        errno = 0;
        // fread returning 0 ends the loop both at the end of input and on an error; ferror then
        // tells the two apart.
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) text.append(chunk, got);
        if (std::ferror(stdin))
            return FileErrorFor("-", o.language, false,
                                std::error_code(errno ? errno : EIO, std::generic_category()));
    } else {
        const auto bytes = ReadFileBytes(csvPath);
        // ReadFileBytes gives no error code, so FileErrorFor asks the system again why the file
        // cannot be read.
        if (!bytes) return FileErrorFor(csvPath, o.language, false);
        text.assign(bytes->begin(), bytes->end());
    }
    // Messages name standard input by a caption instead of "-".
    const std::string shownName =
        IsStandardStream(csvPath) ? i18n::Caption("Cli.Import.StandardInput", o.language) : csvPath;

    Document doc;
    // The CSV is read before the data file is loaded, so an unreadable CSV is reported without
    // opening the data file.
    if (!LoadDataFileOrReport(doc, datPath, o)) return 1;

    // ImportChannels works on doc.working, and nothing is saved unless it returns ok.
    const csv::ImportResult r = csv::ImportChannels(text, doc.working, doc.band, options);
    if (!r.ok) {
        // Each error is printed with the shown name, followed by the hints: placement, --at when a
        // row lacked a location, and --skip-unfit.
        for (const auto& e : r.errors) std::cerr << shownName << ": " << e.Text(o.language) << "\n";
        if (r.suggestPlacement) std::cerr << i18n::Caption("Cli.Import.Placement", o.language) << "\n";
        if (std::any_of(r.errors.begin(), r.errors.end(),
                        [](const csv::ImportError& e) { return std::string_view(e.reason) == "Csv.NoLocation"; }))
            std::cerr << i18n::Caption("Cli.Import.PlaceAt", o.language) << "\n";
        // The --skip-unfit hint appears only when the flag was not given and some rows could be
        // stored; 1 usable row picks the singular caption, while 3 fills "3" into the plural one.
        if (!options.skipUnfit && r.usableRows > 0)
            std::cerr << i18n::Fill(
                             i18n::Caption(r.usableRows == 1 ? "Cli.Import.SkipUnfit1" : "Cli.Import.SkipUnfit",
                                           o.language),
                             std::to_string(r.usableRows))
                      << "\n";
        std::cerr << i18n::Caption("Cli.Import.Nothing", o.language) << "\n";
        // Nothing has been saved; 1 is the failure status.
        return 1;
    }
    // The save comes first, so a failed save returns its status before any left-out row or summary
    // is printed; after a successful save, a leftOutRows count above 0 makes the exit status 4.
    if (const int status = SaveDataFileOrReport(doc, target, o.language); status != 0) return status;
    // Rows left out under --skip-unfit are listed only once the save has succeeded.
    for (const auto& e : r.leftOut)
        std::cerr << shownName << ": "
                  << i18n::Fill(i18n::Caption("Cli.Import.LeftOut", o.language), e.Text(o.language)) << "\n";
    // With the data file on standard output the summary goes where messages go.
    (dataOnStandardOutput ? std::cerr : std::cout) << r.Summary(o.language) << "\n";
    // A script must be able to tell a list taken in part from one taken whole.
    return r.leftOutRows ? kImportedInPart : 0;
}

// Registers import-csv with the shared file statuses plus status 4.
const Register reg({
    "import-csv",
    "write the channels of a CSV channel list into a data file",
    "usage: rq7700-cli import-csv IN.csv FILE.dat [--replace-groups | --at A1] [--skip-unfit]\n"
    "                  [--out OTHER.dat] [--lang en|zh] [--root DIR]\n"
    "\n"
    "Reads a channel list in the generic CSV layout (any subset of its columns, in any\n"
    "order, with or without a byte-order mark, # comment lines allowed), also as a\n"
    "spreadsheet saves it: ';' between cells with decimal commas, tabs, UTF-16 text.\n"
    "IN.csv \"-\" reads standard input.\n"
    "\n"
    "By default only the channels the file names are written: Location 1-60 is group A,\n"
    "61-120 group B, ... 301-360 group F (the Group and Channel columns, when present,\n"
    "take precedence), and every other channel stays as it was. The tones, scan and\n"
    "channel options of a channel that is overwritten are kept where the file has no\n"
    "column for them. Options, message lines and everything else of the data file stay.\n"
    "\n"
    "  --replace-groups  each group the file has rows for gets exactly those rows; the\n"
    "                    group's other channels are removed\n"
    "  --at A1           ignore Location: the rows go in file order from channel A1 on,\n"
    "                    into the next group when one is full (for lists made for another\n"
    "                    radio, e.g. numbered from 0); a file with more rows than fit is\n"
    "                    refused whole (with --skip-unfit, the rows past the last\n"
    "                    channel are left out)\n"
    "  --skip-unfit      take the rows that can be stored and leave out the others (a\n"
    "                    frequency outside the band, an unknown tone, a channel twice):\n"
    "                    each row left out is listed on stderr with its line and reason,\n"
    "                    the summary counts them, and the exit status is 4; a list with\n"
    "                    no row that fits still changes nothing\n"
    "  --out F           save the result as F instead of over FILE.dat (- for standard\n"
    "                    output; the summary then goes to stderr)\n"
    "  --lang zh         messages in Chinese (default: from the locale)\n"
    "  --root DIR        the folder that holds Version.ini\n"
    "\n"
    "The whole file is checked first. Any error (a frequency outside the band, an unknown\n"
    "tone, a channel twice, a short row) is reported with its line and column, and the data\n"
    "file is left untouched (without --skip-unfit). Rows without a frequency are skipped.\n"
    "Rows without a header line are read in the standard column order. Frequencies finer\n"
    "than the radio's 10 Hz steps go to the nearest step. On success one line says\n"
    "what happened, e.g. \"5 channels imported (3 new, 2 replaced: A6, A12); 2 rows had a\n"
    "mode the radio does not have (USB, CW); names and comments are not kept by the radio.\"\n",
    runImportCsv,
    std::string(kFileStatuses) +
        "  4    --skip-unfit: the rows that fit were imported and saved, and rows were left\n"
        "       out (listed on stderr)\n",
});

}  // namespace
}  // namespace rq::cli
