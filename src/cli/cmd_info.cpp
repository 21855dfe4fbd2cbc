// rq7700-cli info: what a data file holds, in brief.
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/versions.h"
#include "i18n/captions.h"

namespace rq::cli {
namespace {

// Parses the arguments, loads the one data file, then prints labelled lines taken from the
// document's working record. It returns 2 through BadUsage for bad arguments and 1 when loading
// fails; LoadDataFileOrReport has already printed the reason by then.
int runInfo(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    // The empty lists give info no options of its own that take a value, so anything beyond the
    // shared options is a usage error.
    if (!ParseCliOptions(args, {}, {}, o, error)) return BadUsage("info", error);
    if (o.positional.size() != 1) return BadUsage("info", "one data file is needed");

    Document doc;
    std::string tag;
    // The loader fills tag with the file's version tag, which feeds the first printed line.
    if (!LoadDataFileOrReport(doc, o.positional[0], o, &tag)) return 1;
    // Every field below comes from the working record, so the output reflects the file as it was
    // loaded.
    const CodeplugRecord& r = doc.working;

    // Builds each label from the caption key "Cli.Info." + key in the chosen language, adds a
    // colon and pads it to width 10. For example, key "Band" looks up "Cli.Info.Band", and the
    // values then start in the same column.
    const auto label = [&o](const char* key) {
        return PadToWidth(i18n::Caption(std::string("Cli.Info.") + key, o.language) + ":", 10);
    };
    // Shows the stored tag first and its display form in parentheses, so both the raw tag and its
    // readable form are visible.
    std::cout << label("Version") << TerminalText(tag) << " (" << VersionDisplayForm(tag) << ")\n";
    // Shows the document's model type beside the display name derived from the raw stored model
    // name, so a mismatch between them is visible.
    std::cout << label("Model") << TerminalText(doc.CurrentModelType) << " ("
              << TerminalText(ModelDisplayName(r.ModelInfo.ModelName.raw())) << ")\n";
    std::cout << label("Band") << doc.CurrentBand << "\n";
    std::cout << label("Serial") << TerminalText(CutText(r.ModelInfo.SerialNumber.raw())) << "\n";
    // A count outside 0-60 is shown as it is: the file is damaged, and a count brought
    // into range would hide that.
    std::string counts = i18n::Caption("Cli.Info.Channels", o.language) + ":";
    // Each group gets a letter counted from 'A': g = 0 gives "A" and g = 2 gives "C". All counts
    // are printed on one line.
    for (int g = 0; g < GroupCount; ++g) {
        const int n = r.GroupChannelCount[g];
        counts += std::string("  ") + char('A' + g) + " " + std::to_string(n);
        // The stored count is compared with the number of slots occupied(g) reports. For example,
        // a stored 7 with 6 occupied prints "A 7" followed by the damaged caption.
        if (n != r.occupied(g)) counts += " " + i18n::Caption("Cli.Info.Damaged", o.language);
    }
    std::cout << counts << "\n";
    std::cout << label("Line1") << TerminalText(CutText(r.EmbeddedMessage.Line1.raw())) << "\n";
    std::cout << label("Line2") << TerminalText(CutText(r.EmbeddedMessage.Line2.raw())) << "\n";
    // The exit status is 0 once everything is printed. Lost standard output is caught by main's
    // output check, not here.
    return 0;
}

// Registering at namespace scope puts the command into the commands() table before main runs. With
// no statuses given, its help ends with kFileStatuses.
const Register reg({
    "info",
    "show a data file's version, model, band, channel counts and message lines",
    "usage: rq7700-cli info FILE.dat [--lang en|zh] [--root DIR]\n"
    "\n"
    "Prints the file's version tag, model, band, serial number, the number of channels\n"
    "in each group A-F (a count outside 0-60 as stored, marked \"(damaged)\") and the two\n"
    "message lines. A file that is not an 18863-byte data\n"
    "file of a compatible version is refused with its message and exit status 1.\n"
    "\n"
    "  --lang zh   labels and messages in Chinese (default: from the locale)\n"
    "  --root DIR  the folder that holds Version.ini\n",
    runInfo,
});

}  // namespace
}  // namespace rq::cli
