// The default codeplug every target starts from, built once with a fixed date so a
// finding replays the same way on any day.
#pragma once

#include "codeplug/defaults.h"
#include "codeplug/document.h"

namespace rq::fuzz {

inline const Document& BaseDocument() {
    static const Document doc = [] {
        Document d;
        BuildDefaultCodeplug(d, "/nonexistent", [] { return CivilDate{2026, 1, 2}; });
        return d;
    }();
    return doc;
}

}  // namespace rq::fuzz
