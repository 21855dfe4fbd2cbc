// What the file commands of rq7700-cli (new, info, channels) share: option parsing,
// where the program and its settings live, loading a data file with its checks, and
// showing single-byte record text on a UTF-8 terminal. Standard C++ only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "i18n/messages.h"

namespace rq::cli {

// Today in local time: the date a new document carries. The core reads no clock.
CivilDate Today();

// The language of the messages when --lang does not choose one: Chinese when the
// locale (LC_ALL, else LC_MESSAGES, else LANG) is a Chinese one, English otherwise.
i18n::Language LanguageFromEnvironment();

struct CliOptions {
    i18n::Language language = i18n::English;    // --lang en|zh, else the locale's
    std::string root;                           // --root DIR: the settings root folder
    std::map<std::string, std::string> values;  // the command's own options with a value
    std::set<std::string> flags;                // the command's own options without one
    std::vector<std::string> positional;
};

// Parses --lang and --root plus the command's own options. "--opt=value" works as well
// as "--opt value"; "--" ends the options, so what follows is positional even when it
// starts with "-". False with `error` set on an unknown option or a missing value.
bool ParseCliOptions(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions, CliOptions& out, std::string& error);

// Prints "rq7700-cli CMD: message" and a hint on stderr; returns the usage status 2.
int BadUsage(const std::string& command, const std::string& message);

// "file error." in the chosen language, then the path and what the system says about it
// ("No such file or directory"), on stderr. Returns 1, the status of a failed command.
// `known` is the reason the failed call gave, when it gave one (a full disk is only
// seen by the write itself); otherwise the system is asked again.
int FileErrorFor(const std::string& path, i18n::Language language, bool writing, std::error_code known = {});

// Saves the document as a data file; "-" writes it to standard output (refused when
// that is a terminal, which binary data would garble). A failure is reported with the
// file's name and the system's reason. Returns the exit status, 0 or 1.
int SaveDataFileOrReport(Document& doc, const std::string& path, i18n::Language language);

// A refused or unreadable data file reported on stderr: the message in the chosen
// language, then the file's name (with the system's reason when it could not be read).
void ReportLoadFailure(const LoadResult& r, const std::string& path, i18n::Language language);

// Whether writing to `path` writes to standard output: "-", /dev/stdout, /dev/fd/1 or
// the very file standard output goes to. The messages then go to stderr.
bool WritesToStandardOutput(const std::string& path);

// Whether standard output is a terminal (binary data would garble it).
bool StandardOutputIsTerminal();

// Columns a UTF-8 text takes on a terminal: Chinese characters take two.
std::size_t DisplayWidth(std::string_view text);
// The text padded with spaces to `width` columns (never cut).
std::string PadToWidth(std::string text, std::size_t width);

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
