// Checking a channel list against the record: every row read, every problem reported
// with its line and column, nothing changed until the whole file is good.
#include <algorithm>
#include <cctype>
#include <map>

#include "codeplug/csv_rows.h"
#include "codeplug/document.h"

namespace rq::csv {

using namespace detail;

namespace {

class RowChecker {
public:
    // `placing`: the caller places the rows itself, Location, Group and Channel are not read.
    // `width`: the cells a row may have text in when that is more than the header names
    // (rows read by position: as many as the first row has).
    RowChecker(const std::vector<std::string>& header, const BandLimits& band, bool placing, std::size_t width = 0)
        : header_(header), band_(band), placing_(placing) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            const std::string name = Lower(Trim(header[i]));
            if (!index_.count(name)) index_[name] = static_cast<int>(i);
        }
        // A header that ends in empty cells (a trailing comma) asks nothing of the rows there,
        // and gives them no column either.
        named_ = header.size();
        while (named_ > 0 && Trim(header[named_ - 1]).empty()) --named_;
        width_ = std::max(named_, width);
    }

    bool Has(const char* name) const { return index_.count(Lower(name)) != 0; }
    std::string HeaderCell(std::size_t i) const { return i < header_.size() ? header_[i] : std::string(); }

    // Errors go to `errors`; returns the plan when the row is to be stored.
    std::optional<Planned> Check(const CsvRow& row, std::vector<ImportError>& errors) {
        row_ = &row;
        errors_ = &errors;
        placed_ = false;
        const std::size_t before = errors.size();
        if (row.cells.size() < named_) {
            Error(static_cast<int>(row.cells.size()) + 1, "Csv.ShortRow",
                  {std::to_string(row.cells.size()), std::to_string(named_)});
            return std::nullopt;
        }
        // Text past the header's last column means the cells have slipped: "28,400" typed
        // into a comma-separated file makes a frequency of 28 and a stray "400".
        for (std::size_t i = width_; i < row.cells.size(); ++i)
            if (!Trim(row.cells[i]).empty()) {
                Error(static_cast<int>(i) + 1, "Csv.ExtraCell",
                      {std::to_string(row.cells.size()), std::to_string(width_), std::string(Trim(row.cells[i]))});
                return std::nullopt;
            }
        Planned p;
        p.line = row.line;
        rounded_ = false;
        const std::string freq = NumberCell("Frequency");
        if (freq.empty()) {
            skipped_ = true;
            return std::nullopt;
        }
        skipped_ = false;

        const std::size_t beforePlace = errors.size();
        if (!placing_) Place(p);
        placed_ = !placing_ && errors.size() == beforePlace;
        place_ = {p.group, p.channelNo};
        if (!Frequency("Frequency", freq, p.rxHz)) p.rxHz = -1;
        Transmit(p);
        Tones(p);
        Switches(p);
        Dropped(p);
        p.rounded = rounded_;
        if (errors.size() != before) return std::nullopt;
        return p;
    }

    bool skipped() const { return skipped_; }
    bool badLocation() const { return badLocation_; }
    // Group and channel of the last row checked, when its place was readable (even if
    // another cell of it was refused), so that a later row can be told it repeats it.
    std::optional<std::pair<int, int>> place() const {
        return placed_ ? std::optional<std::pair<int, int>>(place_) : std::nullopt;
    }
    int ColumnOf(const char* name) const {
        auto it = index_.find(Lower(name));
        return it == index_.end() ? 0 : it->second + 1;
    }

private:
    std::string Cell(const char* name) const {
        auto it = index_.find(Lower(name));
        if (it == index_.end()) return {};
        return std::string(Trim(row_->cells[static_cast<std::size_t>(it->second)]));
    }

    // A number cell, its decimal comma read as a point.
    std::string NumberCell(const char* name) const { return DecimalPoint(Cell(name)); }

    void Error(int column, const char* reason, std::vector<std::string> values = {}) {
        ImportError e;
        e.line = row_->line;
        e.column = column;
        if (column >= 1 && column <= static_cast<int>(header_.size()))
            e.header = std::string(Trim(header_[static_cast<std::size_t>(column - 1)]));
        e.reason = reason;
        e.values = std::move(values);
        errors_->push_back(std::move(e));
    }
    void Error(const char* name, const char* reason, std::vector<std::string> values = {}) {
        Error(ColumnOf(name), reason, std::move(values));
    }

