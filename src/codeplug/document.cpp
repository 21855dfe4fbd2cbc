/*
 * Loads, saves and compares the document's records and words the problems found. LoadDataFile
 * reads the file head once and checks the version tag, compatibility, length and channel counts in
 * that order before touching the document; it then decodes into the saved copy, and AfterLoad
 * copies that to the working record and derives the model type and band. SaveDataFile and
 * PrepareSave stamp the model information and data version before encoding or copying working into
 * saved, and RecordMatchesSaved compares the two copies to tell whether there are unsaved changes.
 * The OddValue and LoadResult texts compose captions in the chosen language.
 */
#include "codeplug/document.h"

#include <filesystem>

#include "codeplug/channel_fields.h"
#include "codeplug/datafile.h"
#include "codeplug/option_table.h"
#include "codeplug/value_check.h"
#include "i18n/captions.h"

namespace rq {

namespace {

// The length the system gives; `known` (what could be read) when it gives none.
unsigned long long FileLength(const std::string& path, std::size_t known) {
    std::error_code ec;
    // The error_code form does not throw; for a pipe or a missing file it reports an error and the
    // byte count read is used instead.
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? known : static_cast<unsigned long long>(n);
}

std::string GroupLetter(int group) {
    // A group outside 0 to GroupCount - 1 shows as "?".
    return group >= 0 && group < GroupCount ? std::string(1, static_cast<char>('A' + group)) : std::string("?");
}

}  // namespace

std::string OddValueName(const OddValue& odd, i18n::Language language) {
    using Kind = OddValue::Kind;
    const auto cap = [language](const char* key) { return i18n::Caption(key, language); };
    const std::string group = GroupLetter(odd.group);
    // A channel by its name in the grid; one without a usable number by its slot.
    const std::string channel = odd.channel > 0 ? group + std::to_string(odd.channel)
                                                : i18n::Fill(cap("Odd.Slot"), group, std::to_string(odd.slot));
    // A lambda so the caption is looked up only for the kinds that name a column; an out-of-range
    // field gives an empty column.
    const auto column = [&] {
        return odd.field >= FieldRx && odd.field < ChannelFieldEnd
                   ? cap(FieldOf(static_cast<ChannelField>(odd.field)).captionKey)
                   : std::string();
    };
    std::string where;
    switch (odd.kind) {
    case Kind::SelectedGroup: where = cap("Odd.SelectedGroup"); break;
    case Kind::ChannelCount: where = i18n::Fill(cap("Odd.ChannelCount"), group); break;
    case Kind::ChannelNumber: where = i18n::Fill(cap("Odd.ChannelNumber"), channel); break;
    case Kind::RepeatedNumber: where = i18n::Fill(cap("Odd.RepeatedNumber"), channel); break;
    case Kind::Field: where = channel + " " + column(); break;
    case Kind::ToneType: where = i18n::Fill(cap("Odd.ToneType"), channel, column()); break;
    case Kind::Option: {
        // As the options window labels it; an emergency channel as the channel window does.
        if (odd.word < 0 || odd.word >= OptionWordCount) break;
        const OptionDef& o = OptionOf(odd.word);
        if (o.captionKey) where = i18n::Fill(cap("Odd.Option"), cap(o.captionKey));
        else if (o.kind == OptionKind::Emergency)
            where = cap("FrmOptFeatures.EmergencyChannel") + " " + GroupLetter(odd.word - EmergencyChannel0);
        else where = i18n::Fill(cap("Odd.Option"), o.name);
        break;
    }
    case Kind::Band: where = cap("Odd.Band"); break;
    case Kind::MessageCharacter:
        where = i18n::Fill(cap("Odd.MessageCharacter"), std::to_string(odd.line), std::to_string(odd.character));
        break;
    }
    return where;
}

std::string OddValueText(const OddValue& odd, i18n::Language language) {
    return i18n::Fill(i18n::Caption("Odd.Value", language), OddValueName(odd, language), odd.value);
}

void StoreModelInfo(Document& doc) {
    ModelInfoBlock& mi = doc.working.ModelInfo;
    // Both model-name fields receive the current model type, and the band index follows
    // CurrentBand.
    mi.ModelName.assignWithNul(doc.CurrentModelType);
    mi.BandIndex = static_cast<int16_t>(BandIndexOf(doc.CurrentBand));
    mi.ModelCode = ModelCodeOf(doc.CurrentModelType);
    mi.RadioModelName.assignWithNul(doc.CurrentModelType);
}

void PrepareSave(Document& doc) {
    StoreModelInfo(doc);
    // Stamped before the copy so the saved record is exactly what a save would write.
    doc.working.Version.assign(kDataVersion);
    doc.saved = doc.working;
}

void SetCurrentBand(Document& doc, std::string_view bandText) {
    doc.CurrentBand = std::string(bandText);
    doc.band = ParseBandLimits(doc.CurrentBand);
}

void ApplyModelInfo(Document& doc) {
    std::string model = CutText(doc.working.ModelInfo.ModelName.raw());
    // An empty stored model name falls back to "KM41".
    doc.CurrentModelType = model.empty() ? "KM41" : model;
    SetCurrentBand(doc, BandTextOf(doc.working.ModelInfo.BandIndex));
}

void AfterLoad(Document& doc) {
    doc.working = doc.saved;
    // The tag is taken from the record's own Version; after LoadDataFile that is already the
    // program's version, after a template it is the template's.
    doc.versionTag = doc.working.Version.raw();
    ApplyModelInfo(doc);
}

// Returns the 1-based slot of the first match, or 0 when the number is not in the group.
int FindSlotByChannelNo(const CodeplugRecord& record, int group, int channelNo) {
    const int n = record.occupied(group);
    for (int s = 1; s <= n; ++s)
        if (record.slot(group, s).ChannelNo == channelNo) return s;
    return 0;
}

namespace {
bool SameChannel(const ChannelEntry& a, const ChannelEntry& b) {
    // Frequencies, InUse, number, each flag field and each tone part are compared.
    if (a.RxFreq != b.RxFreq || a.TxFreq != b.TxFreq || a.InUse != b.InUse || a.ChannelNo != b.ChannelNo)
        return false;
    for (const ChannelFieldDef& f : ChannelFields())
        if (f.flag && a.*f.flag != b.*f.flag) return false;
    // Tones count too: a tone change must never be lost on exit without a question.
    for (const TonePart& t : ToneParts())
        if (a.*t.member != b.*t.member) return false;
    return true;
}
}  // namespace

bool RecordMatchesSaved(const Document& doc) {
    const CodeplugRecord& w = doc.working;
    const CodeplugRecord& s = doc.saved;
    for (int g = 0; g < GroupCount; ++g) {
        if (w.GroupChannelCount[g] != s.GroupChannelCount[g]) return false;
        const int n = s.occupied(g);
        for (int i = 1; i <= n; ++i) {
            const ChannelEntry& saved = s.slot(g, i);
            // A saved channel is paired with the same slot when the numbers agree, otherwise with
            // the first working slot of that number; so saved numbers 1, 2 against working 2, 1
            // with the same contents still match, and only a reorder counts as no change.
            int partner =
                w.slot(g, i).ChannelNo == saved.ChannelNo ? i : FindSlotByChannelNo(w, g, saved.ChannelNo);
            if (partner == 0) return false;
            if (!SameChannel(w.slot(g, partner), saved)) return false;
        }
    }
    // Outside the channels only the model information, the message and the option words are
    // compared.
    if (!(w.ModelInfo == s.ModelInfo)) return false;
    if (!(w.EmbeddedMessage == s.EmbeddedMessage)) return false;
    return w.OptionalFeatures == s.OptionalFeatures;
}

// ---------------------------------------------------------------------------------

std::string LoadResult::MessageText(i18n::Language language) const {
    using i18n::Msg;
    switch (status) {
    case Status::Loaded: return {};
    case Status::FileError: return i18n::Text(Msg::FileError, language);
    case Status::UnknownVersion: return i18n::Text(Msg::UnknownDataFileVersion, language);
    case Status::Incompatible: return IncompatibilityQuestion(kDataVersion, tag, DataFileVersionKind, language);
    case Status::WrongLength:
        return i18n::Fill(i18n::Caption("DataFile.WrongLength", language), name, std::to_string(size),
                          std::to_string(kDataFileSize));
    case Status::TooShort:
        return i18n::Fill(i18n::Caption("DataFile.TooShort", language), name, std::to_string(size),
                          std::to_string(kDataFileSize));
    case Status::NotDataFile: {
        // The count alone: the message says it is one.
        const OddValue count = unreadable.value_or(OddValue{});
        const std::string group = i18n::Fill(i18n::Caption("Odd.Group", language), GroupLetter(count.group));
        return i18n::Fill(i18n::Caption("DataFile.NotDataFile", language), name,
                          i18n::Fill(i18n::Caption("Odd.Value", language), group, count.value));
    }
    }
    return {};
}

std::string LoadResult::WarningText(i18n::Language language) const {
    // Empty unless the load succeeded with at least one odd value; one value selects the singular
    // caption, more the plural.
    if (!ok() || oddValues == 0 || !firstOddValue) return {};
    return i18n::Fill(i18n::Caption(oddValues == 1 ? "DataFile.OddValue" : "DataFile.OddValues", language),
                      std::to_string(oddValues), OddValueText(*firstOddValue, language));
}

LoadResult LoadDataFile(Document& doc, const std::string& path, const VersionTable& versions) {
    using Status = LoadResult::Status;
    LoadResult r;

    // Read once: a pipe (/dev/stdin, a shell's <(...)) cannot be read again from the start.
    // One byte more than a data file is enough to tell a long file from a good one.
    auto bytes = ReadFileHead(path, kDataFileSize + 1);
    // A default LoadResult stands for a file error.
    if (!bytes) return r;  // file error
    // A file shorter than the tag reads as a tag padded with NULs, which no test passes.
    std::string rawTag(4, '\0');
    for (std::size_t i = 0; i < bytes->size() && i < rawTag.size(); ++i)
        rawTag[i] = static_cast<char>((*bytes)[i]);
    r.tag = CutText(rawTag);
    r.name = std::filesystem::path(path).filename().string();

    if (!IsVersionTag(rawTag)) {
        r.status = Status::UnknownVersion;
        return r;
    }
    // Compatibility is checked before length, so an incompatible file is reported as such even
    // when its size is also wrong.
    if (!versions.IsCompatible(kDataVersion, r.tag)) {
        r.status = Status::Incompatible;
        return r;
    }
    if (bytes->size() != kDataFileSize) {
        r.status = bytes->size() < kDataFileSize ? Status::TooShort : Status::WrongLength;
        // Only kDataFileSize + 1 bytes are read, so a long file's real size comes from the
        // filesystem: a 20000-byte file reads as 18864 bytes and is reported as 20000 when
        // file_size succeeds, 18864 otherwise.
        r.size = bytes->size() < kDataFileSize ? bytes->size() : FileLength(path, bytes->size());
        return r;
    }
    auto record = DecodeDataFile(*bytes);
    if (!record) {
        r.status = Status::FileError;
        return r;
    }
    // Every failure above returns before the document is changed.
    if (const auto bad = UnreadableChannelCount(*record)) {
        r.status = Status::NotDataFile;
        r.unreadable = bad;
        return r;
    }
    doc.saved = *record;
    // A compatible older tag is replaced, so the record is held, and later saved, under the
    // program's own version.
    doc.saved.Version.assign(kDataVersion);
    AfterLoad(doc);
    // Odd values are looked for after AfterLoad has set the band they are checked against.
    const std::vector<OddValue> odd = FindOddValues(doc.working, doc.band);
    r.oddValues = static_cast<int>(odd.size());
    if (!odd.empty()) r.firstOddValue = odd.front();
    doc.fileName = path;
    doc.untitled = false;
    r.status = Status::Loaded;
    return r;
}

bool SaveDataFile(Document& doc, const std::string& path, std::error_code* error) {
    StoreModelInfo(doc);
    doc.working.Version.assign(kDataVersion);
    // The document records the new name and saved copy only after the write succeeds; the model
    // information and version stamped above stay in the working record either way.
    if (!WriteFileAtomically(path, EncodeDataFile(doc.working), error)) return false;
    doc.saved = doc.working;
    doc.fileName = path;
    doc.untitled = false;
    return true;
}

bool LoadTemplateFile(Document& doc, const std::string& path) {
    // Exactly kDataFileSize bytes are asked for, so a longer file's head is accepted and a shorter
    // one rejected; no version tag is checked.
    auto head = ReadFileHead(path, kDataFileSize);
    std::optional<CodeplugRecord> record;
    if (head && head->size() == kDataFileSize) record = DecodeDataFile(*head);
    if (!record) {
        // On failure the current working record becomes the saved copy, so it counts as
        // unmodified.
        PrepareSave(doc);
        return false;
    }
    doc.saved = *record;
    AfterLoad(doc);
    return true;
}

}  // namespace rq
