/*
 * Helpers shared by the rq7700-cli commands. ParseCliOptions turns the argument list into
 * CliOptions. Its language then chooses the language of every message, and its root lets
 * CliSettingsRoot choose the folder whose version table LoadDataFileOrReport checks against.
 * Failures end as exit statuses: BadUsage gives 2, while FileErrorFor and the report paths give 1.
 * The reason for a file failure comes from a known error code or, failing that, from SystemReason.
 * DisplayWidth, PadToWidth and TerminalText prepare record text and table cells for a UTF-8
 * terminal.
 */
#include "cli/cli_util.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#if __has_include(<unistd.h>)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "codeplug/datafile.h"
#include "codeplug/versions.h"
#include "i18n/captions.h"
#include "i18n/messages.h"

namespace rq::cli {

CivilDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a broken-down time whose year counts from 1900 and whose month counts from
    // 0, hence the two corrections.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

i18n::Language LanguageFromEnvironment() {
    // The first variable that is set and non-empty decides, even when it names no Chinese locale:
    // LC_ALL=C with LANG=zh_CN.UTF-8 gives English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        // Only the first two characters count, so zh_CN.UTF-8 and zh_TW both give Chinese.
        return std::string_view(v).substr(0, 2) == "zh" ? i18n::Chinese : i18n::English;
    }
    return i18n::English;
}

bool ParseCliOptions(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions, CliOptions& out, std::string& error) {
    // The locale's language is set first, so a --lang anywhere in the list overrides it; with two
    // --lang options the last one wins.
    out.language = LanguageFromEnvironment();
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        // After "--" every argument, even "-x" or "--lang", goes to positional unread.
        if (optionsEnded) {
            out.positional.push_back(name);
            continue;
        }
        if (name == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string> value;
        // Only long options may carry "=value": "--group=b" splits into name "--group" and value
        // "b", while "-g=b" stays one unknown name.
        if (name.rfind("--", 0) == 0) {
            if (auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            }
        } else if (name.size() < 2 || name[0] != '-') {
            out.positional.push_back(name);
            continue;
        }
        // --lang and --root are accepted by every command without being listed in valueOptions.
        const bool takesValue = name == "--lang" || name == "--root" || valueOptions.count(name);
        if (!takesValue) {
            // A flag given as "--flag=x" falls through to the unknown-option error, and the
            // message quotes args[i] as it was typed.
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
            // The next argument becomes the value even when it starts with "-", so "--root --lang"
            // sets root to "--lang".
            value = args[++i];
        }
        if (name == "--lang") {
            // "1" and "2" are accepted as aliases for en and zh; an empty value from "--lang=" is
            // refused.
            if (*value == "en" || *value == "1") out.language = i18n::English;
            else if (*value == "zh" || *value == "2") out.language = i18n::Chinese;
            else {
                error = "--lang needs en or zh";
                return false;
            }
        } else if (name == "--root") {
            out.root = *value;
        } else {
            // A repeated value option keeps its last value, because the map entry is overwritten.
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
    // A folder is reported as EISDIR before any open is tried.
    if (fs::is_directory(path, ec)) return std::strerror(EISDIR);
    if (!writing) {
        // errno is cleared so a stale value from an earlier call is not reported; when the failed
        // open leaves it at 0, ENOENT is given instead.
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::strerror(errno ? errno : ENOENT);
        return {};
    }
    // The path is made absolute first so that a bare name such as "out.dat" has the current folder
    // as its parent rather than an empty path, which is_directory would reject.
    const fs::path parent = fs::absolute(path, ec).parent_path();
    if (!fs::is_directory(parent, ec)) return std::strerror(ENOENT);
#if __has_include(<unistd.h>)
    // Both the folder, where the file is created or replaced, and an existing file itself must be
    // writable; the first check that fails gives its errno.
    if (::access(parent.string().c_str(), W_OK) != 0) return std::strerror(errno);
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) return std::strerror(errno);
#endif
    return {};
}

}  // namespace

int FileErrorFor(const std::string& path, i18n::Language language, bool writing, std::error_code known) {
    // A code from the failed call wins; only without one is the system asked again, and an empty
    // reason leaves the path alone on its line.
    const std::string reason = known ? known.message() : SystemReason(path, writing);
    std::cerr << i18n::Text(i18n::Msg::FileError, language) << "\n" << path;
    if (!reason.empty()) std::cerr << ": " << reason;
    std::cerr << "\n";
    return 1;
}

std::string ExecutableFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Where /proc/self/exe cannot be read, the current folder is returned instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string CliSettingsRoot(const CliOptions& o) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An explicit --root is made absolute but is not checked for existence.
    if (!o.root.empty()) return fs::absolute(o.root, ec).string();
    const std::string portable = SettingsRootFolder(ExecutableFolder());
    // The portable folder is used only when it already holds Version.ini or a language folder;
    // otherwise the per-user folder is used.
    if (fs::exists(portable + "/Version.ini", ec) || fs::is_directory(portable + "/language", ec)) return portable;
    std::string base;
    // With XDG_CONFIG_HOME=/x the root is /x/rq7700; otherwise HOME=/h gives /h/.config/rq7700;
    // with neither it is ./rq7700, relative to the current folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
    else base = ".";
    return base + "/rq7700";
}

