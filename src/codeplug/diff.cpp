/*
 * Compares two records for display. Compare pairs each group's channels by channel number through
 * ordered maps, reports a channel found on one side only as added or removed, and otherwise
 * compares every channel field as the rendered text of each side against that side's own band.
 * Option words and the two message lines follow, then every remaining leaf of both encoded files,
 * skipping the parts already covered and the selected group. Each Difference carries the language
 * it was built in, and Text uses it to phrase the group and channel prefix.
 */
#include "codeplug/diff.h"

#include <cstring>
#include <map>

#include "codeplug/channels.h"
#include "codeplug/datafile.h"
#include "codeplug/document.h"
#include "codeplug/option_table.h"
#include "i18n/captions.h"

namespace rq::diff {

namespace {

// Unknown(7) gives "? (7)", so a damaged value stays visible.
std::string Unknown(int value) { return "? (" + std::to_string(value) + ")"; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Every byte outside printable ASCII as \xNN.
std::string Escaped(const uint8_t* p, std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        // The backslash is escaped as well, so a literal "\x" in the text cannot be mistaken for
        // an escape: bytes 'A', 0x00, '\\' give "A\x00\x5c".
        if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '\\') {
            s += static_cast<char>(p[i]);
        } else {
            s += "\\x";
            // High nibble then low nibble, e.g. 0x0A gives "\x0a".
            s += kHex[p[i] >> 4];
            s += kHex[p[i] & 15];
        }
    }
    return s;
}

// Group 0 is "A", group 5 is "F".
std::string GroupName(int g) { return std::string(1, static_cast<char>('A' + g)); }

std::string CellOf(const ChannelEntry& ch, const ChannelFieldDef& f, const BandLimits& band,
                   i18n::Language language) {
    // Frequency columns show a caption for an empty cell and the quoted stored text when it is not
    // a number; other columns show their listed text, or the stored number as "? (n)" when it is
    // outside the list, or an empty string for a column with no flag member.
    const CellText c = ChannelCellText(ch, f.field, language, band);
    if (f.storage == FieldStorage::Frequency) {
        // The stored text of whichever frequency this column shows, Rx or Tx.
        const std::string raw = CutText((f.field == FieldRx ? ch.RxFreq : ch.TxFreq).raw());
        if (c.text.empty()) return i18n::Caption("Report.None", language);
        if (c.notNumeric) return Quoted(raw);  // the stored text itself: not a number
        return c.text;
    }
    if (!c.text.empty() && c.text != kUnknownCell) return c.text;
    // Outside the list: show what is stored so a damaged value is not hidden.
    if (f.field == FieldDecode) return Unknown(ch.DecodeType);
    if (f.field == FieldEncode) return Unknown(ch.EncodeType);
    return f.flag ? Unknown(ch.*f.flag) : std::string();
}

std::string Summary(const ChannelEntry& ch, const BandLimits& band, i18n::Language language) {
    // The one-line description used for an added or removed channel: its Rx and Tx cells filled
    // into the summary caption.
    return i18n::Fill(i18n::Caption("Diff.Summary", language), CellOf(ch, FieldOf(FieldRx), band, language),
                      CellOf(ch, FieldOf(FieldTx), band, language));
}

// An option word as the options window labels it; in English by its field name.
std::string OptionLabel(int word, i18n::Language language) {
    // English keeps the field name; other languages use the word's caption, or for an emergency
    // word the emergency caption with its group, e.g. EmergencyChannel0 + 2 gives "[C]".
    const OptionDef& o = OptionOf(word);
    std::string label = o.name;
    if (language != i18n::English) {
        if (o.captionKey) label = i18n::Caption(o.captionKey, language);
        else if (o.kind == OptionKind::Emergency)
            label = i18n::Caption("FrmOptFeatures.EmergencyChannel", language) + "[" +
                    GroupName(word - EmergencyChannel0) + "]";
    }
    return i18n::Fill(i18n::Caption("Diff.Option", language), label);
}

// The value of a leaf of the data file, read from its encoded bytes.
std::string LeafValue(const std::vector<uint8_t>& bytes, const LayoutField& f) {
    // Numbers are little-endian: bytes 0x34 0x12 read as 4660, and 0xFF 0xFF cast to int16 reads
    // as -1.
    const uint8_t* p = bytes.data() + f.offset;
    if (f.kind == FieldKind::Text) return Quoted(CutText(std::string(reinterpret_cast<const char*>(p), f.size)));
    if (f.kind == FieldKind::Int16) return std::to_string(static_cast<int16_t>(p[0] | (p[1] << 8)));
    // The top byte is widened to 32 bits before the 24-bit shift so the shift cannot overflow an
    // int.
    const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return std::to_string(static_cast<int32_t>(v));
}

// rfind starting at 0 only matches at the very start of the string.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::string OptionName(int word) {
    // An out-of-range word gives an empty name.
    if (word < 0 || word >= OptionWordCount) return {};
    return OptionOf(word).name;
}

std::string OptionValueText(int word, int value) { return rq::OptionValueText(word, value, i18n::English); }

