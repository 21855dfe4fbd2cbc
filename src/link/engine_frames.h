// The frames of the programming protocol and the small helpers the engine's parts share.
// Only the engine's own files include this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/engine.h"

namespace rq::link::detail {

inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kIdentityRequest = 0x02;
inline constexpr uint8_t kEnd = 0x45;
inline constexpr uint8_t kRead = 0x52;
inline constexpr uint8_t kWrite = 0x57;
inline constexpr uint8_t kIdentityReply = 0x50;
inline constexpr uint8_t kVersionReply = 0x56;
inline constexpr std::size_t kIdentityLength = 14;
inline constexpr std::size_t kVersionLength = 10;
inline constexpr std::size_t kMaxCandidates = 256;
inline const Bytes kHandshake{'P', 'R', 'O', 'G', 'R', 'A', 'M'};

struct Range {
    int block;
    int start;
    int end;
};
inline Range RangeOf(CommMode m) {
    switch (m) {
    // `start` is one block before the first address: every block advances first.
    case CommMode::Read: return {kReadBlock, -kReadBlock, kTransferEnd};
    case CommMode::Write: return {kWriteBlock, kWriteFirst - kWriteBlock, kTransferEnd};
    case CommMode::IdentityArea: return {16, kIdentityArea - 16, kImageSize};
    default: return {0, 0, 0};
    }
}

// Cut at the first NUL, then drop trailing spaces: how model texts are compared.
inline std::string ModelKey(std::string_view s) {
    const auto nul = s.find('\0');
    if (nul != std::string_view::npos) s = s.substr(0, nul);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

inline bool IsAck(const Bytes& b) { return b.size() == 1 && b[0] == kAck; }
// Acknowledges that reached the port together.
inline bool IsAcks(const Bytes& b) {
    return !b.empty() && std::all_of(b.begin(), b.end(), [](uint8_t c) { return c == kAck; });
}
inline bool IsIdentityReply(const Bytes& b) { return b.size() == kIdentityLength && b[0] == kIdentityReply; }

inline uint8_t Checksum(const uint8_t* from, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += from[i];
    return static_cast<uint8_t>(sum & 0xFF);
}

inline Prompt Catalogue(i18n::Msg id, int buttons, Icon icon, std::string suffix = {}) {
    Prompt p;
    p.kind = Prompt::Kind::Catalogue;
    p.notice = i18n::Notice{id, {}, std::move(suffix)};
    p.buttons = buttons;
    p.icon = icon;
    return p;
}

}  // namespace rq::link::detail
