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
                 "usage: rq7700-cli COMMAND [options]\n\ncommands:\n";
    for (const auto& [name, c] : rq::cli::commands())
        std::printf("  %-12s %s\n", name.c_str(), c.summary.c_str());
    std::cout << "\n`rq7700-cli COMMAND --help` describes one command.\n";
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printCommandList();
        return args.empty() ? 2 : 0;
    }
    auto& table = rq::cli::commands();
    auto it = table.find(args[0]);
    if (it == table.end()) {
        std::cerr << "rq7700-cli: unknown command '" << args[0] << "'\n";
        printCommandList();
        return 2;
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
