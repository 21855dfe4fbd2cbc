// The open document: the working record the editors change, the saved copy it is
// compared with, and the program-wide values that belong to it.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <string_view>

#include "codeplug/codecs.h"
#include "codeplug/record.h"
#include "codeplug/tables.h"
#include "codeplug/value_check.h"
#include "codeplug/versions.h"
#include "i18n/messages.h"

namespace rq {

struct Document {
    CodeplugRecord working;
    CodeplugRecord saved;
    std::string fileName = "new.dat";  // full path once saved or opened
    bool untitled = true;

    std::string CurrentModel = "RQ-7700";   // shown in the title
    std::string CurrentModelType = "KM41";  // working form of ModelName
    std::string CurrentBand = kBand28;      // working form of BandIndex
    BandLimits band;                        // BandLow / BandHigh parsed from CurrentBand
    std::string versionTag = "Z700";        // copy of Version

    // The manufacturing record last read from a radio (or the start-up defaults).
    ManufacturingRecord identity;
};

// Brings ModelInfo up to date, sets Version to "Z700" and copies the working record
// into the saved copy.
void PrepareSave(Document& doc);
// ModelName, ModelCode, BandIndex and RadioModelName from CurrentModelType / CurrentBand.
void StoreModelInfo(Document& doc);
// working := saved; version tag; ApplyModelInfo.
void AfterLoad(Document& doc);
// CurrentModelType / CurrentBand / limits from the working record's ModelInfo.
void ApplyModelInfo(Document& doc);
// Sets CurrentBand and re-parses the limits.
void SetCurrentBand(Document& doc, std::string_view bandText);

// Compares what a user can change: per channel (paired by channel number, so slot order
// does not count) the frequencies, scan, options and tone fields; ModelInfo; the two
// message lines; all 51 option words. CurrentGroup and the fine offsets do not count.
bool RecordMatchesSaved(const Document& doc);
inline bool RecordIsModified(const Document& doc) { return !RecordMatchesSaved(doc); }

// Slot position (1-60) in `record` of group g whose ChannelNo equals `channelNo`, or 0.
int FindSlotByChannelNo(const CodeplugRecord& record, int group, int channelNo);

// ---------------------------------------------------------------------------------
// Loading and saving. Nothing here shows anything: the result says which message the
// caller shows.

struct LoadResult {
    enum class Status {
        Loaded,
        FileError,       // "file error."
        UnknownVersion,  // "Unknown version Of DataFile!"
        Incompatible,    // the incompatibility question (Yes starts the release for `tag`)
        WrongLength,     // neither too short nor exactly a data file: the file's name and length
        TooShort,        // shorter than a data file (a copy cut off): its name and length
        NotDataFile,     // the right tag and length, but its channel lists are noise
    };
    Status status = Status::FileError;
    std::string tag;                     // the file's version tag, cut at NUL and right-trimmed
    std::string name;                    // the file's name without its folder
    unsigned long long size = 0;         // its length in bytes, for WrongLength and TooShort
    std::optional<OddValue> unreadable;  // NotDataFile: the first channel count that is not 0-60
    // Loaded, but with values no window can show and no radio can hold: how many, and the
    // first of them.
    int oddValues = 0;
    std::optional<OddValue> firstOddValue;

    bool ok() const { return status == Status::Loaded; }
    // The text to show in the given language; empty when the file was loaded.
    std::string MessageText(i18n::Language language) const;
    // The warning shown once after a load with odd values; empty when there are none.
    std::string WarningText(i18n::Language language) const;
};

// Where a value no radio can hold is, named as the windows name it, in the given
// language: "A7 CTCSS/DCS Decode", "option FM SQ Close Delay Time", "Emergency Channel C".
std::string OddValueName(const OddValue& odd, i18n::Language language);
// The same with what it holds: "A7 CTCSS/DCS Decode (-15426)".
std::string OddValueText(const OddValue& odd, i18n::Language language);

// Reads and checks a data file: version tag, compatibility with "Z700", exactly 18863
// bytes. On success the saved copy and the working record hold the file (Version
// "Z700"), the model and band follow its ModelInfo, fileName is `path` and the
// document is no longer untitled. On any refusal or error the document is untouched.
LoadResult LoadDataFile(Document& doc, const std::string& path, const VersionTable& versions);

// Writes the working record (ModelInfo brought up to date, Version "Z700") to `path`
// through a temporary file renamed over it. On success the saved copy equals the
// working record, fileName is `path` and the document is no longer untitled. On
// failure (the caller shows "file error.") the file on disk, the saved copy, the name
// and the untitled flag are as they were, so the changes still count as unsaved; the
// system's reason is in `error` when one is given.
bool SaveDataFile(Document& doc, const std::string& path, std::error_code* error = nullptr);

// Reads a template without version or length checks (a longer file gives its first
// 18863 bytes) into the saved copy and then the working record. When it cannot be read
// whole, PrepareSave instead: nothing but ModelInfo and Version changes and the
// document counts as unmodified. Returns whether the template was read.
bool LoadTemplateFile(Document& doc, const std::string& path);

}  // namespace rq
