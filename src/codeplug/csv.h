// Channel lists as CSV, in the "generic CSV" layout that the community's channel-list
// tools exchange: one row per channel, columns matched by header name, a few columns of
// our own at the end for a lossless round trip. Standard C++ only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codeplug/codecs.h"
#include "codeplug/record.h"

namespace rq::csv {

// Every occupied channel of every group, group A first, each group in channel-number
// order. UTF-8 without a byte-order mark, CRLF line ends, quotes only where needed.
std::string ExportChannels(const CodeplugRecord& rec, const BandLimits& band);

// One reason a file was refused. `line` is the file line the row starts on (1-based,
// comment lines counted); `column` is the 1-based cell position, `header` its name.
struct ImportError {
    int line = 0;
    int column = 0;
    std::string header;
    std::string message;
    // "line 7, column 3 (Frequency): ..."
    std::string Text() const;
};

struct ImportResult {
    bool ok = false;
    std::vector<ImportError> errors;  // every problem of the file, in file order
    int channels = 0;                 // channels in the record afterwards (on success)
    int skipped = 0;                  // rows without a frequency
};

// Checks the whole text first; only when every row is good does the record change. Then
// the channel list of each group the file has rows for is replaced by those rows, through
// the same store operations as the channel grid; a group without rows keeps its channels. A channel keeps, from the channel of the same
// group and number it replaces, whatever the file has no column for (tones, scan, the six
// options); a new channel takes the grid's defaults. Options, message lines, model and
// everything else outside the channel lists stay as they were. Emergency channels are
// rechecked against the new lists.
ImportResult ImportChannels(std::string_view text, CodeplugRecord& rec, const BandLimits& band);

// RFC 4180 reading, for tests and tools: rows of cells with the line each row starts on.
// Quoted cells may hold commas, doubled quotes and line breaks. A leading BOM is dropped.
struct CsvRow {
    int line = 0;
    std::vector<std::string> cells;
};
// False when a quoted cell is never closed; `badLine` and `badColumn` tell where it opened.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, int& badLine, int& badColumn);

// A frequency as the other tools write it: "28.4", "28", "28.4 MHz", "28400 kHz",
// "28400000 Hz"; whole hertz. False when it is not one.
bool ParseFrequencyHz(std::string_view text, long long& hz);

}  // namespace rq::csv
