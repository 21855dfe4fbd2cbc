// rq7700-cli import-csv: a CSV channel list into a data file.
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/csv.h"
#include "codeplug/datafile.h"
#include "i18n/messages.h"

namespace rq::cli {
namespace {

int runImportCsv(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    if (!ParseCliOptions(args, {"--out"}, {}, o, error)) return BadUsage("import-csv", error);
    if (o.positional.size() != 2) return BadUsage("import-csv", "a CSV file and a data file are needed");
    const std::string& csvPath = o.positional[0];
    const std::string& datPath = o.positional[1];
    const auto out = o.values.find("--out");
    const std::string target = out != o.values.end() ? out->second : datPath;

    const auto bytes = ReadFileBytes(csvPath);
    if (!bytes) {
        std::cerr << i18n::Text(i18n::Msg::FileError, o.language) << "\n" << csvPath << "\n";
        return 1;
    }
    Document doc;
    if (!LoadDataFileOrReport(doc, datPath, o)) return 1;

    const std::string text(bytes->begin(), bytes->end());
    const csv::ImportResult r = csv::ImportChannels(text, doc.working, doc.band);
    if (!r.ok) {
        for (const auto& e : r.errors) std::cerr << csvPath << ": " << e.Text() << "\n";
        std::cerr << "nothing was imported\n";
        return 1;
    }
    if (!SaveDataFile(doc, target)) {
        std::cerr << i18n::Text(i18n::Msg::FileError, o.language) << "\n" << target << "\n";
        return 1;
    }
    std::cout << r.channels << " channels imported";
    if (r.skipped) std::cout << ", " << r.skipped << " rows without a frequency skipped";
    std::cout << "\n";
    return 0;
}

const Register reg({
    "import-csv",
    "replace the channels of a data file with a CSV channel list",
    "usage: rq7700-cli import-csv IN.csv FILE.dat [--out OTHER.dat] [--lang en|zh] [--root DIR]\n"
    "\n"
    "Reads a channel list in the generic CSV layout (any subset of its columns, in any\n"
    "order, with or without a byte-order mark, # comment lines allowed) and makes it the\n"
    "channel list of each group it has rows for (a group without rows keeps its channels). Options,\n"
    "message lines and everything else of the data file are kept, and so are the tones,\n"
    "scan and channel options of a replaced channel where the file has no column for them.\n"
    "\n"
    "The whole file is checked first. Any error (a frequency outside the band, an unknown\n"
    "tone, a channel twice, a short row) is reported with its line and column, and the data\n"
    "file is left untouched. Rows without a frequency are skipped.\n"
    "\n"
    "  --out F     save the result as F instead of over FILE.dat\n"
    "  --lang zh   messages in Chinese\n"
    "  --root DIR  the folder that holds Version.ini\n",
    runImportCsv,
});

}  // namespace
}  // namespace rq::cli
