// Data files from anywhere: decoding, the load checks and what a window does with a
// loaded record straight away (channel cells, the modified test, encoding for a write).
//
// Input: first byte selects the form.
//   even: the rest is the whole file.
//   odd:  the rest patches a good file: (offset high, offset low, value) triples; an
//         offset one past the end appends, beyond that the last byte is dropped. This
//         reaches the fields behind the load checks far more often than raw bytes.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "codeplug/channels.h"
#include "codeplug/datafile.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "base_document.h"
#include "fuzz_input.h"
#include "link/image.h"

using namespace rq;

namespace {

using fuzz::BaseDocument;

const std::string& ScratchPath() {
    static const std::string path = [] {
        char name[] = "/tmp/rq-fuzz-datafile-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    return path;
}

bool SameDocument(const Document& a, const Document& b) {
    return a.working == b.working && a.saved == b.saved && a.fileName == b.fileName && a.untitled == b.untitled &&
           a.CurrentModelType == b.CurrentModelType && a.CurrentBand == b.CurrentBand &&
           a.versionTag == b.versionTag;
}

void UseLoadedRecord(const Document& doc) {
    const CodeplugRecord& rec = doc.working;
    for (int g = 0; g < GroupCount; ++g)
        for (int s = 1; s <= rec.occupied(g); ++s)
            for (int field = 0; field < ChannelFieldEnd; ++field) {
                (void)ChannelCellText(rec.slot(g, s), field, i18n::English, doc.band);
                (void)ChannelCellText(rec.slot(g, s), field, i18n::Chinese, doc.band);
            }
    RQ_FUZZ_CHECK(!RecordIsModified(doc));

    // A write either refuses the record as a whole or encodes it inside the channel,
    // bitmap, option and message areas; bytes outside them stay blank.
    const link::Image blank = link::BlankImage();
    link::Image img = blank;
    const auto refused = link::EncodeImage(rec, img);
    RQ_FUZZ_CHECK(refused.has_value() == link::CheckEncodable(rec).has_value());
    if (refused) {
        RQ_FUZZ_CHECK(img == blank);
        return;
    }
    for (int a = 0; a < link::kChannelBase; ++a) RQ_FUZZ_CHECK(img[a] == blank[a]);
    for (int a = 0x1DE0; a < link::kImageSize; ++a) RQ_FUZZ_CHECK(img[a] == blank[a]);
    CodeplugRecord back = rec;
    link::DecodeImage(img, back, rec.ModelInfo.BandIndex & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<uint8_t> file;
    if (in.byte() & 1) {
        file = EncodeDataFile(BaseDocument().working);
        while (in.left() >= 3) {
            const std::size_t off = in.word();
            const uint8_t v = in.byte();
            if (off < file.size()) file[off] = v;
            else if (off == file.size()) file.push_back(v);
            else if (!file.empty()) file.pop_back();
        }
    } else {
        file = in.rest();
    }

    // Pure decoding: only the exact size decodes, and it gives back every byte.
    const auto decoded = DecodeDataFile(file);
    RQ_FUZZ_CHECK(decoded.has_value() == (file.size() == kDataFileSize));
    if (decoded) RQ_FUZZ_CHECK(EncodeDataFile(*decoded) == file);

    // The load with all its checks, from a real file.
    {
        std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    VersionTable versions = VersionTable::Fallback();
    versions.pairs.push_back({"Z700", "V100"});
    Document doc = BaseDocument();
    const Document before = doc;
    const LoadResult r = LoadDataFile(doc, ScratchPath(), versions);
    (void)r.MessageText(i18n::English);
    (void)r.MessageText(i18n::Chinese);
    if (!r.ok()) {
        // A refused file changes nothing at all.
        RQ_FUZZ_CHECK(SameDocument(doc, before));
        return 0;
    }
    RQ_FUZZ_CHECK(decoded.has_value());
    RQ_FUZZ_CHECK(IsVersionTag(r.tag) && versions.IsCompatible(kDataVersion, r.tag));
    RQ_FUZZ_CHECK(doc.working == doc.saved);
    RQ_FUZZ_CHECK(doc.fileName == ScratchPath() && !doc.untitled);
    CodeplugRecord expect = *decoded;
    expect.Version.assign(kDataVersion);
    RQ_FUZZ_CHECK(doc.saved == expect);
    UseLoadedRecord(doc);

    // Saving it again writes the same 18863 bytes, apart from the refreshed model fields.
    Document again = doc;
    if (SaveDataFile(again, ScratchPath())) {
        const auto bytes = ReadFileBytes(ScratchPath());
        RQ_FUZZ_CHECK(bytes && bytes->size() == kDataFileSize);
    }
    return 0;
}
