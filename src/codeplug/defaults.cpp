/*
 * Builds the codeplug used at start-up and as a fallback. BuildRecord resets the working record to
 * a zero-filled one stamped with the program's data version and group 0, then lays down the
 * default channels, option words and feature blocks, and the model information.
 * BuildDefaultCodeplug adds the manufacturing identity and overlays the band's new-document
 * template; BuildBuiltInCodeplug stops at the built-in record. Both end with PrepareSave, so the
 * saved copy equals the working one. StartFromTemplate tries a template file first and builds the
 * built-in record only when the file cannot be read.
 */
#include "codeplug/defaults.h"

#include <cstdio>
#include <ctime>

#include "codeplug/channels.h"
#include "codeplug/identity_fields.h"
#include "codeplug/datafile.h"
#include "codeplug/option_table.h"

namespace rq {

// Used only when the caller passes an empty Clock. tm_year counts from 1900 and tm_mon from 0,
// hence the +1900 and +1; localtime_s and localtime_r take their arguments in opposite order.
CivilDate SystemToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string DateDigits(CivilDate d) {
    char buf[16];
    // The modulo keeps each part within its field width, e.g. year 12345 prints as "2345"; 5 March
    // 2024 gives "20240305".
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year % 10000, d.month % 100, d.day % 100);
    return buf;
}

std::string ShortDate(CivilDate d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
    return buf;
}

namespace {
// For example, folder "/opt/rq", a band whose BandIndexOf is 3 and suffix ".dat" give
// "/opt/rq/Init/3_RQ-7700.dat".
std::string TemplatePath(std::string_view programFolder, std::string_view bandText, std::string_view suffix) {
    std::string p(programFolder);
    p += "/Init/";
    p += std::to_string(BandIndexOf(bandText));
    p += "_RQ-7700";
    p += suffix;
    return p;
}
}  // namespace

std::string NewDocumentTemplatePath(std::string_view programFolder, std::string_view bandText) {
    return TemplatePath(programFolder, bandText, "_New.dat");
}

std::string InitialiseTemplatePath(std::string_view programFolder, std::string_view bandText) {
    return TemplatePath(programFolder, bandText, ".dat");
}

bool LoadNewDocumentTemplate(Document& doc, std::string_view programFolder) {
    return LoadTemplateFile(doc, NewDocumentTemplatePath(programFolder, doc.CurrentBand));
}

bool LoadInitialiseTemplate(Document& doc, std::string_view programFolder) {
    return LoadTemplateFile(doc, InitialiseTemplatePath(programFolder, doc.CurrentBand));
}

bool StartFromTemplate(Document& doc, TemplateKind kind, std::string_view programFolder, const Clock& today) {
    const bool read = kind == TemplateKind::NewDocument ? LoadNewDocumentTemplate(doc, programFolder)
                                                        : LoadInitialiseTemplate(doc, programFolder);
    // A failed LoadTemplateFile has already marked the old record as saved, so it is replaced here
    // rather than kept and mistaken for saved; the return value still reports only whether the
    // template was read.
    if (!read) BuildBuiltInCodeplug(doc, today);
    return read;
}

void SetDefaultChannels(Document& doc) {
    // One first channel per group, indexed by group number, so the table needs exactly GroupCount
    // entries.
    static constexpr const char* kFirstChannel[GroupCount] = {
        "28.015000", "28.145000", "28.115000", "28.085000", "28.055000", "28.025000",
    };
    CodeplugRecord& r = doc.working;
    // Counts are zeroed first so every AddChannel starts from an empty group; each group then
    // holds only channel 1.
    r.GroupChannelCount.fill(0);
    // The store writes into r against doc.band, which is why BuildRecord parses the band before
    // this step.
    ChannelStore store(r, doc.band);
    for (int g = 0; g < GroupCount; ++g) store.AddChannel(1, g, kFirstChannel[g]);
}

