// The message catalogue: texts of the common message boxes in both languages.
// The core never shows anything; it returns a Notice and the caller renders it.
#pragma once

#include <string>
#include <vector>

#include "i18n/language.h"

namespace rq::i18n {

enum class Msg {
    ClearAll,           // "All data will be cleared."
    DataFileLabel,      // "Data File" (file dialog filter, title)
    FileError,          // "file error."
    PortError,          // "Cannot Open Communication Port."
    ReadQuestion,       // "Read data from radio." CR LF "Do you wish continue?"
    WriteQuestion,      // "Write data to radio." CR LF "Do you wish continue?"
    SaveQuestion,       // "File has been modify,save it now?"
    OverwriteQuestion,  // "file will be Overwrite,Continue?"
    ConnectionPrompt,   // "Check Connection. Retry or Cancel?"
    ReadCompleted,      // "Read Data Completed."
    WriteCompleted,     // "Write Data Completed."
    ModelError,         // "Model type is wrong."
    BandError,          // "Frequency band type is wrong."
    OkCaption,          // "&OK"
    CancelCaption,      // "&Cancel"
    RangeError,         // "Frequency is out of range."
    // Version management
    FirmwareLineLabel,       // "Firmware version is"
    ProgramLineLabel,        // "programming software is"
    IncompatibleQuestion,    // "incompatible version. It may cause unknown error.To start ..."
    NoSuchRelease,           // "Fail to start the software. This version does not exist."
    DataFileLineLabel,       // "DataFile version is"
    UnknownDataFileVersion,  // "Unknown version Of DataFile!"
    NotIsNumeric,            // "Not IsNumeric" (same text in both languages)
};

// The text of an entry; empty for a value outside the enum.
std::string Text(Msg id, Language language);

// A message the core asks its caller to show: an entry plus the text that follows it
// (for example the PC:/Radio: lines of the model error, or the quoted file name that
// precedes the overwrite question). `prefix` comes before the entry's text, `suffix`
// after it, both already in final form.
struct Notice {
    Msg id;
    std::string prefix;
    std::string suffix;
    bool operator==(const Notice&) const = default;
};

std::string Render(const Notice& n, Language language);

}  // namespace rq::i18n
