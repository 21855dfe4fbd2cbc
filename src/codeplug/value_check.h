// Which values of a record no window can show and no radio can hold: a damaged file
// loads, but the user is told once and must choose those values before a write.
// Standard C++ only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codeplug/codecs.h"
#include "codeplug/record.h"

namespace rq {

// One value out of its range: where it is and what it holds. Only the facts: the
// document names them in the interface language with the captions the windows show.
struct OddValue {
    enum class Kind {
        SelectedGroup,   // the group the channel window opens on
        ChannelCount,    // a group's number of channels (group)
        ChannelNumber,   // a slot's channel number outside 1-60 (group, slot)
        RepeatedNumber,  // a channel number a second time in its group (group, channel)
        Field,           // a channel's frequency, switch, scan mark or tone (group, channel, field)
        ToneType,        // whether a tone is off, CTCSS or DCS (group, channel, field)
        Option,          // an option word (word)
        Band,            // the band of the data file
        // A character of a message line the radio would take for the line's end (line,
        // character). The windows can show it; only a write refuses it.
        MessageCharacter,
    };
    Kind kind = Kind::Field;
    int group = -1;     // 0-5 for A-F
    int channel = 0;    // the channel number
    int slot = 0;       // ChannelNumber: the slot, as the number cannot name the channel
    int field = 0;      // a ChannelField
    int word = -1;      // an OptionWord
    int line = 0;       // MessageCharacter: 1 or 2
    int character = 0;  // MessageCharacter: from 1
    std::string value;  // what it holds: "-15426", "\"28AB0000\""
    bool operator==(const OddValue&) const = default;
};

// The channel counts, the values of the occupied channels, the option words, the band and
// the selected group that fall outside what the windows offer, in file order.
std::vector<OddValue> FindOddValues(const CodeplugRecord& record, const BandLimits& band);

// When most group counts are outside 0-60 the bytes are no channel list at all (noise
// with a data file's tag and length): no value when the record reads as a data file,
// otherwise the first count that is not.
std::optional<OddValue> UnreadableChannelCount(const CodeplugRecord& record);

}  // namespace rq
