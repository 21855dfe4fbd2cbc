// Settings and version files as found on disk: any text. Reading must not fail, writing
// a value back must keep every other line, and a version table read from any file must
// still accept this program's own data version or fall back to the table that does.
#include <string>

#include "codeplug/ini.h"
#include "codeplug/versions.h"
#include "fuzz_input.h"

using namespace rq;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini = IniFile::Parse(text);

    static const char* const keys[][2] = {
        {"language", "IsFirstRun"},      {"language", "comPort"},
        {"language", "Handshaking"},     {"language", "StopBit"},
        {"language", "CurrentLanguage"}, {"Version", "SoftVersionCount"},
        {"Version", "FirmVersionCount"}, {"Firm", "Firm0"},
    };
    for (const auto& k : keys)
        if (auto v = ini.Get(k[0], k[1])) (void)ParseInt16(*v);

    const VersionTable t = VersionTableFromIni(ini);
    RQ_FUZZ_CHECK(!t.pairs.empty());
    for (const VersionPair& p : t.pairs) {
        (void)IsVersionTag(p.accepted);
        (void)VersionDisplayForm(p.accepted);
        (void)IncompatibilityQuestion(p.release, p.accepted, DataFileVersionKind, i18n::Chinese);
        RQ_FUZZ_CHECK(t.IsCompatible(p.release, p.accepted));
    }
    (void)ReleaseProgramPath(t, "V100", "/opt/rq/bin", "rq7700");

    // Changing one value keeps the others readable as they were.
    const auto port = ini.Get("language", "comPort");
    const auto firm = ini.Get("Firm", "Firm0");
    IniFile changed = IniFile::Parse(ini.ToText());
    changed.Set("language", "StopBit", "2");
    RQ_FUZZ_CHECK(changed.Get("language", "StopBit") == std::optional<std::string>("2"));
    RQ_FUZZ_CHECK(changed.Get("language", "comPort") == port);
    RQ_FUZZ_CHECK(changed.Get("Firm", "Firm0") == firm);
    const IniFile reread = IniFile::Parse(changed.ToText());
    RQ_FUZZ_CHECK(reread.Get("language", "StopBit") == std::optional<std::string>("2"));
    RQ_FUZZ_CHECK(reread.Get("language", "comPort") == port);
    return 0;
}
