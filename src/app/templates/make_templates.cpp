// rq7700-templates FOLDER: writes the four initialisation templates, new-document and
// initialise for both bands, into FOLDER/Init. Each holds the built-in record of its
// band, so a program with its templates starts the same documents as one without.
// The serial number date is the day of the build, or the day of SOURCE_DATE_EPOCH when
// that is set, so that a package built twice holds the same bytes.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "codeplug/defaults.h"
#include "codeplug/document.h"

namespace {

rq::CivilDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

rq::CivilDate BuildDate() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (!epoch || !*epoch) return LocalToday();
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (*end != '\0' || seconds < 0) return LocalToday();
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &t);
#else
    gmtime_r(&t, &utc);
#endif
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rq7700-templates FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder) / "Init", ec);
    if (ec) {
        std::fprintf(stderr, "rq7700-templates: %s/Init: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    const rq::CivilDate date = BuildDate();
    for (int band = 0; band < 2; ++band) {
        rq::Document doc;
        rq::SetCurrentBand(doc, rq::BandTextOf(band));
        rq::BuildBuiltInCodeplug(doc, [date] { return date; });
        for (const std::string& path : {rq::NewDocumentTemplatePath(folder, doc.CurrentBand),
                                        rq::InitialiseTemplatePath(folder, doc.CurrentBand)}) {
            if (!rq::SaveDataFile(doc, path)) {
                std::fprintf(stderr, "rq7700-templates: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
