// What the file commands of rq7700-cli (new, info, channels) share: option parsing,
// where the program and its settings live, loading a data file with its checks, and
// showing single-byte record text on a UTF-8 terminal. Standard C++ only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codeplug/document.h"
#include "i18n/messages.h"

namespace rq::cli {

struct CliOptions {
    i18n::Language language = i18n::English;    // --lang en|zh
    std::string root;                           // --root DIR: the settings root folder
    std::map<std::string, std::string> values;  // the command's own options with a value
    std::set<std::string> flags;                // the command's own options without one
    std::vector<std::string> positional;
};

// Parses --lang and --root plus the command's own options. "--opt=value" works as well
// as "--opt value". False with `error` set on an unknown option or a missing value.
bool ParseCliOptions(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions, CliOptions& out, std::string& error);

// Prints "rq7700-cli CMD: message" and a hint on stderr; returns the usage status 2.
int BadUsage(const std::string& command, const std::string& message);

// "file error." in the chosen language, then the path and what the system says about it
// ("No such file or directory"), on stderr. Returns 1, the status of a failed command.
int FileErrorFor(const std::string& path, i18n::Language language, bool writing);

// "-" as a file name means standard input or standard output.
inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// The folder that holds the running program (templates live in its "Init" folder).
std::string ExecutableFolder();
// --root; else the parent of the program's folder when it holds "Version.ini" or
// "language/" (a portable install, or the build tree); else ~/.config/rq7700.
std::string CliSettingsRoot(const CliOptions& o);

// Loads a data file with every check against the settings root's "Version.ini".
// A refusal prints the message in the chosen language on stderr (with the path and the
// system's reason when the file could not be read) and returns false;
// the incompatibility question is printed and taken as answered No.
bool LoadDataFileOrReport(Document& doc, const std::string& path, const CliOptions& o,
                          std::string* fileTag = nullptr);

// A single-byte text field for the terminal: each byte as the Latin-1 character it
// stands for, control characters other than the text's own shown as "?".
std::string TerminalText(std::string_view raw);

}  // namespace rq::cli
