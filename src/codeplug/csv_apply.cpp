// Applying a checked channel list through the channel store, as the grid would.
#include "codeplug/channels.h"
#include "codeplug/csv_rows.h"
#include "codeplug/document.h"

namespace rq::csv {

using namespace detail;

namespace {

void StoreTone(ChannelStore& store, ChannelEntry& ch, int column, const Tone& t) {
    store.SetChannelField(ch, column, CellValue(PositionOf(t)));
}

}  // namespace

ImportPlan::ImportPlan() = default;
ImportPlan::~ImportPlan() = default;
ImportPlan::ImportPlan(ImportPlan&&) noexcept = default;
ImportPlan& ImportPlan::operator=(ImportPlan&&) noexcept = default;

bool ApplyImport(const ImportPlan& plan, CodeplugRecord& rec, const BandLimits& band) {
    if (!plan.rows_) return false;
    const std::vector<Planned>& plans = plan.rows_->plans;
    // Built in a copy, then taken whole.
    CodeplugRecord work = rec;
    if (plan.rows_->replaceGroups)
        for (const Planned& p : plans) work.GroupChannelCount[p.group] = 0;
    ChannelStore store(work, band);
    for (const Planned& p : plans) {
        const int oldSlot = FindSlotByChannelNo(rec, p.group, p.channelNo);
        const ChannelEntry* old = oldSlot ? &rec.slot(p.group, oldSlot) : nullptr;
        const bool inPlace = store.FindSlot(p.group, p.channelNo) != 0;
        const StoreResult rx = store.StoreChannelField(p.group, p.channelNo, FieldRx, CellValue(FormatHz(p.rxHz)));
        const int slot = store.FindSlot(p.group, p.channelNo);
        const bool stored =
            inPlace ? rx.effect == StoreResult::Effect::Changed || rx.effect == StoreResult::Effect::Unchanged
                    : rx.effect == StoreResult::Effect::Added;
        if (!stored || slot == 0 || rx.warning) return false;
        ChannelEntry& ch = work.slot(p.group, slot);
        // What the file has no column for comes from the channel it replaces (kept in
        // place when merging, copied when its group was emptied first).
        if (old && !inPlace) {
            ch.InUse = old->InUse;
            for (const ChannelFieldDef& f : ChannelFields())
                if (f.flag) ch.*f.flag = old->*f.flag;
            for (const TonePart& t : ToneParts()) ch.*t.member = old->*t.member;
        } else if (!old) {
            // The slot still holds whatever it last held; a new channel starts without tones.
            StoreTone(store, ch, FieldDecode, {});
            StoreTone(store, ch, FieldEncode, {});
        }

        if (p.tx == Planned::Tx::Off) ch.TxFreq.assign("FFFFFFFF");
        else
            store.StoreChannelField(p.group, p.channelNo, FieldTx,
                                    CellValue(FormatHz(p.tx == Planned::Tx::Hz ? p.txHz : p.rxHz)));
        // A fine offset belongs to the frequency it was read with.
        ch.RxFreqFine = old && old->RxFreq == ch.RxFreq ? old->RxFreqFine : 0;
        ch.TxFreqFine = old && old->TxFreq == ch.TxFreq ? old->TxFreqFine : 0;

        if (p.tones) {
            StoreTone(store, ch, FieldDecode, p.decode);
            StoreTone(store, ch, FieldEncode, p.encode);
        }
        if (p.scan) store.SetChannelField(ch, FieldScan, CellValue(*p.scan));
        for (std::size_t i = 0; i < OwnColumnFields().size(); ++i)
            if (p.options[i]) store.SetChannelField(ch, OwnColumnFields()[i]->field, CellValue(*p.options[i]));
    }
    // Each add rechecked the emergency channels against a list still being built; check the
    // ones the record held against the finished lists instead.
    for (int g = 0; g < GroupCount; ++g) work.emergencyChannel(g) = rec.emergencyChannel(g);
    store.RecheckEmergencyChannels();
    rec = work;
    return true;
}

ImportResult ImportChannels(std::string_view text, CodeplugRecord& rec, const BandLimits& band,
                            const ImportOptions& options) {
    ImportPlan plan;
    ImportResult result = CheckImport(text, rec, band, options, plan);
    if (result.ok && !ApplyImport(plan, rec, band)) {
        result.ok = false;
        result.errors.push_back({0, 0, {}, "Csv.NotStored", {}});
    }
    return result;
}

}  // namespace rq::csv
