// rq7700-cli export-csv: the channels of a data file as a CSV channel list.
#include <cerrno>
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/csv.h"
#include "codeplug/datafile.h"

namespace rq::cli {
namespace {

int runExportCsv(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    if (!ParseCliOptions(args, {}, {}, o, error)) return BadUsage("export-csv", error);
    if (o.positional.size() != 2) return BadUsage("export-csv", "a data file and a CSV file are needed");

    Document doc;
    // A refusal has already been reported on stderr and gives status 1.
    if (!LoadDataFileOrReport(doc, o.positional[0], o)) return 1;
    const std::string text = csv::ExportChannels(doc.working, doc.band);
    const std::string& out = o.positional[1];
    // "-" sends the text straight to standard output; a failed write reports errno, or EIO when
    // errno is 0.
    if (IsStandardStream(out)) {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cout.flush();
        if (!std::cout)
            return FileErrorFor("-", o.language, true,
                                std::error_code(errno ? errno : EIO, std::generic_category()));
        return 0;
    }
    // The text's bytes are viewed as uint8_t without copying, to form the span that
    // WriteFileAtomically takes.
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    std::error_code why;
    // The error code from the write is passed on, so the reason printed is the one the write
    // itself met.
    if (!WriteFileAtomically(out, std::span<const std::uint8_t>(p, text.size()), &why))
        return FileErrorFor(out, o.language, true, why);
    return 0;
}

// Registers the command's name, one-line summary, help text and handler.
const Register reg({
    "export-csv",
    "write the channels of a data file as a CSV channel list",
    "usage: rq7700-cli export-csv FILE.dat OUT.csv [--lang en|zh] [--root DIR]\n"
    "\n"
    "Writes every channel of groups A-F, one row each, in the generic CSV layout that\n"
    "channel-list tools exchange (Location, Name, Frequency, Duplex, Offset, Tone, ...).\n"
    "Location is 60 x group + channel (group B channel 1 is 61). Extra columns carry what\n"
    "the standard ones cannot (the group, the channel number and the six channel\n"
    "switches), so import-csv gives back the same channels. There is no Power column: the\n"
    "radio has no power per channel, and the other tools take their default for it.\n"
    "OUT.csv \"-\" writes to standard output; a pipe or a device is written into as it is,\n"
    "a regular file is replaced whole or left as it was.\n"
    "\n"
    "  --lang zh   messages in Chinese (default: from the locale)\n"
    "  --root DIR  the folder that holds Version.ini\n",
    runExportCsv,
});

}  // namespace
}  // namespace rq::cli