    bool InBand(long long hz) const { return hz >= MHzToHz(band_.low) && hz <= MHzToHz(band_.high); }
    std::string BandText() const { return FormatMHz(band_.low) + " - " + FormatMHz(band_.high) + " MHz"; }

    bool Frequency(const char* name, const std::string& text, long long& hz) {
        bool rounded = false;
        if (!ParseFrequencyStep(text, hz, rounded)) {
            Error(name, "Csv.NotFrequency", {text});
            return false;
        }
        rounded_ = rounded_ || rounded;
        if (!InBand(hz)) {
            Error(name, "Csv.OutsideBand", {FormatHz(hz), BandText()});
            return false;
        }
        return true;
    }

    void Place(Planned& p) {
        std::optional<int> group, channel;
        const std::string g = Cell("Group");
        if (!g.empty()) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(g[0])));
            if (g.size() == 1 && c >= 'A' && c <= 'F') group = c - 'A';
            else Error("Group", "Csv.NotGroup", {g});
        }
        const std::string n = Cell("Channel");
        if (!n.empty()) {
            const auto v = ParseCount(n);
            if (v && *v >= 1 && *v <= ChannelsPerGroup) channel = static_cast<int>(*v);
            else Error("Channel", "Csv.NotChannel", {n});
        }
        if (!g.empty() && !n.empty()) {
            p.group = group.value_or(0);
            p.channelNo = channel.value_or(1);
            return;
        }
        // Without a Location column, Group and Channel are the place: the one left empty
        // is named, not a Location the file does not have.
        if (!Has("Location")) {
            if (g.empty()) Error("Group", "Csv.NotGroup", {g});
            if (n.empty()) Error("Channel", "Csv.NotChannel", {n});
            return;
        }
        const std::string loc = Cell("Location");
        const auto v = ParseCount(loc);
        if (!v || *v < 1 || *v > GroupCount * ChannelsPerGroup) {
            if (v) badLocation_ = true;
            Error("Location", "Csv.NotLocation", {loc});
            return;
        }
        p.group = group.value_or(static_cast<int>((*v - 1) / ChannelsPerGroup));
        p.channelNo = channel.value_or(static_cast<int>((*v - 1) % ChannelsPerGroup + 1));
    }

    void Transmit(Planned& p) {
        const std::string duplex = Lower(Cell("Duplex"));
        const std::string offset = NumberCell("Offset");
        if (duplex.empty()) return;
        if (duplex == "off") {
            p.tx = Planned::Tx::Off;
            return;
        }
        if (duplex != "+" && duplex != "-" && duplex != "split") {
            Error("Duplex", "Csv.NotDuplex", {Cell("Duplex")});
            return;
        }
        long long off = 0;
        bool rounded = false;
        if (!(offset.empty() && duplex != "split") && !ParseFrequencyStep(offset, off, rounded)) {
            Error(Has("Offset") ? "Offset" : "Duplex", "Csv.NotOffset", {offset});
            return;
        }
        if (p.rxHz < 0) return;  // already refused
        p.tx = Planned::Tx::Hz;
        p.txHz = duplex == "split" ? off : duplex == "+" ? p.rxHz + off : p.rxHz - off;
        rounded_ = rounded_ || rounded;
        if (!InBand(p.txHz))
            Error(Has("Offset") ? "Offset" : "Duplex", "Csv.TransmitOutsideBand", {FormatHz(p.txHz), BandText()});
    }

    // The CTCSS tone of one side; `primary` is the column that normally holds it.
    std::optional<int> CtcssFrom(const char* primary, const char* other) {
        const char* name = Has(primary) ? primary : Has(other) ? other : nullptr;
        if (!name) {
            Error("Tone", "Csv.CtcssColumn", {primary});
            return std::nullopt;
        }
        const std::string text = NumberCell(name);
        const auto t = ParseCtcss(text);
        if (!t) Error(name, "Csv.NotCtcss", {text});
        return t;
    }

    std::optional<int> DcsFrom(const char* primary, int polarityPos) {
        const char* name = Has(primary) ? primary : Has("DtcsCode") ? "DtcsCode" : nullptr;
        if (!name) {
            Error("Tone", "Csv.DcsColumn");
            return std::nullopt;
        }
        const std::string text = Cell(name);
        const auto d = ParseDcs(text);
        if (!d) Error(name, "Csv.NotDcs", {text});
        const std::string pol = Cell("DtcsPolarity");
        if (!pol.empty()) {
            const bool ok =
                pol.size() == 2 && (pol[0] == 'N' || pol[0] == 'R') && (pol[1] == 'N' || pol[1] == 'R');
            if (!ok) Error("DtcsPolarity", "Csv.NotPolarity", {pol});
            else if (pol[static_cast<std::size_t>(polarityPos)] != 'N')
                Error("DtcsPolarity", "Csv.Reversed", {pol});
        }
        return d;
    }

    void Tones(Planned& p) {
        if (!Has("Tone")) return;
        p.tones = true;
        const std::string mode = Lower(Cell("Tone"));
        // Lists typed by hand say "no tone" in words as often as with an empty cell.
        if (mode.empty() || mode == "off" || mode == "none") return;
        if (mode == "tone") {
            if (auto t = CtcssFrom("rToneFreq", "cToneFreq")) p.encode = {Tone::Ctcss, *t};
        } else if (mode == "tsql") {
            if (auto t = CtcssFrom("cToneFreq", "rToneFreq")) p.encode = p.decode = {Tone::Ctcss, *t};
        } else if (mode == "dtcs") {
            const auto tx = DcsFrom("DtcsCode", 0);
            if (tx) p.encode = {Tone::Dcs, *tx};
            const std::string pol = Cell("DtcsPolarity");
            if (tx && (pol.size() != 2 || pol[1] == 'N')) p.decode = p.encode;
            else if (tx) Error("DtcsPolarity", "Csv.Reversed", {pol});
        } else if (mode == "cross") {
            std::string cross = Has("CrossMode") ? Cell("CrossMode") : "Tone->Tone";
            if (cross.empty()) cross = "Tone->Tone";
            const auto arrow = cross.find("->");
            const std::string txSide = arrow == std::string::npos ? "?" : Lower(Trim(cross.substr(0, arrow)));
            const std::string rxSide = arrow == std::string::npos ? "?" : Lower(Trim(cross.substr(arrow + 2)));
            const auto known = [](const std::string& s) { return s.empty() || s == "tone" || s == "dtcs"; };
            if (!known(txSide) || !known(rxSide) || (txSide.empty() && rxSide.empty())) {
                Error("CrossMode", "Csv.NotCrossMode", {cross});
                return;
            }
            if (txSide == "tone") {
                if (auto t = CtcssFrom("rToneFreq", "cToneFreq")) p.encode = {Tone::Ctcss, *t};
            } else if (txSide == "dtcs") {
                if (auto t = DcsFrom("DtcsCode", 0)) p.encode = {Tone::Dcs, *t};
            }
            if (rxSide == "tone") {
                if (auto t = CtcssFrom("cToneFreq", "rToneFreq")) p.decode = {Tone::Ctcss, *t};
            } else if (rxSide == "dtcs") {
                if (auto t = DcsFrom("RxDtcsCode", 1)) p.decode = {Tone::Dcs, *t};
            }
        } else {
            Error("Tone", "Csv.NotToneMode", {Cell("Tone")});
        }
    }

    void Switches(Planned& p) {
        if (Has("Skip")) {
            const std::string s = Cell("Skip");
            if (s.empty() || s == "P" || s == "p") p.scan = 1;
            else if (s == "S" || s == "s") p.scan = 0;
            else Error("Skip", "Csv.NotSkip", {s});
        }
        for (std::size_t i = 0; i < OwnColumnFields().size(); ++i) {
            const char* column = OwnColumnFields()[i]->csvColumn;
            const std::string s = Cell(column);
            if (s.empty()) continue;
            if (s == "0" || s == "1") p.options[i] = s == "1";
            else Error(column, "Csv.NotSwitch", {s});
        }
    }

    // What the radio has no place for: only counted, for the import's summary.
    void Dropped(Planned& p) {
        const std::string mode = Cell("Mode");
        const std::string m = Lower(mode);
        if (!m.empty() && m != "fm" && m != "nfm") p.otherMode = mode;
        p.named = !Cell("Name").empty();
        p.commented = !Cell("Comment").empty();
    }

    const std::vector<std::string>& header_;
    std::size_t named_ = 0;
    std::size_t width_ = 0;
    BandLimits band_;
    bool placing_ = false;
    bool badLocation_ = false;
    std::map<std::string, int> index_;
    const CsvRow* row_ = nullptr;
    std::vector<ImportError>* errors_ = nullptr;
    bool skipped_ = false;
    bool placed_ = false;
    bool rounded_ = false;
    std::pair<int, int> place_;
};

