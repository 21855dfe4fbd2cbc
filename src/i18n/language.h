// The interface language. Its values are the index the settings file stores and the
// background picture's name carries, so they stay 1 and 2.
#pragma once

namespace rq::i18n {

enum Language : int { English = 1, Chinese = 2 };

// 1 or 2 as the language; anything else as `fallback`.
constexpr Language LanguageOf(int index, Language fallback = English) {
    return index == English ? English : index == Chinese ? Chinese : fallback;
}

}  // namespace rq::i18n
