// What the radio commands of rq7700-cli share: their options, the stored link settings,
// the terminal that answers the exchange's questions, and running one exchange.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "i18n/messages.h"
#include "link/qt/link_session.h"

namespace rq {
struct Document;
}

namespace rq::cli {

struct LinkOptions {
    std::string port;                           // --port; empty: the stored "comPort"
    std::vector<std::string> ports;             // every --port, in order (a write to many radios)
    bool yes = false;                           // --yes answers the Read/Write confirmation
    bool verify = false;                        // --verify reads a write back and compares it
    bool noBackup = false;                      // --no-backup: a write does not read and keep the radio first
    int retries = 0;                            // --retry N: OK to the connection prompt up to N times
    i18n::Language language = i18n::English;    // --lang en|zh
    std::string root;                           // --root DIR: the settings root folder
    bool messagesToStderr = false;              // stdout carries data: the results go to stderr too
    std::map<std::string, std::string> values;  // other options that take a value
    std::vector<std::string> positional;
};

// Parses the common options plus `extraValueOptions` (e.g. "--out"). Returns false and
// sets `error` on an unknown option, a missing value or a bad number.
bool ParseLinkOptions(const std::vector<std::string>& args, const std::set<std::string>& extraValueOptions,
                      LinkOptions& out, std::string& error);

// Creates the Qt core application once (no display needed); the program's folder.
std::string ProgramFolder();
// The settings root: --root, else the parent of the program's folder when it holds
// "Version.ini" or "language/" (a portable layout such as the build tree), else the
// user's configuration folder.
std::string SettingsRoot(const LinkOptions& o);

// The port to use: --port, else "comPort", "Handshaking" and "StopBit" of
// settings root + "/language/mysetup.ini". An empty port name when neither names one:
// the simulated radio is only used when asked for by name.
linkqt::PortSettings ChosenPort(const LinkOptions& o);

// Exit status of an exchange ended by Ctrl-C or SIGTERM.
inline constexpr int kInterruptedStatus = 130;

// Runs one exchange to its end on the terminal: opens the port, asks the confirmation
// (read, write), shows progress on stderr when it is a terminal, answers the prompts.
// Reads and writes leave their backups (a write reads and keeps the radio's memory
// first unless --no-backup); with --verify a write is read back and compared. A write
// of `exactImage` sends those bytes as they are instead of the document's record.
// Ctrl-C or SIGTERM stops the exchange safely (a second one ends the program at once).
// Returns the exit status: 0 only when the exchange succeeded, 130 when it was stopped.
int RunExchange(linkqt::LinkSession::Operation op, Document& doc, const LinkOptions& o,
                const std::optional<std::array<uint8_t, 8192>>& exactImage = std::nullopt);

// Writes `doc` to every port of o.ports at once (see linkqt::FleetWrite): one
// confirmation for all, a progress line per port on a terminal, each radio's messages
// after, then the table of results on stdout. 0 only when every radio was written (and
// verified with --verify); 130 when stopped by Ctrl-C.
int RunFleetWrite(Document& doc, const LinkOptions& o);

// "question -> yes (--yes)", or asked on the terminal; Cancel without a terminal, with
// `refused` set.
int AskConfirmation(const std::string& question, const LinkOptions& o, bool* refused);

bool StandardErrorIsTerminal();

// Catches Ctrl-C and SIGTERM while an exchange runs (a second one ends the program at
// once) and puts the old handlers back after.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    bool raised() const;

private:
    void (*oldInt_)(int);
    void (*oldTerm_)(int);
};

// Prints "rq7700-cli CMD: message" on stderr and returns the usage status 2.
int UsageError(const std::string& command, const std::string& message);

}  // namespace rq::cli