bool IsComment(const CsvRow& r) { return !r.cells.empty() && !r.cells[0].empty() && r.cells[0][0] == '#'; }

bool IsBlank(const CsvRow& r) {
    for (const auto& c : r.cells)
        if (!Trim(c).empty()) return false;
    return true;
}

// The header is the first row that is neither a comment nor blank. Our files and the
// other tools' begin it with Location; one that has it elsewhere is taken as well, since
// columns are matched by name.
std::optional<std::size_t> FindHeader(const std::vector<CsvRow>& rows, ImportResult& result) {
    std::size_t k = 0;
    while (k < rows.size() && (IsComment(rows[k]) || IsBlank(rows[k]))) ++k;
    if (k == rows.size()) {
        result.errors.push_back({1, 1, {}, "Csv.NoHeader", {}});
        return std::nullopt;
    }
    return k;
}

// A channel list has a place and a frequency for each row; any other file is refused whole.
// Rows placed from a chosen channel need no place of their own, and Group with Channel
// is a place without Location.
bool HasChannelColumns(const RowChecker& checker, int headerLine, std::size_t columns, bool placing,
                       ImportResult& result) {
    if (!checker.Has("Location") && !placing && !(checker.Has("Group") && checker.Has("Channel"))) {
        // A list of frequencies without channel numbers is still a channel list.
        const char* reason = checker.Has("Frequency") ? "Csv.NoLocation" : "Csv.NotChannelRows";
        // A list pasted from a forum post lines its columns up with spaces, which cannot be
        // told from the spaces inside a cell: say so rather than "not channel rows".
        if (columns == 1) {
            const std::string line = Lower(checker.HeaderCell(0));
            if (line.find("  ") != std::string::npos &&
                (line.find("location") != std::string::npos || line.find("frequency") != std::string::npos))
                reason = "Csv.SpacesBetweenCells";
        }
        result.errors.push_back({headerLine, 1, {}, reason, {}});
        return false;
    }
    if (!checker.Has("Frequency")) {
        result.errors.push_back({headerLine, static_cast<int>(columns) + 1, {}, "Csv.NoFrequency", {}});
        return false;
    }
    return true;
}

