/*
 * Turns what the link reports into text for the user: prompts, link failures, end-frame outcomes
 * and write refusals. FailureReason, EndFrameText and EncodeErrorText use Chinese when asked for
 * it and English for any other language, and fill a catalogue caption with details. A failure at a
 * block gets its inclusive address range and try count. An answer it does not recognise is shown
 * as hex bytes.
 */
#include "link/prompt.h"

#include <algorithm>
#include <cstdio>

#include "codeplug/tables.h"
#include "i18n/captions.h"

namespace rq::link {

std::string VersionDisplay(const std::string& tag) {
    // A tag under four characters is returned unchanged, so a short version reply still shows
    // something.
    if (tag.size() < 4) return tag;
    return std::string("V") + tag[1] + "." + tag.substr(tag.size() - 2);
}

std::string EncodeErrorText(const EncodeError& e, i18n::Language language) {
    const i18n::Language shown = language == i18n::Chinese ? i18n::Chinese : i18n::English;
    return i18n::Fill(i18n::Caption("Link.EncodeRefused", shown), OddValueName(e, shown), e.value);
}

namespace {

std::string Hex(const Bytes& b) {
    // At most 12 bytes are printed. A 20-byte answer shows its first 12 bytes, then " ... (20
    // bytes)".
    constexpr std::size_t kShown = 12;
    std::string out;
    char cell[4];
    for (std::size_t i = 0; i < b.size() && i < kShown; ++i) {
        std::snprintf(cell, sizeof cell, "%02X", b[i]);
        if (!out.empty()) out += ' ';
        out += cell;
    }
    if (b.size() > kShown) out += " ... (" + std::to_string(b.size()) + " bytes)";
    return out;
}

// The answer as the user can make sense of it: what it is when it is a known frame,
// and its bytes.
std::string AnswerText(const LinkFailure& f, i18n::Language language) {
    const char* what = nullptr;
    const Bytes& a = f.answer;
    // A 14-byte answer with first byte 0x50 counts as the identity reply and a 10-byte one with
    // 0x56 as the version reply. Any other answer of at least two bytes that matches the start of
    // the frame just sent counts as an echo.
    if (a.size() == 14 && a[0] == 0x50) what = "Link.AnswerIdentity";
    else if (a.size() == 10 && a[0] == 0x56) what = "Link.AnswerVersion";
    else if (!f.frame.empty() && a.size() >= 2 && a.size() <= f.frame.size() &&
             std::equal(a.begin(), a.end(), f.frame.begin()))
        what = "Link.AnswerEcho";
    if (!what) return Hex(a);
    return i18n::Caption(what, language) + " (" + Hex(a) + ")";
}

std::string BlockText(const LinkFailure& f) {
    char text[24];
    // The range is inclusive: address 0x1010 with length 16 gives "0x1010-0x101F".
    std::snprintf(text, sizeof text, "0x%04X-0x%04X", f.address, f.address + f.length - 1);
    return text;
}

}  // namespace

std::string FailureReason(const LinkFailure& f, i18n::Language language) {
    const i18n::Language l = language == i18n::Chinese ? i18n::Chinese : i18n::English;
    using K = LinkFailure::Kind;
    switch (f.kind) {
    case K::None: return {};
    case K::NoAnswer:
        // A negative address marks a failure outside any block, so the caption carries no range or
        // try count.
        if (f.address < 0) return i18n::Caption("Link.NoAnswerStart", l);
        return i18n::Fill(i18n::Caption("Link.NoAnswerBlock", l), BlockText(f), std::to_string(f.tries));
    case K::WrongAnswer:
        if (f.address < 0) return i18n::Fill(i18n::Caption("Link.WrongAnswerStart", l), AnswerText(f, l));
        return i18n::Fill(i18n::Caption("Link.WrongAnswer", l), BlockText(f), std::to_string(f.tries),
                          AnswerText(f, l));
    case K::PortGone: return i18n::Fill(i18n::Caption("Link.PortGone", l), f.reason);
    case K::OtherDevice: {
        std::string who = "?";
        // Bytes 1-4 of the answer give the model text and bytes 8-11 the version tag. An answer
        // under 12 bytes names the device as "?".
        if (f.answer.size() >= 12) {
            who = ModelDisplayName(std::string(f.answer.begin() + 1, f.answer.begin() + 5)) + " " +
                  VersionDisplay(std::string(f.answer.begin() + 8, f.answer.begin() + 12));
        }
        return i18n::Fill(i18n::Caption("Link.OtherDevice", l), who);
    }
    case K::NoRadio: return i18n::Caption("Link.NoRadio", l);
    case K::NotAsWritten:
        return i18n::Fill(i18n::Caption("Link.NotAsWritten", l), BlockText(f), std::to_string(f.tries));
    }
    // Reached only for a kind value outside the listed enumerators.
    return {};
}

std::string EndFrameText(EndFrame e, i18n::Language language) {
    const i18n::Language l = language == i18n::Chinese ? i18n::Chinese : i18n::English;
    switch (e) {
    case EndFrame::NotNeeded: return {};
    case EndFrame::Answered: return i18n::Caption("Link.EndAnswered", l);
    case EndFrame::Unanswered: return i18n::Caption("Link.EndUnanswered", l);
    case EndFrame::Unsendable: return i18n::Caption("Link.EndUnsendable", l);
    }
    return {};
}

std::string RenderPrompt(const Prompt& p, i18n::Language language) {
    using i18n::Msg;
    switch (p.kind) {
    // Catalogue and version texts take the language as given, not narrowed to English or Chinese.
    // The program line always shows VersionDisplay("Z700"), which is "V7.00".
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
