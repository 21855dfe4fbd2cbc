// rq7700-cli new: the default codeplug as a data file.
#include <filesystem>
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/defaults.h"

namespace rq::cli {
namespace {

// The templates sit beside the program in a build or portable folder, and under
// share/rq7700 of an installed prefix.
std::string TemplateFolder() {
    namespace fs = std::filesystem;
    // The executable's own folder is tried first, so a build or portable folder that holds Init
    // wins over an installed share/rq7700.
    const std::string exe = ExecutableFolder();
    // Passing ec makes is_directory report failure instead of throwing; a folder that cannot be
    // examined counts as absent.
    std::error_code ec;
    if (fs::is_directory(fs::path(exe) / "Init", ec)) return exe;
    const fs::path shared = fs::path(exe) / ".." / "share" / "rq7700";
    // lexically_normal removes the "..": for example, /usr/bin/../share/rq7700 becomes
    // /usr/share/rq7700.
    if (fs::is_directory(shared / "Init", ec)) return shared.lexically_normal().string();
    // When neither place holds Init, the executable folder is still returned, so the caller always
    // gets a folder.
    return exe;
}

int runNew(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    // --band is the only option of new that takes a value.
    if (!ParseCliOptions(args, {"--band"}, {}, o, error)) return BadUsage("new", error);
    if (o.positional.size() != 1) return BadUsage("new", "one output file is needed");

    int band = 0;
    // Without --band, band stays 0.
    if (auto it = o.values.find("--band"); it != o.values.end()) {
        // Only the exact text "0" or "1" is accepted; "01", "2" and "" are all usage errors.
        if (it->second != "0" && it->second != "1") return BadUsage("new", "--band needs 0 or 1");
        band = it->second == "1" ? 1 : 0;
    }

    Document doc;
    // The band is set on the document before BuildDefaultCodeplug receives it, so the build starts
    // with the chosen band already in place.
    doc.CurrentBand = BandTextOf(band);
    BuildDefaultCodeplug(doc, TemplateFolder(), Today);
    // The save's status is returned as the command's exit status.
    return SaveDataFileOrReport(doc, o.positional[0], o.language);
}

// This uses the default kFileStatuses, since new only reads templates and writes a file.
const Register reg({
    "new",
    "write the default codeplug to a data file",
    "usage: rq7700-cli new OUT.dat [--band 0|1] [--lang en|zh]\n"
    "\n"
    "Writes the codeplug a new document starts with: one channel in each group, the\n"
    "default options, the serial number of today. When the program's folder (or the\n"
    "share/rq7700 folder of an installed program) holds Init/N_RQ-7700_New.dat for the\n"
    "band, that template is used instead.\n"
    "\n"
    "  --band 0    28.000000 - 29.700000 MHz (the default)\n"
    "  --band 1    24.715000 - 30.105000 MHz\n"
    "  --lang zh   messages in Chinese (default: from the locale)\n"
    "\n"
    "An existing OUT.dat is replaced whole, or left as it was when the write fails. OUT.dat\n"
    "\"-\" writes the data file to standard output (not to a terminal); a pipe or a device\n"
    "is written into as it is.\n",
    runNew,
});

}  // namespace
}  // namespace rq::cli