// Gives each checked row its channel: consecutive channels from a starting one, or the
// channel the row names itself, where a second row for a channel already taken is refused.
class RowPlacer {
public:
    RowPlacer(const ImportOptions& options, RowChecker& checker, const std::vector<std::string>& header,
              ImportResult& result)
        : options_(options),
          checker_(checker),
          header_(header),
          result_(result),
          placing_(options.placeFrom.has_value()) {
        if (!placing_) return;
        // Group A channel 1 is place 0 and group F channel 60 the last. A paste stays in
        // the group it was made in; a file may run on to F60.
        places_ = options.withinGroup ? (options.placeFrom->first + 1) * ChannelsPerGroup
                                      : GroupCount * ChannelsPerGroup;
        nextPlace_ = options.placeFrom->first * ChannelsPerGroup + options.placeFrom->second - 1;
        lastPlace_ = ChannelName((places_ - 1) / ChannelsPerGroup, ChannelsPerGroup);
    }

    void Take(const CsvRow& row) {
        const std::size_t before = result_.errors.size();
        std::optional<Planned> plan = checker_.Check(row, result_.errors);
        if (checker_.skipped()) {
            ++result_.skipped;
            return;
        }
        if (placing_) TakeNextPlace(row, plan, before);
        else TakeNamedPlace(row, plan, before);
    }

