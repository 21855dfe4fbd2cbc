// rq7700-cli write: a data file into the radio.
#include <iostream>

#include "cli/cli_link.h"
#include "cli/command.h"
#include "codeplug/document.h"
#include "codeplug/versions.h"

namespace rq::cli {
namespace {

int runWrite(const std::vector<std::string>& args) {
    LinkOptions o;
    std::string error;
    if (!ParseLinkOptions(args, {}, o, error)) return UsageError("write", error);
    if (o.positional.size() != 1) return UsageError("write", "one data file is needed");

    Document doc;
    ProgramFolder();  // the application object, before anything reads settings
    const LoadResult loaded = LoadDataFile(doc, o.positional[0], LoadVersionTable(SettingsRoot(o)));
    if (!loaded.ok()) {
        std::cerr << loaded.MessageText(o.language) << "\n";
        return 1;
    }
    return RunExchange(linkqt::LinkSession::Write, doc, o);
}

const Register reg({
    "write",
    "write a data file into the radio",
    "usage: rq7700-cli write [--port P] FILE.dat [--verify] [--yes] [--retry N] [--lang en|zh]\n"
    "                        [--root DIR]\n"
    "\n"
    "Writes the data file into the radio on port P (a port name, a device path or `sim`;\n"
    "without --port the stored \"comPort\" is used). A radio of another model or band is\n"
    "refused before anything is written.\n"
    "\n"
    "Before writing, the radio is read and what it held is kept in the backups folder\n"
    "(RQ7700_BACKUP_DIR, else ~/.local/share/rq7700/backups) with the image about to be\n"
    "sent; if that read fails, nothing is written. `rq7700-cli restore` writes a backup\n"
    "back.\n"
    "\n"
    "  --verify    read the radio back after writing and compare every written byte;\n"
    "              blocks that differ are listed and the exit status is 1\n"
    "  --yes       answer \"Do you wish continue?\" with OK (needed without a terminal)\n"
    "  --retry N   answer \"Check Connection. Retry or Cancel?\" with OK up to N times\n"
    "  --lang zh   messages in Chinese\n"
    "  --root DIR  the folder that holds language/mysetup.ini and Version.ini\n"
    "\n"
    "Exit status 0 only when the write succeeded.\n",
    runWrite,
});

}  // namespace
}  // namespace rq::cli
