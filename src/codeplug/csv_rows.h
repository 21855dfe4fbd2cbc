// What the CSV files share between reading, checking, applying and writing: cell
// helpers, tones as the other tools name them, and a checked row. Not for use outside
// the CSV code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codeplug/channel_fields.h"
#include "codeplug/csv.h"

namespace rq::csv::detail {

// The channel fields with a 0/1 column of their own, in the field table's order.
const std::vector<const ChannelFieldDef*>& OwnColumnFields();

// The columns of our own export, in order: the standard ones without Power, then ours.
const std::vector<std::string>& ExportColumns();
// The column names of rows without a header line: our own export's when a row has as
// many cells as it writes, otherwise the standard columns in their standard order.
std::vector<std::string> PositionalHeader(std::size_t cells);
// A first row that reads as a channel row of the standard order: a whole number, a name,
// a frequency.
bool IsPositionalRow(const std::vector<std::string>& cells);

// "28,4" (a decimal comma, as a spreadsheet in a German or French locale writes numbers)
// as "28.4"; any other text as it is.
std::string DecimalPoint(std::string_view cell);
// The cell separator of a channel list: the one (',', tab, ';') under which its first
// line reads as a header naming Location or Frequency, or as a channel row; ',' when
// none does. A header of a single column has none: ';', which leaves decimal commas whole.
char DetectSeparator(std::string_view text);
// Text saved as UTF-16 with its byte-order mark (a spreadsheet's "Unicode text") as
// UTF-8; any other text as it is.
std::string Utf8FromUtf16(std::string_view text);

std::string_view Trim(std::string_view t);
std::string Lower(std::string_view t);
// "145.500000"
std::string FormatHz(long long hz);
long long MHzToHz(double mhz);
// A whole number without sign or fraction.
std::optional<long long> ParseCount(std::string_view t);

struct Tone {
    enum Kind { None, Ctcss, Dcs } kind = None;
    int index = 0;  // into the CTCSS or the DCS table
    bool operator==(const Tone&) const = default;
};

Tone ToneOf(int16_t type, int16_t ctcss, int16_t dcs);
// The tone's place in the grid's tone list, 0 for none.
int PositionOf(const Tone& t);
std::string CtcssText(int index);
// "D023N" is written "023".
std::string DcsText(int index);
std::optional<int> ParseCtcss(std::string_view t);
std::optional<int> ParseDcs(std::string_view t);

// One checked row, ready to be stored.
struct Planned {
    int line = 0;
    int group = 0;
    int channelNo = 0;
    long long rxHz = 0;
    enum class Tx { Same, Off, Hz } tx = Tx::Same;
    long long txHz = 0;
    bool tones = false;  // the file has a Tone column: decode/encode below replace the old
    Tone decode, encode;
    std::optional<int> scan;  // list position 0 Del, 1 Add
    std::vector<std::optional<int>> options = std::vector<std::optional<int>>(OwnColumnFields().size());
    std::string otherMode;   // the Mode cell when it is not one the radio has
    bool named = false;      // a Name the radio cannot keep
    bool commented = false;  // a Comment the radio cannot keep
    bool rounded = false;    // a frequency was moved to the nearest 10 Hz step
};

}  // namespace rq::csv::detail

namespace rq::csv {

struct ImportPlan::Rows {
    std::vector<detail::Planned> plans;
    bool replaceGroups = false;
};

}  // namespace rq::csv
