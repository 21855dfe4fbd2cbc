#include "i18n/captions.h"

namespace rq::i18n {

// Main window, document commands, port dialog, progress window, about boxes.
const std::vector<CaptionEntry> kMainCaptions = {
};

}  // namespace rq::i18n
