// Channel lists as CSV, in the "generic CSV" layout that the community's channel-list
// tools exchange: one row per channel, columns matched by header name, a few columns of
// our own at the end for a lossless round trip. Standard C++ only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codeplug/codecs.h"
#include "codeplug/record.h"
#include "i18n/language.h"

namespace rq::csv {

// Every occupied channel of every group, group A first, each group in channel-number
// order. UTF-8 without a byte-order mark, CRLF line ends, quotes only where needed.
std::string ExportChannels(const CodeplugRecord& rec, const BandLimits& band);
// The same columns for the channels numbered `channelNos` of one group, in that order
// (numbers the group does not have are passed over); cells separated by `separator`,
// ',' for CSV or '\t' for a spreadsheet's tab-separated text (no quoting then).
std::string ExportChannelRows(const CodeplugRecord& rec, const BandLimits& band, int group,
                              const std::vector<int>& channelNos, char separator = ',');
// Tab-separated rows (a spreadsheet's copy) as CSV text: each cell quoted where needed.
std::string TabsToCsv(std::string_view text);

// One reason a file was refused. `line` is the file line the row starts on (1-based,
// comment lines counted); `column` is the 1-based cell position, `header` its name.
struct ImportError {
    int line = 0;
    int column = 0;
    std::string header;
    const char* reason = "";          // caption key of what is wrong: "Csv.NotFrequency"
    std::vector<std::string> values;  // what fills the reason's %1, %2 and %3
    // "line 7, column 3 (Frequency): ..."
    std::string Text(i18n::Language language = i18n::English) const;
};

// Which channels an import touches and where its rows go.
struct ImportOptions {
    // Off (the default): only the channels the file names are written; every other
    // channel stays. On: the channel list of each group the file has rows for becomes
    // exactly the file's rows for it.
    bool replaceGroups = false;
    // When set (group 0-5, channel 1-60): the rows go in file order from this channel,
    // spilling into the next group when one is full; Location, Group and Channel are
    // ignored. For lists numbered for another radio.
    std::optional<std::pair<int, int>> placeFrom;
    // With placeFrom: the rows must fit between the starting channel and channel 60 of
    // its group, never spilling into the next one (rows pasted into a group).
    bool withinGroup = false;
    // Off: a file with any refused row is refused whole. On: the rows that can be stored
    // are taken and the others left out, each listed with its line and reason (a list
    // that mixes bands keeps its rows of this band). A file without a single row that
    // can be stored is still refused whole.
    bool skipUnfit = false;
};

// A row that will be stored: its line, the channel it goes to ("A6") and its receive
// frequency ("28.015000").
struct RowPreview {
    int line = 0;
    std::string channel;
    std::string frequency;
};

struct ImportResult {
    bool ok = false;
    std::vector<ImportError> errors;  // every problem of the file, in file order
    // A Location outside 1-360 (lists from other radios often start at 0): placing the
    // rows from a chosen channel is the way to take such a file.
    bool suggestPlacement = false;
    int channels = 0;                     // rows stored (on success)
    int skipped = 0;                      // rows without a frequency
    std::vector<std::string> added;       // channels that did not exist, "A6", in file order
    std::vector<std::string> replaced;    // existing channels the file overwrote
    std::vector<std::string> removed;     // channels dropped by replacing whole groups
    int otherModeRows = 0;                // rows whose Mode the radio does not have
    std::vector<std::string> otherModes;  // those modes, each once, as the file spells them
    bool namesDropped = false;            // a stored row had a Name
    bool commentsDropped = false;         // a stored row had a Comment
    // Rows with a frequency finer than the radio's 10 Hz steps, moved to the nearest one.
    int roundedRows = 0;
    // The text had no header line: its rows were read in the standard column order.
    bool byPosition = false;
    // With skipUnfit: why each row left out was refused, in file order (a row may have
    // several reasons), and how many rows that is.
    std::vector<ImportError> leftOut;
    int leftOutRows = 0;
    // The rows that will be stored, in file order (on success).
    std::vector<RowPreview> fitting;
    // Rows free of any error, also when the file as a whole was refused: a caller can
    // offer to take just these (skipUnfit).
    int usableRows = 0;
    // "5 channels imported (3 new, 2 replaced: A6, A12); 2 rows had a mode the radio does
    // not have (USB, CW); names and comments are not kept by the radio."
    std::string Summary(i18n::Language language = i18n::English) const;
};

// The text holds channel rows: a header line beginning with Location or naming a Frequency
// column (a list without channel numbers, pasted from a chosen channel), or rows without a
// header whose first cell is a channel number and third a frequency (the standard column
// order). Tab-separated rows (a spreadsheet's copy) are turned into CSV. No value when
// the text is something else, a single value for instance.
std::optional<std::string> ChannelRowsText(std::string_view text);

// "A1", "c12": a group letter and a channel number 1-60.
std::optional<std::pair<int, int>> ParseChannelName(std::string_view text);
std::string ChannelName(int group, int channelNo);

// The rows of a checked file, ready to be applied to the record they were checked against.
class ImportPlan {
public:
    ImportPlan();
    ~ImportPlan();
    ImportPlan(ImportPlan&&) noexcept;
    ImportPlan& operator=(ImportPlan&&) noexcept;
    struct Rows;

private:
    friend ImportResult CheckImport(std::string_view, const CodeplugRecord&, const BandLimits&,
                                    const ImportOptions&, ImportPlan&);
    friend bool ApplyImport(const ImportPlan&, CodeplugRecord&, const BandLimits&);
    std::unique_ptr<Rows> rows_;
};

// Checks the whole text against the record without changing it. On success `plan` holds
// the rows and the result says what applying them will do (the counts and channel names).
ImportResult CheckImport(std::string_view text, const CodeplugRecord& rec, const BandLimits& band,
                         const ImportOptions& options, ImportPlan& plan);

// Writes a checked plan into the record it was checked against, through the same store
// operations as the channel grid. A channel the file names keeps, from the channel of the
// same group and number it replaces, whatever the file has no column for (tones, scan, the
// six options); a new channel takes the grid's defaults. Options, message lines, model and
// everything else outside the channel lists stay as they were. Emergency channels are
// rechecked against the new lists. False, with the record untouched, when a row cannot be
// stored or the plan is empty.
bool ApplyImport(const ImportPlan& plan, CodeplugRecord& rec, const BandLimits& band);

// CheckImport, then ApplyImport when the whole file is good.
ImportResult ImportChannels(std::string_view text, CodeplugRecord& rec, const BandLimits& band,
                            const ImportOptions& options = {});

// RFC 4180 reading, for tests and tools: rows of cells with the line each row starts on.
// Quoted cells may hold commas, doubled quotes and line breaks. A leading BOM is dropped.
struct CsvRow {
    int line = 0;
    std::vector<std::string> cells;
};
// False when a quoted cell is never closed; `badLine` and `badColumn` tell where it opened.
// `separator` is ',' for CSV; ';' and '\t' read the files spreadsheets write in locales
// whose decimal mark is the comma, and their tab-separated text.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, int& badLine, int& badColumn,
              char separator = ',');

// A frequency as the other tools write it: "28.4", "28", "28.4 MHz", "28400 kHz",
// "28400000 Hz"; whole hertz. False when it is not one.
bool ParseFrequencyHz(std::string_view text, long long& hz);
// The same, to the nearest of the radio's 10 Hz steps (halves up); `rounded` tells
// whether the text was finer than that.
bool ParseFrequencyStep(std::string_view text, long long& hz, bool& rounded);

}  // namespace rq::csv
