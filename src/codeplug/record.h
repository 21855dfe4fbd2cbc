// The codeplug record: everything that can be programmed into an RQ-7700, plus the
// blocks that only travel in the data file. Field names follow the data-file layout;
// the byte layout itself is declared once, in datafile.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rq {

// A fixed-length single-byte text field. The bytes are kept exactly as they were read
// so that a save after a load gives back every byte, NULs and padding included.
template <std::size_t N>
struct FixedText {
    static constexpr std::size_t Size = N;
    std::array<char, N> bytes{};  // a fresh record is zero-filled: N NUL characters

    // The raw N characters.
    std::string raw() const { return std::string(bytes.data(), N); }

    // Copies at most N characters of v and pads the rest with spaces.
    void assign(std::string_view v) {
        std::size_t i = 0;
        for (; i < N && i < v.size(); ++i) bytes[i] = v[i];
        for (; i < N; ++i) bytes[i] = ' ';
    }

    // The common "value, one NUL, then spaces" form.
    void assignWithNul(std::string_view v) {
        std::string t(v);
        t.push_back('\0');
        assign(t);
    }

    bool operator==(const FixedText&) const = default;
};

inline constexpr int GroupCount = 6;
inline constexpr int ChannelsPerGroup = 60;
inline constexpr int OptionWordCount = 51;

struct ChannelEntry {
    int16_t ChannelNo = 0;
    int16_t InUse = 0;
    FixedText<8> RxFreq;
    FixedText<8> TxFreq;
    int16_t ScanAdd = 0;
    int16_t Busy = 0;
    int16_t Echo = 0;
    int16_t HiCut = 0;
    int16_t Plus10k = 0;
    int16_t NbAnl = 0;
    int16_t Rb = 0;
    int16_t RxFreqFine = 0;
    int16_t TxFreqFine = 0;
    int16_t DecodeType = 0;
    int16_t EncodeType = 0;
    int16_t DecodeCtcss = 0;
    int16_t DecodeDcs = 0;
    int16_t EncodeCtcss = 0;
    int16_t EncodeDcs = 0;

    bool operator==(const ChannelEntry&) const = default;
};

struct ModelInfoBlock {
    FixedText<6> ModelName;
    int16_t ModelCode = 0;
    int16_t BandIndex = 0;
    FixedText<8> SerialNumber;
    FixedText<5> FirmwareVersion;
    FixedText<6> RadioModelName;
    int16_t RadioBandIndex = 0;
    int16_t RadioRegion = 0;

    bool operator==(const ModelInfoBlock&) const = default;
};

// Index of each word of OptionalFeatures (W0-W50).
enum OptionWord : int {
    Tot = 0,
    RbFrequency = 1,
    RbTime = 2,
    CwSideTone = 3,
    FrequencyStep = 4,
    LcdDisplay = 5,
    ScanMode = 6,
    ScanResumeTime = 7,
    LcdDisplayInTx = 8,
    SwrProtectValue = 9,
    BatteryProtectMin = 10,
    BatteryProtectMax = 11,
    LsbEnable = 12,
    UsbEnable = 13,
    FmEnable = 14,
    AmEnable = 15,
    PaEnable = 16,
    CwEnable = 17,
    FeatureColumnsOn = 18,
    CommonOption = 19,
    SingleChangeRxTxFrequency = 20,
    FmSqCloseDelay = 21,
    AmSqCloseDelay = 22,
    CwUsbLsbSqCloseDelay = 23,
    EmergencyChannel0 = 24,  // EmergencyChannel[g] is word 24 + g
    MicGain = 30,
    MonGain = 31,
    CommonBusy = 32,
    CommonEcho = 33,
    CommonHiCut = 34,
    CommonPlus10k = 35,
    CommonNbAnl = 36,
    CommonRb = 37,
    SwrProtectEnabled = 38,
    DcProtectEnabled = 39,
    SingleTone = 40,
    ClarifierMode = 41,
    PushMode = 42,
    CwSideVolume = 43,
    BeepVolume = 44,
    VoxLevel = 45,
    VoxTime = 46,
    TxGate = 47,
    RxNc = 48,
    NrBypass = 49,
    MicType = 50,
};

struct KeyAssignmentBlock {
    int16_t KeyPf1 = 0;
    int16_t KeyPf2 = 0;
    bool operator==(const KeyAssignmentBlock&) const = default;
};

struct ScanInfoBlock {
    int16_t Priority = 0;
    int16_t PriorityChannel = 0;
    int16_t LookBackTimeA = 0;
    int16_t LookBackTimeB = 0;
    int16_t RevertChannel = 0;
    int16_t DropoutDelayTime = 0;
    int16_t TxDwellTime = 0;
    bool operator==(const ScanInfoBlock&) const = default;
};

