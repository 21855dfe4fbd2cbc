// The 51 option words described once: name, label, what values they take and how each
// value reads, the default of a new codeplug, where the radio keeps them and the control
// of the options window that edits them. The image map (addresses), the defaults, the comparison, the printed report
// and the options window all read this table. Standard C++ only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "codeplug/record.h"
#include "i18n/language.h"

namespace rq {

enum class OptionKind {
    List,       // the value is the position in `entries`
    Number,     // min-max, shown as (value + add) * scale or in tenths, 0 as "Off" when offAtZero
    Switch,     // 0 / 1, a check box
    Emergency,  // a channel number minus one, -1 for an empty group
};

// Which control of the options window edits a word.
enum class OptionControl { None, List, CheckBox };

struct OptionDef {
    OptionWord word = Tot;
    const char* name = "";             // "Tot"; the emergency channels are "EmergencyChannel[A]"..."[F]"
    const char* captionKey = nullptr;  // the label's caption key, null for words without one
    OptionKind kind = OptionKind::Number;
    std::vector<const char*> entries;  // List: caption keys of the entries, in list order
    // The values the word takes. A list control holds max - min + 1 entries and its
    // position p stands for the value p + min.
    int min = 0;
    int max = 0;
    int add = 0;
    int scale = 1;
    bool tenths = false;                  // Number: value / 10 with one decimal
    bool offAtZero = false;               // Number: 0 reads "Off"
    const char* unit = "";                // appended to a Number's value text (" s", " Hz")
    const char* labelUnit = "";           // appended to the window's label ("[Hz]")
    std::optional<int16_t> defaultValue;  // none: a new codeplug leaves the word as it is
    OptionControl control = OptionControl::None;
    int controlIndex = -1;  // Combo1_i or Check1_i
    // A check box over a word other than 0 or 1 shows this.
    bool checkFallback = false;
    // Where the radio keeps the word: from `address` (the high byte of a two-byte word)
    // `bytes` bytes, or bit `bit` of that byte when `bytes` is 0. No address (-1): the
    // radio does not keep the word.
    int address = -1;
    int bytes = 1;
    int bit = 0;
};

// Every word, indexed by word.
const std::array<OptionDef, OptionWordCount>& OptionWords();
const OptionDef& OptionOf(int word);

// The places of the options window, in the order a person reads them: the column of
// lists on the left; on the right the modes, the box of channel switches (the switch
// that gives each channel its own, then the switches common to all), the protections
// and a short column of lists. Hidden holds words the data file keeps but the window
// never shows.
enum class OptionPanel { Lists, Modes, SingleChange, CommonSwitches, Protections, MoreLists, Hidden };

struct OptionPanelWords {
    OptionPanel panel;
    std::vector<OptionWord> words;  // top to bottom; left to right in a two-column box
};

// Every panel in reading order. The options window lays itself out from this, and the
// printed report lists the words in the same order.
const std::vector<OptionPanelWords>& OptionWindowPanels();
const std::vector<OptionWord>& OptionPanelOf(OptionPanel panel);
// The words of every panel, in reading order, the hidden ones last.
std::vector<OptionWord> OptionWindowOrder();

// A value as its list entry reads, without a unit: "Off", "90", "1.5", "Tx Frequency";
// empty outside the word's range.
std::string OptionEntryText(int word, int value, i18n::Language language);
// A value as the comparison and the report show it: the entry text with its unit
// ("90 s", "Enable", a channel number); "? (value)" outside the range, so that damage
// stays visible.
std::string OptionValueText(int word, int value, i18n::Language language);

}  // namespace rq
