#include "link/prompt.h"

#include "i18n/captions.h"

namespace rq::link {

std::string VersionDisplay(const std::string& tag) {
    if (tag.size() < 4) return tag;
    return std::string("V") + tag[1] + "." + tag.substr(tag.size() - 2);
}

std::string EncodeErrorText(const EncodeError& e, i18n::Language language) {
    const std::string v = e.text.empty() ? std::to_string(e.value) : e.text;
    const i18n::Language shown = language == i18n::Chinese ? i18n::Chinese : i18n::English;
    return i18n::Fill(i18n::Caption("Link.EncodeRefused", shown), e.field, v);
}

std::string RenderPrompt(const Prompt& p, i18n::Language language) {
    using i18n::Msg;
    switch (p.kind) {
    case Prompt::Kind::Catalogue: return i18n::Render(p.notice, language);
    case Prompt::Kind::VersionQuestion:
        return i18n::Text(Msg::IncompatibleQuestion, language) + "\r\n" +
               i18n::Text(Msg::FirmwareLineLabel, language) + " " + VersionDisplay(p.radioVersion) + "\r\n" +
               i18n::Text(Msg::ProgramLineLabel, language) + " " + VersionDisplay("Z700");
    case Prompt::Kind::EncodeRefusal: return EncodeErrorText(p.encodeError, language);
    }
    return {};
}

}  // namespace rq::link
