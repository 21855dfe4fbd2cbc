// The default codeplug built at start-up, the two initialisation templates per band and
// the default manufacturing record. Today's date always comes from the caller's Clock:
// the core reads no clock of its own, and a test fixes the date.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "codeplug/document.h"

namespace rq {

struct CivilDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    bool operator==(const CivilDate&) const = default;
};
using Clock = std::function<CivilDate()>;

// "20240305"
std::string DateDigits(CivilDate d);
// The fixed short form used in the manufacturing record: "2024-03-05".
std::string ShortDate(CivilDate d);

// Program folder + "/Init/" + band index + "_RQ-7700_New.dat" (new-document template)
// or "_RQ-7700.dat" (initialise template); the band index is BandIndexOf(bandText).
std::string NewDocumentTemplatePath(std::string_view programFolder, std::string_view bandText);
std::string InitialiseTemplatePath(std::string_view programFolder, std::string_view bandText);

// The start-up sequence: a fresh zero-filled record with Version "Z700", group 0
// selected, the default channels, features, model information and manufacturing
// record, then the new-document template of CurrentBand overlaid, then PrepareSave.
// The document is an untitled "new.dat" that counts as unmodified. CurrentModel,
// CurrentModelType and CurrentBand are taken as the caller set them.
void BuildDefaultCodeplug(Document& doc, std::string_view programFolder, const Clock& today);

// The built-in record of CurrentBand alone, no template looked for: the start-up
// sequence without the manufacturing record, the file name or the untitled flag, which
// stay as they are. The saved copy equals the result. The shipped templates are this
// record written out.
void BuildBuiltInCodeplug(Document& doc, const Clock& today);

// The steps, each callable alone.
void SetDefaultChannels(Document& doc);
void SetDefaultFeatures(Document& doc);
void SetDefaultModelInfo(Document& doc, CivilDate today);
void SetDefaultIdentity(Document& doc, CivilDate today);

// LoadTemplateFile of the template for the document's CurrentBand; true when read.
bool LoadNewDocumentTemplate(Document& doc, std::string_view programFolder);
bool LoadInitialiseTemplate(Document& doc, std::string_view programFolder);

// What the new-document and initialise commands start from: the template of CurrentBand,
// or, when it is missing or cannot be read whole, the built-in record of that band, so
// the record the user had is never kept and then taken for saved. Either way the saved
// copy equals the new record; the manufacturing record, the file name and the untitled
// flag are left alone. True when the template was read.
enum class TemplateKind { NewDocument, Initialise };
bool StartFromTemplate(Document& doc, TemplateKind kind, std::string_view programFolder, const Clock& today);

}  // namespace rq
