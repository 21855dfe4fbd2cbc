#include "cli/cli_util.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

#include "codeplug/versions.h"
#include "i18n/messages.h"

namespace rq::cli {

bool ParseCliOptions(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions, CliOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (name.rfind("--", 0) == 0) {
            if (auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            }
        } else if (name.size() < 2 || name[0] != '-') {
            out.positional.push_back(name);
            continue;
        }
        const bool takesValue = name == "--lang" || name == "--root" || valueOptions.count(name);
        if (!takesValue) {
            if (flagOptions.count(name) && !value) {
                out.flags.insert(name);
                continue;
            }
            error = "unknown option " + args[i];
            return false;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (name == "--lang") {
            if (*value == "en" || *value == "1") out.language = i18n::English;
            else if (*value == "zh" || *value == "2") out.language = i18n::Chinese;
            else {
                error = "--lang needs en or zh";
                return false;
            }
        } else if (name == "--root") {
            out.root = *value;
        } else {
            out.values[name] = *value;
        }
    }
    return true;
}

int BadUsage(const std::string& command, const std::string& message) {
    std::cerr << "rq7700-cli " << command << ": " << message << "\n(`rq7700-cli " << command
              << " --help` for the options)\n";
    return 2;
}

namespace {

// Why a file cannot be read or written, asked of the system again after the fact, so the
// message does not depend on how the failed call kept errno. Empty when nothing is found.
std::string SystemReason(const std::string& path, bool writing) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::strerror(EISDIR);
    if (!writing) {
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::strerror(errno ? errno : ENOENT);
        return {};
    }
    const fs::path parent = fs::absolute(path, ec).parent_path();
    if (!fs::is_directory(parent, ec)) return std::strerror(ENOENT);
#if __has_include(<unistd.h>)
    if (::access(parent.string().c_str(), W_OK) != 0) return std::strerror(errno);
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) return std::strerror(errno);
#endif
    return {};
}

}  // namespace

int FileErrorFor(const std::string& path, i18n::Language language, bool writing) {
    const std::string reason = SystemReason(path, writing);
    std::cerr << i18n::Text(i18n::Msg::FileError, language) << "\n" << path;
    if (!reason.empty()) std::cerr << ": " << reason;
    std::cerr << "\n";
    return 1;
}

std::string ExecutableFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string CliSettingsRoot(const CliOptions& o) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!o.root.empty()) return fs::absolute(o.root, ec).string();
    const std::string portable = SettingsRootFolder(ExecutableFolder());
    if (fs::exists(portable + "/Version.ini", ec) || fs::is_directory(portable + "/language", ec)) return portable;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
    else base = ".";
    return base + "/rq7700";
}

bool LoadDataFileOrReport(Document& doc, const std::string& path, const CliOptions& o, std::string* fileTag) {
    const LoadResult r = LoadDataFile(doc, path, LoadVersionTable(CliSettingsRoot(o)));
    if (fileTag) *fileTag = r.tag;
    if (r.ok()) return true;
    if (r.status == LoadResult::Status::FileError) {
        FileErrorFor(path, o.language, false);
        return false;
    }
    std::string text = r.MessageText(o.language);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    std::cerr << text << "\n";
    return false;
}

std::string TerminalText(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += '?';
        } else if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

}  // namespace rq::cli