struct DtmfSettingsBlock {
    int16_t DtmfSpeed = 0;
    int16_t FirstDigitTime = 0;
    int16_t FirstDigitDelay = 0;
    int16_t StarHashTone = 0;
    int16_t DCodeAssignment = 0;
    int16_t DtmfSideTone = 0;
    FixedText<10> IdCode;
    int16_t GroupCode = 0;
    int16_t AutoResetTimer = 0;
    int16_t CallAlert = 0;
    int16_t Transpond = 0;
    int16_t ClearToTranspond = 0;
    FixedText<10> StunCode;
    int16_t StunType = 0;
    bool operator==(const DtmfSettingsBlock&) const = default;
};

struct FleetSyncSettingsBlock {
    int16_t FleetOwn = 0;
    int32_t IdOwn = 0;
    int16_t BaudRate = 0;
    int32_t DataTxModulationDelay = 0;
    int32_t MessageModeTimer = 0;
    int16_t PttIdSideTone = 0;
    bool operator==(const FleetSyncSettingsBlock&) const = default;
};

struct DtmfMemoryEntry {
    int16_t Number = 0;
    FixedText<16> Code;
    bool operator==(const DtmfMemoryEntry&) const = default;
};

struct TestFrequencyEntry {
    int16_t Number = 0;
    FixedText<8> RxFreq;
    FixedText<8> TxFreq;
    int16_t RxMark = 0;
    int16_t TxMark = 0;
    bool operator==(const TestFrequencyEntry&) const = default;
};

struct FleetSyncEntry {
    int16_t Number = 0;
    int16_t Fleet = 0;
    int32_t Id = 0;
    bool operator==(const FleetSyncEntry&) const = default;
};

struct EmbeddedMessageBlock {
    FixedText<32> Line1;
    FixedText<32> Line2;
    bool operator==(const EmbeddedMessageBlock&) const = default;
};

struct CodeplugRecord {
    FixedText<4> Version;
    int16_t CurrentGroup = 0;
    std::array<int16_t, GroupCount> GroupChannelCount{};
    // ChannelSlots[g][s - 1] is slot position s (1-60) of group g (0-5).
    std::array<std::array<ChannelEntry, ChannelsPerGroup>, GroupCount> ChannelSlots{};
    ModelInfoBlock ModelInfo;
    std::array<int16_t, OptionWordCount> OptionalFeatures{};
    KeyAssignmentBlock KeyAssignment;
    ScanInfoBlock ScanInfo;
    DtmfSettingsBlock DtmfSettings;
    FleetSyncSettingsBlock FleetSyncSettings;
    int16_t DtmfMemoryCount = 0;
    std::array<DtmfMemoryEntry, 8> DtmfMemory{};
    int16_t TestFrequencyCount = 0;
    std::array<TestFrequencyEntry, 16> TestFrequencies{};
    EmbeddedMessageBlock EmbeddedMessage;
    int16_t FleetSyncListCount = 0;
    std::array<FleetSyncEntry, 8> FleetSyncList{};

    // Occupied slots of group g. A data file may hold any count; everything that walks
    // the slots goes through this so a damaged count can never reach past slot 60.
    int occupied(int group) const {
        int n = GroupChannelCount[group];
        return n < 0 ? 0 : (n > ChannelsPerGroup ? ChannelsPerGroup : n);
    }

    // Slot position s is 1-based, as everywhere in the program.
    ChannelEntry& slot(int group, int s) { return ChannelSlots[group][s - 1]; }
    const ChannelEntry& slot(int group, int s) const { return ChannelSlots[group][s - 1]; }

    int16_t& option(OptionWord w) { return OptionalFeatures[w]; }
    int16_t option(OptionWord w) const { return OptionalFeatures[w]; }

    int16_t& emergencyChannel(int group) { return OptionalFeatures[EmergencyChannel0 + group]; }
    int16_t emergencyChannel(int group) const { return OptionalFeatures[EmergencyChannel0 + group]; }

    bool operator==(const CodeplugRecord&) const = default;
};

// The radio's manufacturing and dealer record (the identity area at 0x1F00-0x1FFF).
// It lives beside the codeplug record and never goes into a data file. Every field
// except the area code, the firmware version and the radio type holds its text, one
// NUL and blank padding to its fixed length.
struct ManufacturingRecord {
    std::string AreaCode;  // up to 4 characters
    FixedText<16> SerialNumber;
    FixedText<16> ProductionDate;
    FixedText<8> ManufactureCode;
    FixedText<4> UserCode;
    FixedText<16> MaintenanceDate;
    FixedText<16> DealerCode;
    FixedText<16> StockDate;
    FixedText<16> SaleDate;
    FixedText<16> Seller;
    FixedText<96> MaintenanceDescription;
    std::string FirmwareVersion;  // shown as held, never read from the radio
    std::string RadioType;        // the model name held at start-up

    bool operator==(const ManufacturingRecord&) const = default;
};

}  // namespace rq
