// Texts of what the engine asks its host to show, in either language.
#pragma once

#include <string>

#include "link/engine.h"

namespace rq::link {

// The full text of a prompt in `language`: a catalogue entry with
// its extra text, the version incompatibility question with its two version lines, or
// the refusal of a write whose record holds a value the radio cannot take.
std::string RenderPrompt(const Prompt& p, i18n::Language language);

// "Cannot write to the radio: <the value as the windows name it> holds <what it holds>,
// which the radio cannot store.": "... A1 CTCSS/DCS Decode holds 300, ...".
std::string EncodeErrorText(const EncodeError& e, i18n::Language language);

// What failed, one line: "The radio did not answer block 0x1010-0x101F in 3 tries.",
// "The port disappeared: ...", "The port now holds another device: ...". Empty for
// LinkFailure::Kind::None.
std::string FailureReason(const LinkFailure& f, i18n::Language language);
// Where that leaves the radio: whether the end frame took it out of programming mode.
// Empty when no radio answered (nothing to say).
std::string EndFrameText(EndFrame e, i18n::Language language);

// "Z700" -> "V7.00": "V", the tag's second character, ".", its last two characters.
std::string VersionDisplay(const std::string& tag);

}  // namespace rq::link
