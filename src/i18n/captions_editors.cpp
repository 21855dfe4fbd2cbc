#include "i18n/captions.h"

namespace rq::i18n {

// Channel grid, optional features, message lines, manufacturing record.
const std::vector<CaptionEntry> kEditorCaptions = {
};

}  // namespace rq::i18n
