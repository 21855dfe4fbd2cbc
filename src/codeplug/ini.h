// A small settings-file (INI) reader and writer: "[section]" headers, "key=value" lines,
// ";" or "#" comment lines. Section and key names compare without regard to case, as
// Windows profile files do. Unknown lines, comments and order are kept when a value is
// changed and the file written back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rq {

class IniFile {
public:
    static IniFile Parse(std::string_view text);
    // No value when the file cannot be read.
    static std::optional<IniFile> Load(const std::string& path);

    // The value trimmed of surrounding spaces (and of one pair of surrounding double
    // quotes); no value when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Replaces the key's value, or adds the key (and the section) at the end.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::string ToText() const;  // lines end in CR LF, as the files always have
    // Written through a temporary file; false on any error.
    bool Save(const std::string& path) const;

private:
    std::vector<std::string> lines_;
};

// A whole number in a profile value: optional sign and digits, nothing else but
// surrounding spaces; no value otherwise or when it does not fit 16 bits.
std::optional<int> ParseInt16(std::string_view text);

}  // namespace rq
