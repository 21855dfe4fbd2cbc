#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/command.h"

namespace rq::cli {
std::map<std::string, Command>& commands() {
    static std::map<std::string, Command> table;
    return table;
}

std::string HelpText(const Command& c) { return c.usage + "\nExit status:\n" + c.statuses; }
}  // namespace rq::cli

namespace {
void printCommandList() {
    std::cout << "rq7700-cli: program the Omvarde RQ-7700 from the terminal\n\n"
                 "usage: rq7700-cli COMMAND [options] [--] [arguments]\n"
                 "       rq7700-cli help COMMAND\n"
                 "       rq7700-cli --version\n\ncommands:\n";
    for (const auto& [name, c] : rq::cli::commands()) std::printf("  %-12s %s\n", name.c_str(), c.summary.c_str());
    std::cout << "\n`rq7700-cli COMMAND --help` describes one command. `--` ends the options: what\n"
                 "follows is a file name even when it starts with '-'.\n"
                 "\nExit status (each command's help lists its own):\n"
                 "  0    done (diff: the files are equal)\n"
                 "  1    the command failed: refused input, a file or port error, a failed exchange\n"
                 "       (diff: the files differ)\n"
                 "  2    a usage error (diff: also a file that cannot be read)\n"
                 "  3    a radio command's question had no terminal to answer it (add --yes)\n"
                 "  4    import-csv --skip-unfit: imported, with rows left out\n"
                 "  130  an exchange stopped by Ctrl-C or SIGTERM\n";
}

// A short hint rather than the whole list: the mistake stays visible above the prompt,
// and a script reading stdout gets nothing it could take for output.
int usageError(const std::string& message) {
    std::cerr << "rq7700-cli: " << message << "\n(`rq7700-cli --help` lists the commands)\n";
    return 2;
}

// Qt's own warnings (a missing XDG_RUNTIME_DIR, a font it falls back from) say nothing a
// user of the command line can act on and would mix with the command's messages; only
// what ends the program gets through.
void quietToolkit(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "rq7700-cli: " << text.toStdString() << "\n";
}
// Output that never arrived (a full disk, a pipe whose reader left while SIGPIPE is
// ignored) fails the command: a script must not take an empty or cut list for the whole.
// `failed` is the command's status for a failure; a command that already failed has said why.
int checkedOutput(int status, int failed) {
    errno = 0;
    const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout;
    if (!lost || (status != 0 && status >= failed)) return status;
    // An earlier write that failed left no reason behind; the flush that fails gives one.
    std::cerr << "rq7700-cli: standard output: "
              << (errno ? std::strerror(errno) : "not all of it could be written") << "\n";
    return failed;
}

int run(const std::vector<std::string>& args);
}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietToolkit);
    std::vector<std::string> args(argv + 1, argv + argc);
    // diff says "the files differ" with 1, so trouble is 2 there, as cmp(1) has it.
    const int failed = !args.empty() && args[0] == "diff" ? 2 : 1;
    return checkedOutput(run(args), failed);
}

namespace {
int run(const std::vector<std::string>& args) {
    if (args.empty()) return usageError("a command is needed");
    auto& table = rq::cli::commands();
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        if (args.size() > 1 && args[0] == "help") {
            const auto it = table.find(args[1]);
            if (it == table.end()) return usageError("unknown command '" + args[1] + "'");
            std::cout << rq::cli::HelpText(it->second);
            return 0;
        }
        printCommandList();
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "rq7700-cli " RQ_VERSION_TEXT "\n";
        return 0;
    }
    auto it = table.find(args[0]);
    if (it == table.end()) {
        if (args[0].rfind("-", 0) == 0) return usageError("unknown option " + args[0]);
        return usageError("unknown command '" + args[0] + "'");
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const auto& a : rest) {
        if (a == "--") break;  // a file named "--help" after it is a file
        if (a == "--help" || a == "-h") {
            std::cout << rq::cli::HelpText(it->second);
            return 0;
        }
    }
    return it->second.run(rest);
}
}  // namespace
