// rq7700-cli commands register themselves here; each lives in its own cmd_*.cpp file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rq::cli {

// The exit statuses a command can end with, printed under its help as "Exit status:".
// Scripts branch on these, so each command lists every one it can return.
inline constexpr const char* kFileStatuses =
    "  0    done\n"
    "  1    the command failed: a file could not be read or written (the message names\n"
    "       it and says why), or its contents were refused\n"
    "  2    a usage error: an unknown option, a missing or extra argument\n";
inline constexpr const char* kExchangeStatuses =
    "  0    the exchange succeeded\n"
    "  1    the command failed: no port, the port could not be opened, the radio was\n"
    "       refused or did not answer, a file could not be read or written, or the\n"
    "       question was answered No\n"
    "  2    a usage error: an unknown option, a missing or extra argument\n"
    "  3    the question needed an answer and there was no terminal to give it (add --yes)\n"
    "  130  stopped by Ctrl-C or SIGTERM\n";

struct Command {
    std::string name;
    std::string summary;  // one line for the command list
    std::string usage;    // full help text printed by `rq7700-cli NAME --help`
    // args excludes the program and command names. Returns the exit status.
    std::function<int(const std::vector<std::string>& args)> run;
    std::string statuses = kFileStatuses;  // the "Exit status:" lines of its help
};

std::map<std::string, Command>& commands();

struct Register {
    explicit Register(Command c) { commands()[c.name] = std::move(c); }
};

// The whole help of a command: its usage text, then its exit statuses.
std::string HelpText(const Command& c);

}  // namespace rq::cli