std::string Difference::Text() const {
    std::string where;
    if (group >= 0) {
        where = channel > 0 ? i18n::Fill(i18n::Caption("Diff.Channel", language), GroupName(group),
                                         std::to_string(channel))
                            : i18n::Fill(i18n::Caption("Diff.Group", language), GroupName(group));
        // The space is added only when a field name follows the group or channel prefix.
        if (!field.empty()) where += " ";
    }
    where += field;
    const std::string colon = i18n::Caption("Diff.Colon", language);
    // An empty new value marks an added or removed channel, whose whole message is in oldValue.
    if (newValue.empty()) return where + colon + oldValue;  // added / removed
    return where + colon + oldValue + " -> " + newValue;
}

std::vector<Difference> Compare(const CodeplugRecord& a, const BandLimits& bandA, const CodeplugRecord& b,
                                const BandLimits& bandB, i18n::Language language) {
    std::vector<Difference> out;
    const auto cap = [language](const char* key) { return i18n::Caption(key, language); };
    const auto add = [&out, language](Difference d) {
        d.language = language;
        out.push_back(std::move(d));
    };

    for (int g = 0; g < GroupCount; ++g) {
        // emplace keeps the first slot of a channel number, so when a number repeats within a
        // group only its earliest slot is compared.
        std::map<int, const ChannelEntry*> left, right;
        for (int s = 1; s <= a.occupied(g); ++s) left.emplace(a.slot(g, s).ChannelNo, &a.slot(g, s));
        for (int s = 1; s <= b.occupied(g); ++s) right.emplace(b.slot(g, s).ChannelNo, &b.slot(g, s));
        // Bit 1 marks the left side, bit 2 the right: a number only in b gets 2 and is reported as
        // added, one in both gets 3 and is compared field by field.
        std::map<int, int> numbers;  // every channel number of either side, in order
        for (const auto& [n, ch] : left) numbers[n] |= 1;
        for (const auto& [n, ch] : right) numbers[n] |= 2;
        for (const auto& [n, sides] : numbers) {
            if (sides == 1) {
                add({g, n, "", i18n::Fill(cap("Diff.Removed"), Summary(*left[n], bandA, language)), ""});
                continue;
            }
            if (sides == 2) {
                add({g, n, "", i18n::Fill(cap("Diff.Added"), Summary(*right[n], bandB, language)), ""});
                continue;
            }
            for (const ChannelFieldDef& f : ChannelFields()) {
                const std::string va = CellOf(*left[n], f, bandA, language);
                const std::string vb = CellOf(*right[n], f, bandB, language);
                // The field is labelled by its own name in English and by its caption otherwise.
                if (va != vb) add({g, n, language == i18n::English ? f.name : cap(f.captionKey), va, vb});
            }
        }
    }

    for (int w = 0; w < OptionWordCount; ++w) {
        // Words are compared as raw numbers and only shown through their texts.
        const int va = a.OptionalFeatures[static_cast<std::size_t>(w)];
        const int vb = b.OptionalFeatures[static_cast<std::size_t>(w)];
        if (va != vb)
            add({-1, 0, OptionLabel(w, language), rq::OptionValueText(w, va, language),
                 rq::OptionValueText(w, vb, language)});
    }

    const auto line = [](const FixedText<32>& t) {
        // A line without NUL is shown whole, trailing blanks included, as the editor does.
        const std::string raw = t.raw();
        const auto nul = raw.find('\0');
        return Quoted(nul == std::string::npos ? raw : raw.substr(0, nul));
    };
    if (a.EmbeddedMessage.Line1 != b.EmbeddedMessage.Line1)
        add({-1, 0, cap("Diff.MessageLine1"), line(a.EmbeddedMessage.Line1), line(b.EmbeddedMessage.Line1)});
    if (a.EmbeddedMessage.Line2 != b.EmbeddedMessage.Line2)
        add({-1, 0, cap("Diff.MessageLine2"), line(a.EmbeddedMessage.Line2), line(b.EmbeddedMessage.Line2)});

    // Everything else of the data file, leaf by leaf under its layout name.
    const auto ba = EncodeDataFile(a);
    // Both records are encoded so that each layout leaf can be compared at the same offset in
    // either buffer.
    const auto bb = EncodeDataFile(b);
    for (const LayoutField& f : DataFileLayout()) {
        // These parts are skipped because they are reported above, or, for Version and
        // CurrentGroup, do not count; the "ChannelSlots" prefix covers every slot, unoccupied ones
        // included.
        if (StartsWith(f.name, "ChannelSlots") || StartsWith(f.name, "GroupChannelCount") ||
            StartsWith(f.name, "OptionalFeatures") || StartsWith(f.name, "EmbeddedMessage") ||
            f.name == "Version" || f.name == "CurrentGroup")
            continue;
        // Identical bytes mean no difference, whatever the field kind.
        if (std::memcmp(ba.data() + f.offset, bb.data() + f.offset, f.size) == 0) continue;
        std::string va = LeafValue(ba, f), vb = LeafValue(bb, f);
        if (va == vb) {  // the same text up to its padding: show the bytes apart
            // The escaped form shows the bytes after the text's end, which differ here.
            va = Quoted(Escaped(ba.data() + f.offset, f.size));
            vb = Quoted(Escaped(bb.data() + f.offset, f.size));
        }
        add({-1, 0, f.name, va, vb});
    }
    return out;
}

}  // namespace rq::diff
