// rq7700-cli write: a data file into the radio.
#include <iostream>

#include "cli/cli_link.h"
#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/document.h"
#include "codeplug/versions.h"

namespace rq::cli {
namespace {

// Loads one data file and sends it to one radio, or to every named port when more than one is
// given. The return value is the exit status, as listed in kExchangeStatuses.
int runWrite(const std::vector<std::string>& args) {
    LinkOptions o;
    std::string error;
    // write adds no options that take a value; the port list, --verify and the rest come from the
    // shared link options.
    if (!ParseLinkOptions(args, {}, o, error)) return UsageError("write", error);
    // Exactly one data file is required, and it is the only positional argument.
    if (o.positional.size() != 1) return UsageError("write", "one data file is needed");
    // Each port is compared with every port before it, so a name given twice is refused before
    // anything is loaded. For example, ports {a, b, a} fail at i = 2, j = 0 with "port a is named
    // twice".
    for (std::size_t i = 0; i < o.ports.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (o.ports[i] == o.ports[j]) return UsageError("write", "port " + o.ports[i] + " is named twice");

    Document doc;
    ProgramFolder();  // the application object, before anything reads settings
    // The version table is read from the settings root (--root when given), and the data file is
    // checked against it. A refused file never reaches a port.
    const LoadResult loaded = LoadDataFile(doc, o.positional[0], LoadVersionTable(SettingsRoot(o)));
    if (!loaded.ok()) {
        // ReportLoadFailure prints why the file was refused, and the command ends with status 1.
        ReportLoadFailure(loaded, o.positional[0], o.language);
        return 1;
    }
    // Two or more ports go to RunFleetWrite. One port, or none, goes to a single exchange; with
    // none, the help text says the stored port is used.
    if (o.ports.size() > 1) return RunFleetWrite(doc, o);
    // With a single radio, RunExchange's status, such as 3 or 130, becomes the command's exit
    // status unchanged.
    return RunExchange(linkqt::LinkSession::Write, doc, o);
}

// kExchangeStatuses replaces the file statuses, because an exchange can also end with 3 (no
// terminal to answer the question) or 130 (Ctrl-C or SIGTERM).
const Register reg({
    "write",
    "write a data file into the radio",
    "usage: rq7700-cli write [--port P]... FILE.dat [--verify] [--no-backup] [--yes] [--retry N]\n"
    "                        [--lang en|zh] [--root DIR]\n"
    "\n"
    "Writes the data file into the radio on port P (a port name, a device path, or `sim`\n"
    "for the simulated radio; without --port the port stored by the desktop program is\n"
    "used, and with neither the command fails). A radio of another model or band is\n"
    "refused before anything is written.\n"
    "\n"
    "Before writing, the radio is read and what it held is kept in the backups folder\n"
    "(RQ7700_BACKUP_DIR, else ~/.local/share/rq7700/backups; the simulated radio's in its\n"
    "\"simulated\" subfolder) with the image about to be sent; if that read fails, nothing\n"
    "is written. `rq7700-cli restore` writes a backup back.\n"
    "\n"
    "With --port given more than once, the file goes to every one of those radios at\n"
    "once, each on its own line with its own identity check, backup and verification: a\n"
    "radio that is refused or fails ends alone while the others go on. The question is\n"
    "asked once for all; a terminal shows one progress line per port. Each radio's\n"
    "messages follow under its port on stderr, then a table on stdout: port, model,\n"
    "version, result (written, verified, refused or failed with the reason, partly\n"
    "written with its backup), time. The exit status is 0 only when every radio was\n"
    "written (and verified with --verify).\n"
    "\n"
    "Ctrl-C stops the write safely: the radio is taken out of programming mode, left\n"
    "partly written, and the command to put it back is shown (exit status 130). A second\n"
    "Ctrl-C ends the program at once.\n"
    "\n"
    "  --verify    read the radio back after writing and compare every written byte;\n"
    "              blocks that differ are listed and the exit status is 1\n"
    "  --no-backup do not read and keep the radio's memory first (halves the time when\n"
    "              many radios get the same file; what they held cannot be put back)\n"
    "  --yes       answer \"Do you wish continue?\" with OK (needed without a terminal)\n"
    "  --retry N   answer \"Check Connection. Retry or Cancel?\" with OK up to N times\n"
    "  --lang zh   messages in Chinese (default: from the locale)\n"
    "  --root DIR  the folder that holds language/mysetup.ini and Version.ini\n",
    runWrite,
    kExchangeStatuses,
});

}  // namespace
}  // namespace rq::cli
