#include "cli/command.h"

#include <cstdio>
#include <iostream>

namespace rq::cli {
std::map<std::string, Command>& commands() {
    static std::map<std::string, Command> table;
    return table;
}
}  // namespace rq::cli

namespace {
void printCommandList() {
    std::cout << "rq7700-cli: program the Omvarde RQ-7700 from the terminal\n\n"
                 "usage: rq7700-cli COMMAND [options]\n"
                 "       rq7700-cli --version\n\ncommands:\n";
    for (const auto& [name, c] : rq::cli::commands()) std::printf("  %-12s %s\n", name.c_str(), c.summary.c_str());
    std::cout << "\n`rq7700-cli COMMAND --help` describes one command.\n"
                 "\nExit status: 0 done, 1 the command failed (refused input, a file or port error,\n"
                 "a failed exchange), 2 a usage error, 130 an exchange stopped by Ctrl-C.\n";
}

// A short hint rather than the whole list: the mistake stays visible above the prompt,
// and a script reading stdout gets nothing it could take for output.
int usageError(const std::string& message) {
    std::cerr << "rq7700-cli: " << message << "\n(`rq7700-cli --help` lists the commands)\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usageError("a command is needed");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printCommandList();
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "rq7700-cli " RQ_VERSION_TEXT "\n";
        return 0;
    }
    auto& table = rq::cli::commands();
    auto it = table.find(args[0]);
    if (it == table.end()) {
        if (args[0].rfind("-", 0) == 0) return usageError("unknown option " + args[0]);
        return usageError("unknown command '" + args[0] + "'");
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const auto& a : rest) {
        if (a == "--help" || a == "-h") {
            std::cout << it->second.usage;
            return 0;
        }
    }
    return it->second.run(rest);
}
