// rq7700-cli commands register themselves here; each lives in its own cmd_*.cpp file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rq::cli {

struct Command {
    std::string name;
    std::string summary;  // one line for the command list
    std::string usage;    // full help text printed by `rq7700-cli NAME --help`
    // args excludes the program and command names. Returns the exit status.
    std::function<int(const std::vector<std::string>& args)> run;
};

std::map<std::string, Command>& commands();

struct Register {
    explicit Register(Command c) { commands()[c.name] = std::move(c); }
};

}  // namespace rq::cli
