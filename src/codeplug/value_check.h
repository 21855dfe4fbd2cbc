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

// One value out of its range: where it is ("A7 Decode", "option Tot", "group B") and
// what it holds ("-15426", "\"28AB0000\"").
struct OddValue {
    std::string where;
    std::string value;
    std::string Text() const { return where + " (" + value + ")"; }
};

// The values of the occupied channels, the option words, the band and the selected group
// that fall outside what the windows offer, in file order. The channel counts themselves
// are not looked at here: see ChannelCountsReadable.
std::vector<OddValue> FindOddValues(const CodeplugRecord& record, const BandLimits& band);

// A group count outside 0-60 means the bytes are not a channel list at all: no channel of
// that group, nor of the groups after it, can be told from noise. No value when every
// count is readable; otherwise the first group that is not.
std::optional<OddValue> UnreadableChannelCount(const CodeplugRecord& record);

}  // namespace rq
