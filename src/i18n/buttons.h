// The buttons and icons of a message or a question, one set for every layer: the engine
// asks with them, the link sessions and the command line pass them on, the windows show
// them as message boxes.
#pragma once

namespace rq::i18n {

// Combined with |; an answer is the one chosen.
enum Button : int { Ok = 1, Cancel = 2, Yes = 4, No = 8, Retry = 16 };
enum class Icon { None, Information, Warning, Critical, Question };

}  // namespace rq::i18n