    // The rows to store, after the verdicts on the file as a whole.
    std::vector<Planned> Finish() {
        result_.usableRows = static_cast<int>(plans_.size());
        if (rowsNotFitting_) {
            // Half a list is no good to anyone: the whole file is refused.
            result_.errors.push_back(
                {firstRowNotFitting_,
                 checker_.ColumnOf("Location"),
                 "Location",
                 rowsNotFitting_ == 1 ? "Csv.OneRowTooMany" : "Csv.RowsTooMany",
                 {std::to_string(rowsNotFitting_),
                  ChannelName(options_.placeFrom->first, options_.placeFrom->second), lastPlace_}});
            std::stable_sort(result_.errors.begin(), result_.errors.end(),
                             [](const ImportError& a, const ImportError& b) { return a.line < b.line; });
        }
        if (plans_.empty() && !result_.leftOut.empty()) {
            // Not one row can be stored: the file is refused as it would be without skipUnfit.
            result_.errors.insert(result_.errors.begin(), std::make_move_iterator(result_.leftOut.begin()),
                                  std::make_move_iterator(result_.leftOut.end()));
            result_.leftOut.clear();
            result_.leftOutRows = 0;
        }
        return std::move(plans_);
    }

private:
    // With skipUnfit a refused row is set aside with its reasons instead of refusing the file.
    bool LeaveOut(std::size_t firstError) {
        if (!options_.skipUnfit || result_.errors.size() == firstError) return false;
        const auto from = result_.errors.begin() + static_cast<std::ptrdiff_t>(firstError);
        result_.leftOut.insert(result_.leftOut.end(), std::make_move_iterator(from),
                               std::make_move_iterator(result_.errors.end()));
        result_.errors.erase(from, result_.errors.end());
        ++result_.leftOutRows;
        return true;
    }

    void TakeNextPlace(const CsvRow& row, std::optional<Planned>& plan, std::size_t firstError) {
        // A row left out takes no place: the rows kept stay together.
        if (LeaveOut(firstError)) return;
        if (nextPlace_ >= places_) {
            if (options_.skipUnfit) {
                result_.errors.push_back(
                    {row.line, checker_.ColumnOf("Location"), "Location", "Csv.NoRoom", {lastPlace_}});
                LeaveOut(firstError);
                return;
            }
            if (!rowsNotFitting_++) firstRowNotFitting_ = row.line;
        } else if (plan) {
            plan->group = nextPlace_ / ChannelsPerGroup;
            plan->channelNo = nextPlace_ % ChannelsPerGroup + 1;
        }
        ++nextPlace_;
        if (plan && rowsNotFitting_ == 0) plans_.push_back(*plan);
    }

    void TakeNamedPlace(const CsvRow& row, const std::optional<Planned>& plan, std::size_t firstError) {
        if (checker_.badLocation()) result_.suggestPlacement = true;
        const auto place = checker_.place();
        if (place) {
            const auto key = *place;
            if (auto it = seen_.find(key); it != seen_.end()) {
                const int col =
                    checker_.Has("Channel") ? checker_.ColumnOf("Channel") : checker_.ColumnOf("Location");
                result_.errors.push_back({row.line,
                                          col,
                                          std::string(Trim(header_[static_cast<std::size_t>(col - 1)])),
                                          "Csv.Repeated",
                                          {std::string(1, char('A' + key.first)), std::to_string(key.second),
                                           std::to_string(it->second)}});
            } else if (!(options_.skipUnfit && result_.errors.size() != firstError)) {
                // A row left out does not hold its channel against a later row.
                seen_[key] = row.line;
            }
        }
        if (LeaveOut(firstError)) return;
        if (plan && place && result_.errors.size() == firstError) plans_.push_back(*plan);
    }

    const ImportOptions& options_;
    RowChecker& checker_;
    const std::vector<std::string>& header_;
    ImportResult& result_;
    const bool placing_;
    int places_ = 0;
    int nextPlace_ = 0;
    int firstRowNotFitting_ = 0;
    int rowsNotFitting_ = 0;
    std::string lastPlace_;
    std::vector<Planned> plans_;
    std::map<std::pair<int, int>, int> seen_;  // (group, channel) -> line
};

