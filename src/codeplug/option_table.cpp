/*
 * Builds, on first use, one description for each option word: its kind, range, display rule,
 * default, options-window control and where the radio keeps it. The helpers Base, List, Number,
 * OffOr, Tenths and Check fill the fields for each kind, and AtByte, AtWord and AtBit add the
 * location. WindowWords supplies the rows for the window's controls and EmergencyChannel one row
 * per group. Build then files each row at its word's index. OptionWindowPanels groups the window's
 * words for display, and OptionEntryText and OptionValueText turn a stored value into text in a
 * given language.
 */
#include "codeplug/option_table.h"

#include <cstdio>

#include "i18n/captions.h"

namespace rq {

namespace {

// The six emergency channels, one byte each from here.
constexpr int kEmergencyChannelAddress = 0x1D75;

// These are caption keys, not text; i18n::Caption resolves them at display time.
constexpr const char* kOff = "FrmOptFeatures.Off";
constexpr const char* kOn = "FrmOptFeatures.On";
constexpr const char* kDisable = "frmCommChInfo.Option0";
constexpr const char* kEnable = "frmCommChInfo.Option1";
constexpr const char* kNone = "FrmOptFeatures.None";

// Every field not set here keeps OptionDef's own initial value.
OptionDef Base(OptionWord w, const char* name, const char* key, OptionKind kind) {
    OptionDef o;
    o.word = w;
    o.name = name;
    o.captionKey = key;
    o.kind = kind;
    return o;
}

// A stored value indexes `entries`, so max is the last index: the five step entries give max 4.
OptionDef List(OptionWord w, const char* name, const char* key, std::vector<const char*> entries,
               std::optional<int16_t> def, int control) {
    OptionDef o = Base(w, name, key, OptionKind::List);
    o.entries = std::move(entries);
    o.max = static_cast<int>(o.entries.size()) - 1;
    o.defaultValue = def;
    o.control = OptionControl::List;
    o.controlIndex = control;
    return o;
}

// (value + add) * scale for min-max.
OptionDef Number(OptionWord w, const char* name, const char* key, int min, int max, int add, int scale,
                 const char* unit, const char* labelUnit, std::optional<int16_t> def, int control) {
    OptionDef o = Base(w, name, key, OptionKind::Number);
    o.min = min;
    o.max = max;
    o.add = add;
    o.scale = scale;
    o.unit = unit;
    o.labelUnit = labelUnit;
    o.defaultValue = def;
    o.control = OptionControl::List;
    o.controlIndex = control;
    return o;
}

// "Off" for 0, then value * scale up to max.
OptionDef OffOr(OptionWord w, const char* name, const char* key, int max, int scale, const char* unit,
                std::optional<int16_t> def, int control) {
    OptionDef o = Number(w, name, key, 0, max, 0, scale, unit, "", def, control);
    o.offAtZero = true;
    return o;
}

// The value is kept in tenths and shown with one decimal place: BatteryProtectMin's default 110
// shows as "11.0".
OptionDef Tenths(OptionWord w, const char* name, const char* key, int min, int max, const char* unit,
                 const char* labelUnit, int16_t def, int control) {
    OptionDef o = Number(w, name, key, min, max, 0, 1, unit, labelUnit, def, control);
    o.tenths = true;
    return o;
}

// A switch holds 0 or 1 and is shown as a check box. `fallback` is stored on the row as given.
OptionDef Check(OptionWord w, const char* name, const char* key, int16_t def, int control, bool fallback) {
    OptionDef o = Base(w, name, key, OptionKind::Switch);
    o.max = 1;
    o.defaultValue = def;
    o.control = OptionControl::CheckBox;
    o.controlIndex = control;
    o.checkFallback = fallback;
    return o;
}

// Where the radio keeps a word: a byte, a two-byte word (high byte first) or one bit.
OptionDef AtByte(int address, OptionDef o) {
    o.address = address;
    o.bytes = 1;
    return o;
}
OptionDef AtWord(int address, OptionDef o) {
    o.address = address;
    o.bytes = 2;
    return o;
}
OptionDef AtBit(int address, int bit, OptionDef o) {
    o.address = address;
    o.bytes = 0;
    o.bit = bit;
    return o;
}

// One row per word with a control of the options window, in the window's order.
std::vector<OptionDef> WindowWords() {
    constexpr auto none = std::nullopt;
    return {
        AtByte(0x1D60, OffOr(Tot, "Tot", "FrmOptFeatures.Label1_0", 20, 30, " s", 2, 0)),
        AtWord(0x1D61, Number(RbFrequency, "RbFrequency", "FrmOptFeatures.Label1_1", 30, 300, 0, 10, " Hz", "[Hz]",
                              105, 1)),
        AtByte(0x1D63, Number(RbTime, "RbTime", "FrmOptFeatures.Label1_2", 0, 19, 1, 50, " ms", "[ms]", 2, 2)),
        AtWord(0x1D64,
               Number(CwSideTone, "CwSideTone", "FrmOptFeatures.Label1_3", 30, 300, 0, 10, " Hz", "[Hz]", 105, 3)),
        AtByte(0x1D66, List(FrequencyStep, "FrequencyStep", "FrmOptFeatures.Label1_4",
                            {"FrmOptFeatures.Step0", "FrmOptFeatures.Step1", "FrmOptFeatures.Step2",
                             "FrmOptFeatures.Step3", "FrmOptFeatures.Step4"},
                            3, 4)),
        AtByte(0x1D70, List(LcdDisplay, "LcdDisplay", "FrmOptFeatures.Label1_5", {kOff, kOn}, 1, 5)),
        AtByte(0x1D71, List(ScanMode, "ScanMode", "FrmOptFeatures.Label1_6",
                            {"FrmOptFeatures.ScanMode0", "FrmOptFeatures.ScanMode1"}, 0, 6)),
        AtByte(0x1D67, Number(ScanResumeTime, "ScanResumeTime", "FrmOptFeatures.Label1_7", 0, 59, 1, 1, " s",
                              "[s]", 4, 7)),
        AtByte(0x1D68, List(LcdDisplayInTx, "LcdDisplayInTx", "FrmOptFeatures.Label1_8",
                            {"FrmOptFeatures.LcdInTx0", "FrmOptFeatures.LcdInTx1", "FrmOptFeatures.LcdInTx2",
                             "FrmOptFeatures.LcdInTx3"},
                            0, 8)),
        AtByte(0x1D69,
               Tenths(SwrProtectValue, "SwrProtectValue", "FrmOptFeatures.Label1_9", 12, 200, "", "", 60, 9)),
        AtByte(0x1D6B, Tenths(BatteryProtectMin, "BatteryProtectMin", "FrmOptFeatures.Label1_10", 90, 170, " V",
                              "[V]", 110, 10)),
        AtByte(0x1D6A, Tenths(BatteryProtectMax, "BatteryProtectMax", "FrmOptFeatures.Label1_11", 90, 170, " V",
                              "[V]", 160, 11)),
        AtBit(0x1D6C, 0, Check(LsbEnable, "LsbEnable", "FrmOptFeatures.Check1_0", 1, 0, true)),
        AtBit(0x1D6C, 1, Check(UsbEnable, "UsbEnable", "FrmOptFeatures.Check1_1", 1, 1, true)),
        AtBit(0x1D6C, 2, Check(FmEnable, "FmEnable", "FrmOptFeatures.Check1_2", 1, 2, true)),
        AtBit(0x1D6C, 3, Check(AmEnable, "AmEnable", "FrmOptFeatures.Check1_3", 1, 3, true)),
        AtBit(0x1D6C, 4, Check(PaEnable, "PaEnable", "FrmOptFeatures.Check1_4", 1, 4, true)),
        AtBit(0x1D6C, 5, Check(CwEnable, "CwEnable", "FrmOptFeatures.Check1_5", 1, 5, true)),
        AtByte(0x1D6D, Check(FeatureColumnsOn, "FeatureColumnsOn", "FrmOptFeatures.Check1_6", 0, 6, false)),
        // The radio does not keep this one; only the data file does.
        Check(CommonOption, "CommonOption", "FrmOptFeatures.Check1_7", 0, 7, false),
        AtByte(0x1D6F, Check(SingleChangeRxTxFrequency, "SingleChangeRxTxFrequency", "FrmOptFeatures.Check1_8", 0,
                             8, false)),
        AtByte(0x1D72, Number(FmSqCloseDelay, "FmSqCloseDelay", "FrmOptFeatures.Label1_12", 0, 59, 1, 5, " ms",
                              "[ms]", 9, 12)),
        AtByte(0x1D73, Number(AmSqCloseDelay, "AmSqCloseDelay", "FrmOptFeatures.Label1_13", 0, 59, 1, 5, " ms",
                              "[ms]", 9, 13)),
        AtByte(0x1D74, Number(CwUsbLsbSqCloseDelay, "CwUsbLsbSqCloseDelay", "FrmOptFeatures.Label1_14", 0, 199, 1,
                              5, " ms", "[ms]", 9, 14)),
        AtByte(0x1D82, OffOr(MicGain, "MicGain", "FrmOptFeatures.Label1_18", 63, 1, "", 31, 18)),
        AtByte(0x1D83, OffOr(MonGain, "MonGain", "FrmOptFeatures.Label1_19", 63, 1, "", 15, 19)),
        AtBit(0x1D6E, 1, Check(CommonBusy, "CommonBusy", "FrmOptFeatures.Check1_9", 0, 9, false)),
        AtBit(0x1D6E, 3, Check(CommonEcho, "CommonEcho", "FrmOptFeatures.Check1_11", 0, 11, true)),
        AtBit(0x1D6E, 4, Check(CommonHiCut, "CommonHiCut", "FrmOptFeatures.Check1_12", 0, 12, false)),
        AtBit(0x1D6E, 5, Check(CommonPlus10k, "CommonPlus10k", "FrmOptFeatures.Check1_13", 0, 13, false)),
        AtBit(0x1D6E, 6, Check(CommonNbAnl, "CommonNbAnl", "FrmOptFeatures.Check1_14", 0, 14, false)),
        AtBit(0x1D6E, 7, Check(CommonRb, "CommonRb", "FrmOptFeatures.Check1_15", 0, 15, false)),
        AtByte(0x1D7B, Check(SwrProtectEnabled, "SwrProtectEnabled", "FrmOptFeatures.Check1_16", 1, 16, true)),
        AtByte(0x1D7C, Check(DcProtectEnabled, "DcProtectEnabled", "FrmOptFeatures.Check1_17", 1, 17, true)),
        AtWord(0x1D7D, Number(SingleTone, "SingleTone", "FrmOptFeatures.Label1_15", 30, 300, 0, 10, " Hz", "[Hz]",
                              100, 15)),
        AtByte(
            0x1D80,
            List(ClarifierMode, "ClarifierMode", "FrmOptFeatures.Label1_16",
                 {"FrmOptFeatures.Clarifier0", "FrmOptFeatures.Clarifier1", "FrmOptFeatures.Clarifier2"}, 0, 16)),
        AtByte(0x1D81, List(PushMode, "PushMode", "FrmOptFeatures.Label1_17",
                            {"FrmOptFeatures.Push0", "FrmOptFeatures.Push1", "FrmOptFeatures.Push2"}, 0, 17)),
        AtByte(0x1D85, OffOr(CwSideVolume, "CwSideVolume", "FrmOptFeatures.Label1_20", 63, 1, "", 31, 20)),
        AtByte(0x1D84, OffOr(BeepVolume, "BeepVolume", "FrmOptFeatures.Label1_21", 63, 1, "", 31, 21)),
        AtByte(0x1D86, OffOr(VoxLevel, "VoxLevel", "FrmOptFeatures.Label1_22", 9, 1, "", none, 22)),
        AtByte(0x1D87, Number(VoxTime, "VoxTime", "FrmOptFeatures.Label1_23", 0, 8, 1, 1, "", "", none, 23)),
        AtByte(0x1D88, List(TxGate, "TxGate", "FrmOptFeatures.Label1_24", {kOff, kOn}, none, 24)),
        AtByte(0x1D89, List(RxNc, "RxNc", "FrmOptFeatures.Label1_25", {kOff, kOn}, 1, 25)),
        AtByte(0x1D8A, List(NrBypass, "NrBypass", "FrmOptFeatures.Label1_26", {kOff, kOn}, 0, 26)),
        AtByte(0x1D8B, List(MicType, "MicType", "FrmOptFeatures.Label1_27",
                            {"FrmOptFeatures.MicType0", "FrmOptFeatures.MicType1"}, none, 27)),
    };
}

// The emergency channel of a group, which the channel window sets, not the options window.
OptionDef EmergencyChannel(int group) {
    // `group` indexes this array, so it must be 0 to GroupCount-1.
    static constexpr const char* kEmergencyNames[GroupCount] = {
        "EmergencyChannel[A]", "EmergencyChannel[B]", "EmergencyChannel[C]",
        "EmergencyChannel[D]", "EmergencyChannel[E]", "EmergencyChannel[F]",
    };
    // The value is a 0-based slot with -1 for none. OptionEntryText shows -1 as the "None" caption
    // and 5 as "6". The row has no caption key.
    OptionDef o = Base(static_cast<OptionWord>(EmergencyChannel0 + group), kEmergencyNames[group], nullptr,
                       OptionKind::Emergency);
    o.min = -1;
    o.max = ChannelsPerGroup - 1;
    o.defaultValue = 0;
    o.address = kEmergencyChannelAddress + group;
    o.bytes = 1;
    return o;
}

// t{} value-initializes every row, so any word in neither list keeps a default-built OptionDef.
// Each row lands at its own word's index, whatever its order in WindowWords.
std::array<OptionDef, OptionWordCount> Build() {
    std::array<OptionDef, OptionWordCount> t{};
    for (const OptionDef& o : WindowWords()) t[o.word] = o;
    for (int g = 0; g < GroupCount; ++g) t[EmergencyChannel0 + g] = EmergencyChannel(g);
    return t;
}

// Text for an out-of-range value, such as "? (25)".
std::string Unknown(int value) { return "? (" + std::to_string(value) + ")"; }

}  // namespace

// A function-local static, so Build runs once, on first call, and its initialization is
// thread-safe.
const std::array<OptionDef, OptionWordCount>& OptionWords() {
    static const std::array<OptionDef, OptionWordCount> table = Build();
    return table;
}

// `word` must be 0 to OptionWordCount-1, since the index is not checked here.
const OptionDef& OptionOf(int word) { return OptionWords()[static_cast<std::size_t>(word)]; }

// Between them the panels list each of the 45 WindowWords rows exactly once. The emergency words
// are in no panel.
const std::vector<OptionPanelWords>& OptionWindowPanels() {
    static const std::vector<OptionPanelWords> panels = {
        {OptionPanel::Lists,
         {MicGain,
          MonGain,
          Tot,
          RbFrequency,
          RbTime,
          CwSideTone,
          FrequencyStep,
          LcdDisplay,
          ScanMode,
          ScanResumeTime,
          LcdDisplayInTx,
          SwrProtectValue,
          BatteryProtectMin,
          BatteryProtectMax,
          FmSqCloseDelay,
          AmSqCloseDelay,
          CwUsbLsbSqCloseDelay,
          SingleTone,
          ClarifierMode,
          PushMode,
          CwSideVolume,
          BeepVolume,
          MicType}},
        {OptionPanel::Modes, {LsbEnable, UsbEnable, FmEnable, AmEnable, PaEnable, CwEnable}},
        {OptionPanel::SingleChange, {FeatureColumnsOn}},
        {OptionPanel::CommonSwitches, {CommonBusy, CommonEcho, CommonHiCut, CommonPlus10k, CommonNbAnl, CommonRb}},
        {OptionPanel::Protections, {SwrProtectEnabled, DcProtectEnabled}},
        {OptionPanel::MoreLists, {VoxLevel, VoxTime, TxGate, RxNc, NrBypass}},
        {OptionPanel::Hidden, {CommonOption, SingleChangeRxTxFrequency}},
    };
    return panels;
}

// A panel not listed gets a shared static empty vector, so the returned reference stays valid.
const std::vector<OptionWord>& OptionPanelOf(OptionPanel panel) {
    for (const OptionPanelWords& p : OptionWindowPanels())
        if (p.panel == panel) return p.words;
    static const std::vector<OptionWord> none;
    return none;
}

// Flattens the panels in order: the 23 Lists words first, Hidden's two last.
std::vector<OptionWord> OptionWindowOrder() {
    std::vector<OptionWord> out;
    for (const OptionPanelWords& p : OptionWindowPanels()) out.insert(out.end(), p.words.begin(), p.words.end());
    return out;
}

// The range check comes before the switch, so the entries index is safe and an out-of-range word
// or value gives empty text. A Number is off-at-zero first, then tenths, otherwise (value + add) *
// scale.
std::string OptionEntryText(int word, int value, i18n::Language language) {
    if (word < 0 || word >= OptionWordCount) return {};
    const OptionDef& o = OptionOf(word);
    if (value < o.min || value > o.max) return {};
    switch (o.kind) {
    case OptionKind::List: return i18n::Caption(o.entries[static_cast<std::size_t>(value)], language);
    case OptionKind::Switch: return i18n::Caption(value ? kEnable : kDisable, language);
    case OptionKind::Emergency: return value < 0 ? i18n::Caption(kNone, language) : std::to_string(value + 1);
    case OptionKind::Number:
        if (o.offAtZero && value == 0) return i18n::Caption(kOff, language);
        if (o.tenths) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d.%d", value / 10, value % 10);
            return buf;
        }
        return std::to_string((value + o.add) * o.scale);
    }
    return {};
}

// An empty entry becomes Unknown. Numbers gain their unit unless shown as off: Tot 2 gives "60 s",
// 0 gives the "Off" caption, and 25 gives "? (25)".
std::string OptionValueText(int word, int value, i18n::Language language) {
    const std::string entry = OptionEntryText(word, value, language);
    if (entry.empty()) return Unknown(value);
    const OptionDef& o = OptionOf(word);
    if (o.kind == OptionKind::Number && !(o.offAtZero && value == 0)) return entry + o.unit;
    return entry;
}

}  // namespace rq
