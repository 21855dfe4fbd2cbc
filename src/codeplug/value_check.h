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

// The channel counts, the values of the occupied channels, the option words, the band and
// the selected group that fall outside what the windows offer, in file order.
std::vector<OddValue> FindOddValues(const CodeplugRecord& record, const BandLimits& band);

// When most group counts are outside 0-60 the bytes are no channel list at all (noise
// with a data file's tag and length): no value when the record reads as a data file,
// otherwise the first count that is not.
std::optional<OddValue> UnreadableChannelCount(const CodeplugRecord& record);

}  // namespace rq
