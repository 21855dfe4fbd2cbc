#include "link/prompt.h"

namespace rq::link {

std::string VersionDisplay(const std::string& tag) {
    if (tag.size() < 4) return tag;
    return std::string("V") + tag[1] + "." + tag.substr(tag.size() - 2);
}

std::string EncodeErrorText(const EncodeError& e, int language) {
    const std::string v = e.text.empty() ? std::to_string(e.value) : e.text;
    if (language == i18n::Chinese)
        return "无法写入对讲机：" + e.field + " 的值为 " + v + "，对讲机无法存储该值。";
    return "Cannot write to the radio: " + e.field + " holds " + v + ", which the radio cannot store.";
}

std::string RenderPrompt(const Prompt& p, int language) {
    using i18n::Msg;
    switch (p.kind) {
    case Prompt::Kind::Catalogue:
        return i18n::Render(p.notice, language);
    case Prompt::Kind::VersionQuestion:
        return i18n::Text(Msg::IncompatibleQuestion, language) + "\r\n" +
               i18n::Text(Msg::FirmwareLineLabel, language) + " " + VersionDisplay(p.radioVersion) + "\r\n" +
               i18n::Text(Msg::ProgramLineLabel, language) + " " + VersionDisplay("Z700");
    case Prompt::Kind::EncodeRefusal:
        return EncodeErrorText(p.encodeError, language);
    }
    return {};
}

}  // namespace rq::link
