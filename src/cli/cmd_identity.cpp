// rq7700-cli identity: the manufacturing and dealer record the radio keeps.
#include <iostream>

#include "cli/cli_link.h"
#include "cli/command.h"
#include "codeplug/codecs.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "codeplug/identity_fields.h"
#include "i18n/captions.h"

namespace rq::cli {
namespace {

// Only fields whose source is the radio are printed, in the order IdentityFields gives them, one
// "caption: value" line each.
void printRecord(const ManufacturingRecord& r, i18n::Language language) {
    for (const IdentityFieldDef& f : IdentityFields())
        if (f.source == IdentitySource::Radio)
            std::cout << i18n::Caption(f.captionKey, language) << ": " << ShownIdentityValue(r, f) << "\n";
}

int runIdentity(const std::vector<std::string>& args) {
    LinkOptions o;
    std::string error;
    if (!ParseLinkOptions(args, {}, o, error)) return UsageError("identity", error);
    // The command reads no file, so any positional argument is a usage error.
    if (!o.positional.empty()) return UsageError("identity", "unexpected argument " + o.positional[0]);

    Document doc;
    // The document starts from the default codeplug built from ProgramFolder(); only doc.identity
    // is printed after the exchange.
    BuildDefaultCodeplug(doc, ProgramFolder());
    // The exchange's status becomes the exit status, and the record is printed only when that
    // status is 0.
    const int status = RunExchange(linkqt::LinkSession::IdentityArea, doc, o);
    if (status == 0) printRecord(doc.identity, o.language);
    return status;
}

// The help text and exit statuses given here are what --help shows for identity.
const Register reg({
    "identity",
    "show the radio's manufacturing and dealer record",
    "usage: rq7700-cli identity [--port P] [--retry N] [--lang en|zh] [--root DIR]\n"
    "\n"
    "Reads the last 256 bytes of the radio's memory (0x1F00-0x1FFF) and prints the\n"
    "manufacturing and dealer fields with their labels. Nothing is changed. P is a port\n"
    "name, a device path or `sim`; without --port the port stored by the desktop program\n"
    "is used, and with neither the command fails.\n"
    "\n"
    "  --retry N   answer \"Check Connection. Retry or Cancel?\" with Retry up to N times\n"
    "  --lang zh   labels and messages in Chinese (default: from the locale)\n"
    "  --root DIR  the folder that holds language/mysetup.ini and Version.ini\n",
    runIdentity,
    "  0    the record was read and printed\n"
    "  1    the command failed: no port, the port could not be opened, the radio was\n"
    "       refused or did not answer\n"
    "  2    a usage error: an unknown option, a missing or extra argument\n"
    "  130  stopped by Ctrl-C or SIGTERM\n",
});

}  // namespace
}  // namespace rq::cli
