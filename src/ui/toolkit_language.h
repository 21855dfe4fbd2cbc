// The toolkit's own texts (file dialogs, print preview, page setup, workspace window menus,
// the buttons of message boxes) in the interface language.
#pragma once

#include "i18n/language.h"

namespace rq::ui {

// Installs Qt's Simplified Chinese translation for language 2 and removes it for any other,
// so the toolkit follows a language change at once. A missing translation file leaves the
// toolkit in English; nothing else depends on it.
void SetToolkitLanguage(i18n::Language language);
// The language last set; message boxes label their OK and Cancel buttons from the catalogue
// in it.
i18n::Language ToolkitLanguage();

}  // namespace rq::ui
