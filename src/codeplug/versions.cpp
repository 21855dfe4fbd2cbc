/*
 * Handles version tags and the table of compatible release and tag pairs. LoadVersionTable reads
 * Version.ini through VersionTableFromIni, which falls back to a single pair whenever the file or
 * a required key is missing. The resulting table answers IsCompatible and ReleaseForTag.
 * ReleaseProgramPath uses the latter, together with SettingsRootFolder, to find another release's
 * program, and IncompatibilityQuestion builds the text shown when no pair matches.
 */
#include "codeplug/versions.h"

#include "codeplug/codecs.h"
#include "codeplug/datafile.h"
#include "i18n/messages.h"

namespace rq {

bool IsVersionTag(std::string_view text) {
    std::string t = CutText(text);
    if (t.size() != 4) return false;
    // The first character must be V or Z, and the remaining three must pass IsNumber.
    if (t[0] != 'V' && t[0] != 'Z') return false;
    return IsNumber(std::string_view(t).substr(1));
}

std::string VersionDisplayForm(std::string_view tag) {
    // Z700 becomes V7.00: the second character, a dot, then the last two.
    if (tag.size() < 4) return std::string(tag);
    std::string out = "V";
    out += tag[1];
    out += '.';
    out += tag.substr(tag.size() - 2);
    return out;
}

bool VersionTable::IsCompatible(std::string_view release, std::string_view tag) const {
    // Both strings must match one pair exactly.
    for (const auto& p : pairs)
        if (p.release == release && p.accepted == tag) return true;
    return false;
}

std::string VersionTable::ReleaseForTag(std::string_view tag) const {
    // When several releases accept the same tag, the first in key order wins.
    for (const auto& p : pairs)
        if (p.accepted == tag) return p.release;
    return {};
}

VersionTable VersionTable::Fallback() {
    VersionTable t;
    t.currentVersion = kDataVersion;
    t.pairs.push_back({kDataVersion, kDataVersion});
    return t;
}

namespace {
// A profile value as the program reads it: trimmed, cut at the first NUL, right-trimmed.
std::optional<std::string> ProfileValue(const IniFile& ini, std::string_view section, const std::string& key) {
    auto v = ini.Get(section, key);
    if (!v) return std::nullopt;
    return CutText(*v);
}
}  // namespace

VersionTable VersionTableFromIni(const IniFile& ini) {
    VersionTable t;
    t.currentVersion = ProfileValue(ini, "Version", "CurrentVersion").value_or("");
    auto softCount = ParseInt16(ProfileValue(ini, "Version", "SoftVersionCount").value_or(""));
    auto firmCount = ParseInt16(ProfileValue(ini, "Version", "FirmVersionCount").value_or(""));
    // A count ParseInt16 cannot read, including a missing key read as empty, or a count below 1,
    // gives the fallback table.
    if (!softCount || !firmCount || *softCount < 1 || *firmCount < 1) return VersionTable::Fallback();

    for (int i = 0; i < *softCount; ++i)
        t.releases.push_back(ProfileValue(ini, "Soft", "Version" + std::to_string(i)).value_or(""));
    for (int j = 0; j < *firmCount; ++j) {
        auto v = ProfileValue(ini, "Firm", "Firm" + std::to_string(j));
        // A missing or empty Firm key drops the pairs read so far and returns the fallback.
        if (!v || v->empty()) return VersionTable::Fallback();
        // First four and last four characters; a short value gives overlapping tags.
        std::string release = v->substr(0, 4);
        // An eight-character value Z700Z650 gives the pair (Z700, Z650), and a value of four or
        // fewer characters pairs it with itself.
        std::string accepted = v->size() > 4 ? v->substr(v->size() - 4) : *v;
        t.pairs.push_back({release, accepted});
    }
    return t;
}

VersionTable LoadVersionTable(const std::string& settingsRootFolder) {
    auto ini = IniFile::Load(settingsRootFolder + "/Version.ini");
    if (!ini) return VersionTable::Fallback();
    return VersionTableFromIni(*ini);
}

std::string IncompatibilityQuestion(std::string_view release, std::string_view tag, int kind,
                                    i18n::Language language) {
    using i18n::Msg;
    std::string out = i18n::Text(Msg::IncompatibleQuestion, language);
    out += "\r\n";
    // DataFileVersionKind picks the data-file label; any other kind picks the firmware label.
    out += i18n::Text(kind == DataFileVersionKind ? Msg::DataFileLineLabel : Msg::FirmwareLineLabel, language);
    out += ' ';
    out += VersionDisplayForm(tag);
    out += "\r\n";
    out += i18n::Text(Msg::ProgramLineLabel, language);
    out += ' ';
    out += VersionDisplayForm(release);
    return out;
}

std::string SettingsRootFolder(std::string_view programFolder) {
    auto last = programFolder.find_last_of("/\\");
    // /opt/rq/bin gives /opt/rq, while /bin and bin are returned unchanged. Both separator kinds
    // count.
    if (last == std::string_view::npos || last == 0) return std::string(programFolder);
    return std::string(programFolder.substr(0, last));
}

std::string ReleaseProgramPath(const VersionTable& table, std::string_view tag, std::string_view programFolder,
                               std::string_view executableName) {
    std::string release = table.ReleaseForTag(tag);
    // No accepting release gives an empty path, never a folder.
    if (release.empty()) return {};
    std::string path = SettingsRootFolder(programFolder);
    // With root /opt/rq, release Z700 and name prog, the path is /opt/rq/Z700/prog, always joined
    // with forward slashes.
    path += '/';
    path += release;
    path += '/';
    path += executableName;
#ifdef _WIN32
    path += ".exe";
#endif
    return path;
}

}  // namespace rq
