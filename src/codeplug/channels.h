// Channel store operations: the one place where a channel of the working record is
// created, changed or removed. The channel grid, the CSV import and the command line
// all go through here, so a value typed anywhere ends up stored the same way.
// Nothing here shows a message; warnings come back in the result for the caller.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codeplug/channel_fields.h"
#include "codeplug/codecs.h"
#include "codeplug/record.h"
#include "i18n/messages.h"

namespace rq {

// Entries of the list of a list field, in list order; the list position is the stored
// value. Switches: "Disable", "Enable"; scan: "Del", "Add"; the two tones: the 143-entry
// tone list. Empty for other fields or languages.
std::vector<std::string> ListTexts(int field, i18n::Language language);

// What one field of a channel shows. A stored frequency that is not a number, and
// a blank RX (an occupied channel always has one), shows the band's lower limit and sets
// notNumeric (the caller shows "Not IsNumeric").
// A stored value outside its list shows as kUnknownCell.
struct CellText {
    std::string text;
    bool notNumeric = false;
};
inline constexpr const char* kUnknownCell = "?";
CellText ChannelCellText(const ChannelEntry& ch, int field, i18n::Language language, const BandLimits& band);

// The list position a list field of a channel stands at; -1 when the stored value is
// outside the list.
int ChannelListPosition(const ChannelEntry& ch, int field);

// A value for a field: display text for the two frequencies, the list position for
// every list field.
using CellValue = std::variant<std::string, int>;

// The parts of a record a user edits, each present only when a change touched it.
struct RecordParts {
    struct GroupList {
        int16_t count = 0;
        std::array<ChannelEntry, ChannelsPerGroup> entries{};
        bool operator==(const GroupList&) const = default;
    };
    std::array<std::optional<GroupList>, GroupCount> groups;
    std::optional<std::array<int16_t, OptionWordCount>> options;
    std::optional<EmbeddedMessageBlock> messages;
};

// One change of the working record: what the parts it touched held before and after,
// so it can be taken back and made again exactly, whatever happened to the other parts
// in between. `group` and `channelNo` name where the user sees it (-1 / 0: nowhere in
// particular).
struct RecordChange {
    RecordParts before;
    RecordParts after;
    int group = -1;
    int channelNo = 0;

    bool empty() const;
    void Undo(CodeplugRecord& rec) const;
    void Redo(CodeplugRecord& rec) const;
};

// The parts that differ between two states of one record.
RecordChange ChangeBetween(const CodeplugRecord& before, const CodeplugRecord& after);

struct StoreResult {
    enum class Effect {
        Unchanged,  // nothing stored (value equal, last channel kept, typo refused, ...)
        Changed,    // an existing channel was changed
        Added,      // a channel was created
        Deleted,    // a channel was removed
        Refused,    // the request itself was invalid (field, value kind, full group)
    };
    Effect effect = Effect::Unchanged;
    // Catalogue entry the caller shows: RangeError or NotIsNumeric.
    std::optional<i18n::Msg> warning;
    // A typed frequency was moved to the nearest 10 Hz step before it was stored.
    bool rounded = false;

    // A channel came or went: the emergency channels were rechecked and the caller's
    // emergency-channel lists need rebuilding.
    bool channelsChanged() const { return effect == Effect::Added || effect == Effect::Deleted; }

    // What was stored; empty when nothing was.
    RecordChange change;
};

// Works on one record against one band. Cheap to make; make one where it is needed.
class ChannelStore {
public:
    ChannelStore(CodeplugRecord& record, const BandLimits& band) : rec_(record), band_(band) {}

    // Occupied slots of a group (GroupChannelCount kept within 0-60).
    int ChannelCount(int group) const;
    // Slot position (1-based) of the channel numbered channelNo in the group, or 0.
    int FindSlot(int group, int channelNo) const;

    // Stores `value` into a field of channel `channelNo` of the group: the
    // frequency is normalised against the band, clearing RX deletes the channel unless
    // it is the group's last one, clearing TX copies RX, RX typed into an empty row
    // creates the channel. A value that is out of range or not a number changes
    // nothing (RangeError comes back), so a typo never loses a channel nor gives it a
    // TX the user never chose. A new RX on a channel whose TX equals its RX moves the
    // TX with it; a split channel keeps its TX.
    StoreResult StoreChannelField(int group, int channelNo, int field, const CellValue& value);

    // Removes the channels numbered `channelNos` from the group in one change and
    // rechecks the emergency channels. Numbers the group does not have are passed over.
    // Nothing changes, and false comes back, when it would leave the group without a
    // channel: a group always keeps one.
    bool DeleteChannels(int group, const std::vector<int>& channelNos, RecordChange& change);
    // The option words as a whole (the options window's rules between words already applied).
    RecordChange StoreOptionWords(const std::array<int16_t, OptionWordCount>& words);
    // Message line 1 or 2 from its bytes: 32 or more give the first 32 without a NUL,
    // fewer the text, one NUL and blanks.
    RecordChange StoreMessageLine(int line, std::string_view bytes);
    // The emergency channel of a group, as a channel number 1-60.
    RecordChange StoreEmergencyChannel(int group, int channelNo);
    // Runs `apply` (an import, a paste) on the record and returns what it changed;
    // nothing when it returns false, which must mean it changed nothing.
    std::optional<RecordChange> Apply(const std::function<bool(CodeplugRecord&)>& apply);

    // The next channel after (fromGroup, fromChannel), through every group from A to F and
    // round again, whose RX or TX as shown contains `text`; the starting channel itself
    // comes last. Nothing when no channel matches or `text` is empty.
    std::optional<std::pair<int, int>> FindFrequency(std::string_view text, int fromGroup, int fromChannel) const;
    // The lowest channel number after `channelNo` that the group does not have, wrapping
    // round to 1; 0 for a full group.
    int NextFreeChannel(int group, int channelNo) const;

    // Appends channel channelNo to the group with RX and TX from rxText (display text)
    // and the defaults of a new channel: scan Add, Echo on, the other options off.
    // Tone and fine-offset fields keep what the slot held. False, with nothing changed,
    // for a full group, a channel number outside 1-60 or one the group already has.
    bool AddChannel(int channelNo, int group, std::string_view rxText);
    // Removes slot position `slot` (1-based) and closes the gap; the old last slot
    // keeps its bytes. False for a slot that is not occupied.
    bool DeleteChannel(int slot, int group);
    // Writes one field into a channel: display text for a frequency (stored form), the
    // list position for a list field. False, with nothing changed, for a wrong field,
    // value kind or a position outside the field's list.
    bool SetChannelField(ChannelEntry& ch, int field, const CellValue& value) const;

    // Points every group's emergency channel at a channel the group still has.
    void RecheckEmergencyChannels();
    // n if the group has a channel numbered n, else the first slot's channel, else 0.
    int CheckEmergencyChannel(int group, int n) const;

private:
    StoreResult StoreInPlace(int group, int channelNo, int field, const CellValue& value);

    CodeplugRecord& rec_;
    BandLimits band_;
};

}  // namespace rq