void SetDefaultFeatures(Document& doc) {
    CodeplugRecord& r = doc.working;
    // Words without a default (the VOX pair, TxGate, MicType) are left as they are.
    for (const OptionDef& o : OptionWords())
        if (o.defaultValue) r.option(o.word) = *o.defaultValue;

    // Positional initialisers: each value lands on the block member in declaration order.
    r.KeyAssignment = {255, 10};
    r.ScanInfo = {0, 255, 31, 51, 1, 3, 3};

    DtmfSettingsBlock& d = r.DtmfSettings;
    d.DtmfSpeed = 0;
    d.FirstDigitTime = 0;
    d.FirstDigitDelay = 10;
    d.StarHashTone = 0;
    d.DCodeAssignment = 0;
    d.DtmfSideTone = 1;
    d.IdCode.assign("000");
    d.GroupCode = 0;
    d.AutoResetTimer = 10;
    d.CallAlert = 0;
    d.Transpond = 0;
    d.ClearToTranspond = 0;
    d.StunCode.assignWithNul("");
    d.StunType = 0;
    r.DtmfMemoryCount = 0;

    r.FleetSyncSettings = {255, 0, 0, 400, 10, 1};
    r.FleetSyncListCount = 0;

    // Entries 0-5 are filled from table indices 1-6, numbered 1-6; index 0 of the table is not
    // read here.
    r.TestFrequencyCount = 6;
    // The table row follows CurrentBand, and each stored frequency is converted against doc.band.
    const int b = LandMobileBandIndex(doc.CurrentBand);
    const TestFrequencyTable& table = DefaultTestFrequencies();
    for (int i = 1; i <= 6; ++i) {
        TestFrequencyEntry& e = r.TestFrequencies[i - 1];
        e.Number = static_cast<int16_t>(i);
        e.RxFreq.assignWithNul(ToStoredFrequency(table.rx[b][i], doc.band));
        e.TxFreq.assignWithNul(ToStoredFrequency(table.tx[b][i], doc.band));
        e.RxMark = 15;
        e.TxMark = 15;
    }

    r.EmbeddedMessage.Line1.assignWithNul("");
    r.EmbeddedMessage.Line2.assignWithNul("");
}

void SetDefaultModelInfo(Document& doc, CivilDate today) {
    ModelInfoBlock& mi = doc.working.ModelInfo;
    mi.RadioBandIndex = static_cast<int16_t>(BandIndexOf(doc.CurrentBand));
    mi.RadioModelName.assignWithNul(doc.CurrentModelType);
    mi.RadioRegion = 'C';
    // The serial number is the date in digits, e.g. "20240305".
    mi.SerialNumber.assign(DateDigits(today));
    mi.FirmwareVersion.assign("V6.00");
}

void SetDefaultIdentity(Document& doc, CivilDate today) {
    // Fields without a setter are skipped; each default is built from the document and the given
    // date.
    for (const IdentityFieldDef& f : IdentityFields())
        if (f.set) f.set(doc.identity, f.makeDefault(doc, today));
}

namespace {
void BuildRecord(Document& doc, CivilDate date) {
    // The band is parsed before anything else because the channel and test-frequency steps store
    // frequencies against it, and the record is zero-filled so that every field without a default
    // reads as zero.
    doc.band = ParseBandLimits(doc.CurrentBand);
    doc.working = CodeplugRecord{};
    doc.working.Version.assign(kDataVersion);
    doc.working.CurrentGroup = 0;
    doc.versionTag = kDataVersion;

    SetDefaultChannels(doc);
    SetDefaultFeatures(doc);
    SetDefaultModelInfo(doc, date);
}
}  // namespace

void BuildBuiltInCodeplug(Document& doc, const Clock& today) {
    BuildRecord(doc, today ? today() : SystemToday());
    PrepareSave(doc);
}

void BuildDefaultCodeplug(Document& doc, std::string_view programFolder, const Clock& today) {
    // The date is read once so the model information and the identity share the same day.
    const CivilDate date = today ? today() : SystemToday();
    doc.untitled = true;
    doc.fileName = "new.dat";
    BuildRecord(doc, date);
    SetDefaultIdentity(doc, date);
    // The result is ignored: when the template is missing, LoadTemplateFile only calls PrepareSave
    // and the record built above stays.
    LoadNewDocumentTemplate(doc, programFolder);
    PrepareSave(doc);
}

}  // namespace rq
