// Placeholder windows until each editor lands in its own file.
#include "codeplug/document.h"
#include "editors/editors.h"

namespace rq::editors {

struct FrmOptFeatures::Impl { rq::Document* doc; };
FrmOptFeatures::FrmOptFeatures(rq::Document& doc, int language, QWidget* parent)
    : EditorWindow(parent), d(new Impl{&doc}) { setObjectName("FrmOptFeatures"); applyLanguage(language); }
FrmOptFeatures::~FrmOptFeatures() { delete d; }
void FrmOptFeatures::applyLanguage(int) {}
void FrmOptFeatures::commitPendingEdit() {}
void FrmOptFeatures::reloadFromDocument() {}

}  // namespace rq::editors
