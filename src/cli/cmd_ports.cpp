// rq7700-cli ports: the serial ports the system reports, and the built-in simulated radio.
#include <QSerialPortInfo>
#include <iostream>

#include "cli/cli_link.h"
#include "cli/command.h"
#include "i18n/captions.h"

namespace rq::cli {
namespace {

// Lists each port the system reports, then the simulated one. Besides usage errors, it always
// returns 0.
int runPorts(const std::vector<std::string>& args) {
    LinkOptions o;
    std::string error;
    // Link options are parsed with no extra options; errors go through UsageError, which gives
    // status 2.
    if (!ParseLinkOptions(args, {}, o, error)) return UsageError("ports", error);
    // Any positional argument is refused, and the message names the first one.
    if (!o.positional.empty()) return UsageError("ports", "unexpected argument " + o.positional[0]);
    ProgramFolder();
    // Each line is tab-separated: the name, the system location, and the description only when it
    // is not empty. A line therefore has two or three fields.
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
        std::cout << p.portName().toStdString() << '\t' << p.systemLocation().toStdString();
        if (!p.description().isEmpty()) std::cout << '\t' << p.description().toStdString();
        std::cout << '\n';
    }
    // The simulated port always comes last and has an empty device field (two tabs in a row), so
    // the column positions match the system ports.
    std::cout << linkqt::kSimPort << '\t' << '\t' << i18n::Caption("Ports.SimulatedRadio", o.language) << '\n';
    return 0;
}

// The statuses are listed explicitly as 0 and 2, since this command has no failure path that
// returns 1.
const Register reg({
    "ports",
    "list the serial ports (and `sim`, the built-in simulated radio)",
    "usage: rq7700-cli ports [--lang en|zh]\n"
    "\n"
    "One port a line, in the order the system lists them: name, device, description.\n"
    "Any name or device path can be given to --port, also one that is not listed (a\n"
    "pseudo-terminal, /dev/serial/by-id/...).\n",
    runPorts,
    "  0    the list was printed\n"
    "  2    a usage error: an unknown option or an extra argument\n",
});

}  // namespace
}  // namespace rq::cli
