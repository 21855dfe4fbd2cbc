// rq7700-cli read: the radio's memory into a data file.
#include <QDir>
#include <QFileInfo>
#include <iostream>

#include "cli/cli_link.h"
#include "cli/cli_util.h"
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
    BuildDefaultCodeplug(doc, ProgramFolder(), Today);
    // A read that could not be saved would have been for nothing: check the target first.
    const std::string& target = out->second;
    if (IsStandardStream(target)) {
        if (StandardOutputIsTerminal())
            return SaveDataFileOrReport(doc, target, o.language);  // refused, with the reason
        o.messagesToStderr = true;                                 // standard output carries the data file
    } else if (const QFileInfo info(QString::fromStdString(target));
               !info.absoluteDir().exists() || info.isDir()) {
        return FileErrorFor(target, o.language, true);
    }
    // --out /dev/stdout, or the file standard output goes to, carries the data file too.
    if (WritesToStandardOutput(target)) o.messagesToStderr = true;
    const int status = RunExchange(linkqt::LinkSession::Read, doc, o);
    if (status != 0) return status;  // nothing is written after a failed or cancelled read
    return SaveDataFileOrReport(doc, target, o.language);
}

const Register reg({
    "read",
    "read the radio's memory into a data file",
    "usage: rq7700-cli read [--port P] --out FILE.dat [--yes] [--retry N] [--lang en|zh] [--root DIR]\n"
    "\n"
    "Reads the radio on port P and saves what it holds as an 18863-byte data file; --out -\n"
    "writes it to standard output (not to a terminal) and the messages to stderr.\n"
    "P is a port name (COM3, ttyUSB0), a device path (/dev/ttyUSB0, ./radio) or `sim`,\n"
    "the built-in simulated radio; without --port the port stored by the desktop program\n"
    "is used, and with neither the command fails (`rq7700-cli ports` lists the ports).\n"
    "\n"
    "  --yes       answer \"Do you wish continue?\" with OK (needed without a terminal)\n"
    "  --retry N   answer \"Check Connection. Retry or Cancel?\" with OK up to N times\n"
    "  --lang zh   messages in Chinese (default: from the locale)\n"
    "  --root DIR  the folder that holds language/mysetup.ini and Version.ini\n"
    "\n"
    "No file is written unless the read succeeded. Ctrl-C stops the read safely.\n"
    "A successful read is also kept as a backup (radio image and data file) in\n"
    "RQ7700_BACKUP_DIR, else ~/.local/share/rq7700/backups; see `rq7700-cli restore`.\n",
    runRead,
    kExchangeStatuses,
});

}  // namespace
}  // namespace rq::cli
