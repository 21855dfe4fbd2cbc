// The open document: the working record the editors change, the saved copy it is
// compared with, and the program-wide values that belong to it.
#pragma once

#include <string>

#include "codeplug/codecs.h"
#include "codeplug/record.h"
#include "codeplug/tables.h"

namespace rq {

struct Document {
    CodeplugRecord working;
    CodeplugRecord saved;
    std::string fileName = "new.dat";  // full path once saved or opened
    bool untitled = true;

    std::string CurrentModel = "RQ-7700";   // shown in the title
    std::string CurrentModelType = "KM41";  // working form of ModelName
    std::string CurrentBand = kBand28;      // working form of BandIndex
    BandLimits band;                        // BandLow / BandHigh parsed from CurrentBand
    std::string versionTag = "Z700";        // copy of Version

    // The manufacturing record last read from a radio (or the start-up defaults).
    ManufacturingRecord identity;
};

// Brings ModelInfo up to date and copies the working record into the saved copy.
void PrepareSave(Document& doc);
void StoreModelInfo(Document& doc);
// working := saved; version tag; ApplyModelInfo.
void AfterLoad(Document& doc);
// CurrentModelType / CurrentBand / limits from the working record's ModelInfo.
void ApplyModelInfo(Document& doc);
// Sets CurrentBand and re-parses the limits.
void SetCurrentBand(Document& doc, std::string_view bandText);

bool RecordMatchesSaved(const Document& doc);
inline bool RecordIsModified(const Document& doc) { return !RecordMatchesSaved(doc); }

// Slot position (1-60) in `record` of group g whose ChannelNo equals `channelNo`, or 0.
int FindSlotByChannelNo(const CodeplugRecord& record, int group, int channelNo);

}  // namespace rq
