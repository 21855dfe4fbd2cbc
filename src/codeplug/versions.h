// Releases and data versions: the version-tag test, the table of compatible pairs read
// from "Version.ini", the incompatibility question and where another release lives.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codeplug/ini.h"
#include "i18n/language.h"

namespace rq {

// After CutText: four characters, "V" or "Z" first, and the last three a number.
bool IsVersionTag(std::string_view text);
// "V", the tag's second character, ".", its last two: Z700 shows as V7.00. A text too
// short to be a tag is shown as it is.
std::string VersionDisplayForm(std::string_view tag);

struct VersionPair {
    std::string release;   // the release's own tag
    std::string accepted;  // a data or firmware tag that release accepts
    bool operator==(const VersionPair&) const = default;
};

struct VersionTable {
    std::string currentVersion;         // read, not used further
    std::vector<std::string> releases;  // read, not used further
    std::vector<VersionPair> pairs;     // in key order

    bool IsCompatible(std::string_view release, std::string_view tag) const;
    // The release of the first pair that accepts tag; empty when none does.
    std::string ReleaseForTag(std::string_view tag) const;

    // The single pair ("Z700", "Z700"), used whenever "Version.ini" is missing or incomplete.
    static VersionTable Fallback();
};

// Builds the table from the three sections of a version file. A missing or
// non-numeric count, a count below 1 or a missing pair gives the fallback table.
VersionTable VersionTableFromIni(const IniFile& ini);
// Reads root folder + "/Version.ini"; the fallback table when it cannot be read.
VersionTable LoadVersionTable(const std::string& settingsRootFolder);

// kind 0: a radio's firmware; kind 1: a data file.
enum VersionKind : int { FirmwareVersionKind = 0, DataFileVersionKind = 1 };
// The question, CR LF, the line label of kind with the display form of tag, CR LF, the
// program line label with the display form of release; in the given language (1 or 2).
std::string IncompatibilityQuestion(std::string_view release, std::string_view tag, int kind,
                                    i18n::Language language);

// The program's folder with its last path component removed: the text before the last
// "/" (or "\"). A path whose only separator is its first character, or that has none,
// is returned unchanged.
std::string SettingsRootFolder(std::string_view programFolder);

// Where the release that accepts tag keeps its program: root folder, "/", release, "/",
// this program's executable name (with ".exe" on Windows). Empty when no release accepts tag.
std::string ReleaseProgramPath(const VersionTable& table, std::string_view tag, std::string_view programFolder,
                               std::string_view executableName);

}  // namespace rq
