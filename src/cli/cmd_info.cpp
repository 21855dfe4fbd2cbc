// rq7700-cli info: what a data file holds, in brief.
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/versions.h"

namespace rq::cli {
namespace {

int runInfo(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    if (!ParseCliOptions(args, {}, {}, o, error)) return BadUsage("info", error);
    if (o.positional.size() != 1) return BadUsage("info", "one data file is needed");

    Document doc;
    std::string tag;
    if (!LoadDataFileOrReport(doc, o.positional[0], o, &tag)) return 1;
    const CodeplugRecord& r = doc.working;

    std::cout << "Version:  " << TerminalText(tag) << " (" << VersionDisplayForm(tag) << ")\n";
    std::cout << "Model:    " << TerminalText(doc.CurrentModelType) << " ("
              << TerminalText(ModelDisplayName(r.ModelInfo.ModelName.raw())) << ")\n";
    std::cout << "Band:     " << doc.CurrentBand << "\n";
    std::cout << "Serial:   " << TerminalText(CutText(r.ModelInfo.SerialNumber.raw())) << "\n";
    // A count outside 0-60 is shown as it is: the file is damaged, and a count brought
    // into range would hide that.
    std::cout << "Channels:";
    for (int g = 0; g < GroupCount; ++g) {
        const int n = r.GroupChannelCount[g];
        std::cout << "  " << char('A' + g) << " " << n;
        if (n != r.occupied(g)) std::cout << " (damaged)";
    }
    std::cout << "\n";
    std::cout << "Line 1:   " << TerminalText(CutText(r.EmbeddedMessage.Line1.raw())) << "\n";
    std::cout << "Line 2:   " << TerminalText(CutText(r.EmbeddedMessage.Line2.raw())) << "\n";
    return 0;
}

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
    "  --lang zh   messages in Chinese\n"
    "  --root DIR  the folder that holds Version.ini\n",
    runInfo,
});

}  // namespace
}  // namespace rq::cli