void ReportLoadFailure(const LoadResult& r, const std::string& path, i18n::Language language) {
    // An unreadable file goes through FileErrorFor so the system's reason is printed; every other
    // refusal prints the load result's own message.
    if (r.status == LoadResult::Status::FileError) {
        FileErrorFor(path, language, false);
        return;
    }
    std::string text = r.MessageText(language);
    // Each "\r\n" loses its "\r": "a\r\nb" becomes "a\nb".
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    std::cerr << text << "\n" << path << "\n";
}

bool LoadDataFileOrReport(Document& doc, const std::string& path, const CliOptions& o, std::string* fileTag) {
    // The version table is read from the settings root on each call, so --root changes which
    // Version.ini the checks use.
    const LoadResult r = LoadDataFile(doc, path, LoadVersionTable(CliSettingsRoot(o)));
    // The tag is copied before the outcome is known, so the caller receives it on failure as well.
    if (fileTag) *fileTag = r.tag;
    if (r.ok()) {
        // Values no radio can hold are said once, on stderr, so that stdout stays the result.
        if (const std::string warning = r.WarningText(o.language); !warning.empty())
            std::cerr << path << ": " << warning << "\n";
        return true;
    }
    ReportLoadFailure(r, path, o.language);
    return false;
}

int SaveDataFileOrReport(Document& doc, const std::string& path, i18n::Language language) {
    // Named files go through SaveDataFile, which hands back its error code, so a failure seen only
    // by the write still gets its reason.
    if (!IsStandardStream(path)) {
        std::error_code why;
        if (!SaveDataFile(doc, path, &why)) return FileErrorFor(path, language, true, why);
        return 0;
    }
    if (StandardOutputIsTerminal()) {
        std::cerr << i18n::Text(i18n::Msg::FileError, language) << "\n"
                  << "-: " << i18n::Caption("Cli.BinaryToTerminal", language) << "\n";
        return 1;
    }
    // The model information and kDataVersion are stamped into the caller's working record before
    // it is encoded for standard output.
    StoreModelInfo(doc);
    doc.working.Version.assign(kDataVersion);
    const std::vector<std::uint8_t> bytes = EncodeDataFile(doc.working);
    std::cout.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    // A failed write or flush leaves the stream in a failed state; when errno is 0, EIO is
    // reported.
    if (!std::cout)
        return FileErrorFor("-", language, true, std::error_code(errno ? errno : EIO, std::generic_category()));
    return 0;
}

bool WritesToStandardOutput(const std::string& path) {
    if (IsStandardStream(path)) return true;
#if __has_include(<unistd.h>)
    struct stat named {
    }, out{};
    // A match on both device and inode means the path is the very file that descriptor 1 writes
    // to; a path that does not exist yet fails stat and gives false.
    return ::stat(path.c_str(), &named) == 0 && ::fstat(1, &out) == 0 && named.st_dev == out.st_dev &&
           named.st_ino == out.st_ino;
#else
    return false;
#endif
}

bool StandardOutputIsTerminal() {
#if __has_include(<unistd.h>)
    return ::isatty(1) != 0;
#else
    // Without isatty, standard output is never taken as a terminal, so "-" is not refused there.
    return false;
#endif
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, then two, three or four.
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // Example: "中" is E4 B8 AD; length 3 keeps E4 & 0x0F = 4, and the continuation bytes give
        // ((4<<6)|0x38)<<6|0x2D = 0x4E2D, which lies inside 0x2E80-0xA4CF and so counts 2 columns.
        unsigned code = length == 1 ? b : b & (0x3F >> (length - 1));
        // The i + k bound stops a sequence that is cut off at the end of the text from reading
        // past it.
        for (int k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // East Asian wide characters and full-width forms take two columns.
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                          (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                          (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                          (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
        width += wide ? 2 : 1;
        i += static_cast<std::size_t>(length);
    }
    return width;
}

std::string PadToWidth(std::string text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    // Text that is already as wide as width or wider is returned unchanged; "中文" (4 columns)
    // padded to 6 gets 2 spaces.
    if (shown < width) text.append(width - shown, ' ');
    return text;
}

std::string TerminalText(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        // Control bytes and DEL are printed as "?" instead of being sent to the terminal raw.
        if (b < 0x20 || b == 0x7F) {
            out += '?';
        } else if (b < 0x80) {
            out += c;
        } else {
            // A byte from 0x80 up is written in its two-byte UTF-8 form: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

}  // namespace rq::cli
