// Comparing two codeplugs field by field. Standard C++ only.
#pragma once

#include <string>
#include <vector>

#include "codeplug/codecs.h"
#include "codeplug/record.h"
#include "i18n/language.h"

namespace rq::diff {

// The field name of option word w (0-50), "Tot", "RbFrequency", ...; the emergency
// channel words are "EmergencyChannel[A]" to "EmergencyChannel[F]".
std::string OptionName(int word);
// A word's value in English as the options window shows it, with its unit: "Off",
// "90 s", "1.5", "Enable", "Tx Frequency", a channel number. A value outside the word's
// list shows as "? (value)" so that damage stays visible.
std::string OptionValueText(int word, int value);

struct Difference {
    int group = -1;     // 0-5 for a channel difference
    int channel = 0;    // channel number for a channel difference
    std::string field;  // "TX", "Scan", "Option Tot", "Message line 1", "ScanInfo.Priority", ...
    std::string oldValue;
    std::string newValue;
    i18n::Language language = i18n::English;  // of the texts above and of Text()
    // "Group A channel 5 TX: 28.015000 -> 28.025000"
    std::string Text() const;
};

// Every difference between `a` (old) and `b` (new): channels paired by group and channel
// number (slot order does not count; a channel only on one side is "added" or
// "removed"), each shown field of a channel, the option words by name, the message lines,
// and every other field of the data file by its layout name. The editor's selected group
// and the bytes of unoccupied slots do not count. Frequencies are shown against each
// side's own band. Field names and values are in `language`, as the windows show them;
// the data file's own field names stay as they are.
std::vector<Difference> Compare(const CodeplugRecord& a, const BandLimits& bandA, const CodeplugRecord& b,
                                const BandLimits& bandB, i18n::Language language = i18n::English);

}  // namespace rq::diff