// The channels of the groups a replacing import touches that none of its rows names.
std::vector<std::string> RemovedChannels(const std::vector<Planned>& plans, const CodeplugRecord& rec) {
    std::map<std::pair<int, int>, bool> named;
    for (const Planned& p : plans) named[{p.group, p.channelNo}] = true;
    std::vector<std::string> removed;
    for (int g = 0; g < GroupCount; ++g) {
        const bool touched =
            std::any_of(plans.begin(), plans.end(), [g](const Planned& p) { return p.group == g; });
        if (!touched) continue;
        std::vector<int> gone;
        for (int s = 1; s <= rec.occupied(g); ++s)
            if (!named.count({g, rec.slot(g, s).ChannelNo})) gone.push_back(rec.slot(g, s).ChannelNo);
        std::sort(gone.begin(), gone.end());
        for (int n : gone) removed.push_back(ChannelName(g, n));
    }
    return removed;
}

// What applying will do, told before it is done.
void DescribeChanges(const std::vector<Planned>& plans, const CodeplugRecord& rec, bool replaceGroups,
                     ImportResult& result) {
    for (const Planned& p : plans) {
        const std::string name = ChannelName(p.group, p.channelNo);
        if (FindSlotByChannelNo(rec, p.group, p.channelNo)) result.replaced.push_back(name);
        else result.added.push_back(name);
        if (!p.otherMode.empty()) {
            ++result.otherModeRows;
            if (std::find(result.otherModes.begin(), result.otherModes.end(), p.otherMode) ==
                result.otherModes.end())
                result.otherModes.push_back(p.otherMode);
        }
        if (p.rounded) ++result.roundedRows;
        result.fitting.push_back({p.line, name, FormatHz(p.rxHz)});
        result.namesDropped = result.namesDropped || p.named;
        result.commentsDropped = result.commentsDropped || p.commented;
    }
    if (replaceGroups) result.removed = RemovedChannels(plans, rec);
}

}  // namespace

ImportResult CheckImport(std::string_view text, const CodeplugRecord& rec, const BandLimits& band,
                         const ImportOptions& options, ImportPlan& plan) {
    plan.rows_.reset();
    ImportResult result;
    // A spreadsheet's "Unicode text" is UTF-16; its lines and columns stay where they were.
    const std::string utf8 = Utf8FromUtf16(text);
    std::vector<CsvRow> rows;
    int badLine = 0, badColumn = 0;
    if (!ParseCsv(utf8, rows, badLine, badColumn, DetectSeparator(utf8))) {
        result.errors.push_back({badLine, badColumn, {}, "Csv.OpenQuote", {}});
        return result;
    }
    const auto headerRow = FindHeader(rows, result);
    if (!headerRow) return result;
    const CsvRow& first = rows[*headerRow];
    // Rows copied from another program's list often come without their header line:
    // they are read in the standard column order.
    result.byPosition = IsPositionalRow(first.cells);
    const std::vector<std::string> header = result.byPosition ? PositionalHeader(first.cells.size()) : first.cells;
    RowChecker checker(header, band, options.placeFrom.has_value(), result.byPosition ? first.cells.size() : 0);
    if (!HasChannelColumns(checker, first.line, header.size(), options.placeFrom.has_value(), result))
        return result;

    RowPlacer placer(options, checker, header, result);
    for (std::size_t k = *headerRow + (result.byPosition ? 0 : 1); k < rows.size(); ++k)
        if (!IsComment(rows[k]) && !IsBlank(rows[k])) placer.Take(rows[k]);
    std::vector<Planned> plans = placer.Finish();
    if (!result.errors.empty()) return result;

    DescribeChanges(plans, rec, options.replaceGroups, result);
    result.channels = static_cast<int>(plans.size());
    result.ok = true;
    plan.rows_ = std::make_unique<ImportPlan::Rows>();
    plan.rows_->plans = std::move(plans);
    plan.rows_->replaceGroups = options.replaceGroups;
    return result;
}

}  // namespace rq::csv
