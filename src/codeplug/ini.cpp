/*
 * Keeps a settings file as its list of raw lines and works on that list directly, with no index.
 * Parse splits the text into lines, and Get and Set scan every line on each call, tracking whether
 * the scan is inside the named section. ToText joins the lines back together, and Load and Save
 * move bytes through ReadFileBytes and WriteFileAtomically. Because only the line being changed is
 * rewritten, comments and unknown lines go back out as they came in.
 */
#include "codeplug/ini.h"

#include <cctype>
#include <cstdint>
#include <span>

#include "codeplug/datafile.h"

namespace rq {
namespace {

// Only space, tab, CR and LF count; other control bytes stay in the name or value.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Cases fold one byte at a time through tolower. The cast to unsigned char keeps bytes above 0x7F
// in range for tolower.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};
// Comment and header lines never count as keys. The split is at the first '=', so "a = b=c" gives
// key "a" and value "b=c".
std::optional<KeyLine> KeyOf(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return std::nullopt;
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

}  // namespace

// Lines are stored without their ending, and only one CR before each LF is dropped. Text ending in
// a newline adds no empty last line, so "a\nb\n" gives two lines, and empty text gives none.
IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    // Every leading byte-order mark, not just one: a file that went through two editors
    // that each add one would otherwise keep the second in its first line, and lose it
    // (and with it what that line means) the next time it is written and read.
    while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ini.lines_.emplace_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return ini;
}

// The bytes are taken as characters as they are, with no change of encoding.
std::optional<IniFile> IniFile::Load(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Lines before the first header belong to no section. If a section appears twice, both parts are
// searched and the first matching key wins. Quotes come off only when both ends have one, so a
// lone '"' stays.
std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (const auto& line : lines_) {
        if (auto s = SectionOf(line)) {
            inSection = SameName(*s, section);
            continue;
        }
        if (!inSection) continue;
        if (auto kv = KeyOf(line); kv && SameName(kv->key, key)) {
            std::string_view v = kv->value;
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
    }
    return std::nullopt;
}

// sectionEnd starts past the end to mean "section not found". It moves to just after the header
// and then after each key line, so a new key lands after the last key, ahead of trailing blank
// lines. With "[A]", "x=1", "", "[B]", Set("A","y","2") inserts at 2. If the section repeats, the
// insert goes into its last part.
void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string newLine = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    std::size_t sectionEnd = lines_.size() + 1;  // after the section's last key line
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (auto s = SectionOf(lines_[i])) {
            inSection = SameName(*s, section);
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (auto kv = KeyOf(lines_[i])) {
            if (SameName(kv->key, key)) {
                lines_[i] = newLine;
                return;
            }
            sectionEnd = i + 1;
        }
    }
    if (sectionEnd <= lines_.size()) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd), newLine);
        return;
    }
    // The key is written with no spaces around '=' and no quotes.
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(newLine);
}

// The last line gets a CR LF too, so a parsed file written back ends in one.
std::string IniFile::ToText() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool IniFile::Save(const std::string& path) const {
    std::string text = ToText();
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Inputs of more than six digits are refused before the loop, so the long can hold every accepted
// number. "-32768" passes, "32768" does not, and "- 5" fails on the space after the sign.
std::optional<int> ParseInt16(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 6) return std::nullopt;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < INT16_MIN || v > INT16_MAX) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace rq
