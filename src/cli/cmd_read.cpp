// rq7700-cli read: the radio's memory into a data file.
#include <QDir>
#include <QFileInfo>
#include <iostream>

#include "cli/cli_link.h"
#include "cli/command.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "i18n/messages.h"

namespace rq::cli {
namespace {

int runRead(const std::vector<std::string>& args) {
    LinkOptions o;
    std::string error;
    if (!ParseLinkOptions(args, {"--out"}, o, error)) return UsageError("read", error);
    if (!o.positional.empty()) return UsageError("read", "unexpected argument " + o.positional[0]);
    const auto out = o.values.find("--out");
    if (out == o.values.end() || out->second.empty()) return UsageError("read", "--out FILE.dat is needed");

    Document doc;
    BuildDefaultCodeplug(doc, ProgramFolder());
    // A read that could not be saved would have been for nothing: check the folder first.
    if (!QFileInfo(QString::fromStdString(out->second)).absoluteDir().exists()) {
        std::cerr << i18n::Text(i18n::Msg::FileError, o.language) << "\n" << out->second << "\n";
        return 1;
    }
    const int status = RunExchange(linkqt::LinkSession::Read, doc, o);
    if (status != 0) return status;  // nothing is written after a failed or cancelled read
    if (!SaveDataFile(doc, out->second)) {
        std::cerr << i18n::Text(i18n::Msg::FileError, o.language) << "\n" << out->second << "\n";
        return 1;
    }
    return 0;
}

const Register reg({
    "read",
    "read the radio's memory into a data file",
    "usage: rq7700-cli read [--port P] --out FILE.dat [--yes] [--retry N] [--lang en|zh] [--root DIR]\n"
    "\n"
    "Reads the radio on port P and saves what it holds as an 18863-byte data file.\n"
    "P is a port name (COM3, ttyUSB0), a device path (/dev/ttyUSB0, ./radio) or `sim`,\n"
    "the built-in simulated radio; without --port the port stored by the desktop program\n"
    "is used, and with neither the command fails (`rq7700-cli ports` lists the ports).\n"
    "\n"
    "  --yes       answer \"Do you wish continue?\" with OK (needed without a terminal)\n"
    "  --retry N   answer \"Check Connection. Retry or Cancel?\" with OK up to N times\n"
    "  --lang zh   messages in Chinese\n"
    "  --root DIR  the folder that holds language/mysetup.ini and Version.ini\n"
    "\n"
    "Exit status 0 only when the read succeeded; no file is written otherwise. Ctrl-C\n"
    "stops the read safely (exit status 130).\n"
    "A successful read is also kept as a backup (radio image and data file) in\n"
    "RQ7700_BACKUP_DIR, else ~/.local/share/rq7700/backups; see `rq7700-cli restore`.\n",
    runRead,
});

}  // namespace
}  // namespace rq::cli
