/*
 * Turns the whole codeplug record into a fixed-size byte image and back, and reads and writes
 * files. Each C++ type gets a Codec with a byte size and put, get and leaves functions. Blocks
 * list their members in a field table that the block Codec walks, so encoding the record recurses
 * down to integers and text at absolute offsets. Compile-time checks prove that each table covers
 * its block with no gap. Saving writes a temporary file in the target's folder, flushes it, syncs
 * it where possible and then renames it over the target.
 */
#include "codeplug/datafile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>
#include <type_traits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#elif __has_include(<unistd.h>)
#include <unistd.h>
// Defined only where unistd.h exists and the build is not for Windows; it gates the fsync before a
// saved file is renamed into place.
#define RQ_HAVE_FSYNC 1
#endif

namespace rq {
namespace {

// ---------------------------------------------------------------------------------
// How one C++ type is laid out in the file. Numbers are little-endian two's
// complement, text is its raw bytes, arrays are element after element (the last
// index of a nested std::array varies fastest, which is the file's slot order), and
// blocks follow their own field table.

template <class T>
struct Codec;

// A type with no specialisation has no field table, so the block Codec below is not chosen for it.
template <class B>
struct BlockLayout;  // specialised below for every block type

// Shared by both integer widths: bytes go out lowest first through the unsigned type, where shifts
// are well defined.
template <class I>
struct IntCodec {
    static constexpr std::size_t size = sizeof(I);
    static constexpr FieldKind kind = sizeof(I) == 2 ? FieldKind::Int16 : FieldKind::Int32;
    static void put(const I& v, std::uint8_t* out) {
        // Example: an int16 of -2 becomes 0xFFFE and is written as FE FF.
        auto u = static_cast<std::make_unsigned_t<I>>(v);
        for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    static void get(I& v, const std::uint8_t* in) {
        std::make_unsigned_t<I> u = 0;
        for (std::size_t i = 0; i < size; ++i)
            u = static_cast<std::make_unsigned_t<I>>(u | (std::make_unsigned_t<I>(in[i]) << (8 * i)));
        v = static_cast<I>(u);
    }
    static void leaves(const std::string& name, std::size_t base, std::vector<LayoutField>& out) {
        // An integer is one leaf: its full name, absolute offset, size and kind.
        out.push_back({name, base, size, kind});
    }
};
template <>
struct Codec<std::int16_t> : IntCodec<std::int16_t> {};
template <>
struct Codec<std::int32_t> : IntCodec<std::int32_t> {};

template <std::size_t N>
struct Codec<FixedText<N>> {
    static constexpr std::size_t size = N;
    static void put(const FixedText<N>& v, std::uint8_t* out) {
        // All N bytes are copied as they are, with no terminator added or checked and no encoding
        // applied.
        for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::uint8_t>(v.bytes[i]);
    }
    static void get(FixedText<N>& v, const std::uint8_t* in) {
        for (std::size_t i = 0; i < N; ++i) v.bytes[i] = static_cast<char>(in[i]);
    }
    static void leaves(const std::string& name, std::size_t base, std::vector<LayoutField>& out) {
        out.push_back({name, base, size, FieldKind::Text});
    }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static constexpr std::size_t size = N * Codec<T>::size;
    static void put(const std::array<T, N>& v, std::uint8_t* out) {
        // Element i starts at i times the element size: with 50-byte channel entries, element 3
        // starts at byte 150.
        for (std::size_t i = 0; i < N; ++i) Codec<T>::put(v[i], out + i * Codec<T>::size);
    }
    static void get(std::array<T, N>& v, const std::uint8_t* in) {
        for (std::size_t i = 0; i < N; ++i) Codec<T>::get(v[i], in + i * Codec<T>::size);
    }
    static void leaves(const std::string& name, std::size_t base, std::vector<LayoutField>& out) {
        // Each element adds its index to the name, so element 2 of DtmfMemory yields leaves such
        // as DtmfMemory[2].Number.
        for (std::size_t i = 0; i < N; ++i)
            Codec<T>::leaves(name + "[" + std::to_string(i) + "]", base + i * Codec<T>::size, out);
    }
};

// One row of a block's layout table.
template <class B>
struct Field {
    std::string_view name;
    std::size_t offset;
    std::size_t size;
    // Each row reaches its member through these function pointers, so members of different types
    // share one row type and one table.
    void (*put)(const B&, std::uint8_t*);
    void (*get)(B&, const std::uint8_t*);
    void (*leaves)(const std::string&, std::size_t, std::vector<LayoutField>&);
};

// Chosen only for types whose BlockLayout specialisation has a field table.
template <class B>
requires requires { BlockLayout<B>::fields; }
struct Codec<B> {
    static constexpr std::size_t size = BlockLayout<B>::size;
    static void put(const B& b, std::uint8_t* out) {
        // Each field writes only its own bytes at its offset; since Contiguous holds for every
        // table, the fields together write every byte of the block.
        for (const auto& f : BlockLayout<B>::fields) f.put(b, out + f.offset);
    }
    static void get(B& b, const std::uint8_t* in) {
        for (const auto& f : BlockLayout<B>::fields) f.get(b, in + f.offset);
    }
    static void leaves(const std::string& name, std::size_t base, std::vector<LayoutField>& out) {
        // Top-level names get no prefix; nested ones are joined with a dot, as in
        // ModelInfo.SerialNumber.
        for (const auto& f : BlockLayout<B>::fields)
            f.leaves((name.empty() ? std::string() : name + ".") + std::string(f.name), base + f.offset, out);
    }
};

// A field's offset is written out beside it so the table reads like the file's
// documentation; Contiguous() proves at compile time that the offsets follow from the
// sizes, leave no gap and add up to the block's size.
#define RQ_FIELD(B, member, off)                                                     \
    Field<B> {                                                                       \
#member, off, Codec<decltype(B::member)>::size,                                    \
            [](const B& b, std::uint8_t* o) { Codec<decltype(B::member)>::put(b.member, o); }, \
            [](B& b, const std::uint8_t* i) { Codec<decltype(B::member)>::get(b.member, i); }, \
            &Codec<decltype(B::member)>::leaves \
    }

template <class B, std::size_t N>
constexpr bool Contiguous(const std::array<Field<B>, N>& fields, std::size_t total) {
    // Example for the channel entry: ChannelNo at 0 with 2 bytes moves the expected offset to 2,
    // which InUse must have; the last field, EncodeDcs at 48 with 2 bytes, ends at 50, the block
    // size.
    std::size_t at = 0;
    for (const auto& f : fields) {
        if (f.offset != at) return false;
        at += f.size;
    }
    return at == total;
}

template <class B, std::size_t N>
constexpr std::size_t OffsetOf(const std::array<Field<B>, N>& fields, std::string_view name) {
    for (const auto& f : fields)
        if (f.name == name) return f.offset;
    // An unknown name gives the largest size_t, which fails any static_assert comparing it with a
    // real offset.
    return static_cast<std::size_t>(-1);
}

// ---------------------------------------------------------------------------------
// The layout.

template <>
struct BlockLayout<ChannelEntry> {
    using B = ChannelEntry;
    static constexpr std::size_t size = 50;
    static constexpr std::array fields{
        RQ_FIELD(B, ChannelNo, 0),    RQ_FIELD(B, InUse, 2),       RQ_FIELD(B, RxFreq, 4),
        RQ_FIELD(B, TxFreq, 12),      RQ_FIELD(B, ScanAdd, 20),    RQ_FIELD(B, Busy, 22),
        RQ_FIELD(B, Echo, 24),        RQ_FIELD(B, HiCut, 26),      RQ_FIELD(B, Plus10k, 28),
        RQ_FIELD(B, NbAnl, 30),       RQ_FIELD(B, Rb, 32),         RQ_FIELD(B, RxFreqFine, 34),
        RQ_FIELD(B, TxFreqFine, 36),  RQ_FIELD(B, DecodeType, 38), RQ_FIELD(B, EncodeType, 40),
        RQ_FIELD(B, DecodeCtcss, 42), RQ_FIELD(B, DecodeDcs, 44),  RQ_FIELD(B, EncodeCtcss, 46),
        RQ_FIELD(B, EncodeDcs, 48),
    };
};

template <>
struct BlockLayout<ModelInfoBlock> {
    using B = ModelInfoBlock;
    static constexpr std::size_t size = 33;
    static constexpr std::array fields{
        RQ_FIELD(B, ModelName, 0),       RQ_FIELD(B, ModelCode, 6),        RQ_FIELD(B, BandIndex, 8),
        RQ_FIELD(B, SerialNumber, 10),   RQ_FIELD(B, FirmwareVersion, 18), RQ_FIELD(B, RadioModelName, 23),
        RQ_FIELD(B, RadioBandIndex, 29), RQ_FIELD(B, RadioRegion, 31),
    };
};

template <>
struct BlockLayout<KeyAssignmentBlock> {
    using B = KeyAssignmentBlock;
    static constexpr std::size_t size = 4;
    static constexpr std::array fields{RQ_FIELD(B, KeyPf1, 0), RQ_FIELD(B, KeyPf2, 2)};
};

template <>
struct BlockLayout<ScanInfoBlock> {
    using B = ScanInfoBlock;
    static constexpr std::size_t size = 14;
    static constexpr std::array fields{
        RQ_FIELD(B, Priority, 0),      RQ_FIELD(B, PriorityChannel, 2), RQ_FIELD(B, LookBackTimeA, 4),
        RQ_FIELD(B, LookBackTimeB, 6), RQ_FIELD(B, RevertChannel, 8),   RQ_FIELD(B, DropoutDelayTime, 10),
        RQ_FIELD(B, TxDwellTime, 12),
    };
};

template <>
struct BlockLayout<DtmfSettingsBlock> {
    using B = DtmfSettingsBlock;
    static constexpr std::size_t size = 44;
    static constexpr std::array fields{
        RQ_FIELD(B, DtmfSpeed, 0),    RQ_FIELD(B, FirstDigitTime, 2),  RQ_FIELD(B, FirstDigitDelay, 4),
        RQ_FIELD(B, StarHashTone, 6), RQ_FIELD(B, DCodeAssignment, 8), RQ_FIELD(B, DtmfSideTone, 10),
        RQ_FIELD(B, IdCode, 12),      RQ_FIELD(B, GroupCode, 22),      RQ_FIELD(B, AutoResetTimer, 24),
        RQ_FIELD(B, CallAlert, 26),   RQ_FIELD(B, Transpond, 28),      RQ_FIELD(B, ClearToTranspond, 30),
        RQ_FIELD(B, StunCode, 32),    RQ_FIELD(B, StunType, 42),
    };
};

template <>
struct BlockLayout<FleetSyncSettingsBlock> {
    using B = FleetSyncSettingsBlock;
    static constexpr std::size_t size = 18;
    static constexpr std::array fields{
        RQ_FIELD(B, FleetOwn, 0),          RQ_FIELD(B, IdOwn, 2),
        RQ_FIELD(B, BaudRate, 6),          RQ_FIELD(B, DataTxModulationDelay, 8),
        RQ_FIELD(B, MessageModeTimer, 12), RQ_FIELD(B, PttIdSideTone, 16),
    };
};

template <>
struct BlockLayout<DtmfMemoryEntry> {
    using B = DtmfMemoryEntry;
    static constexpr std::size_t size = 18;
    static constexpr std::array fields{RQ_FIELD(B, Number, 0), RQ_FIELD(B, Code, 2)};
};

template <>
struct BlockLayout<TestFrequencyEntry> {
    using B = TestFrequencyEntry;
    static constexpr std::size_t size = 22;
    static constexpr std::array fields{
        RQ_FIELD(B, Number, 0),  RQ_FIELD(B, RxFreq, 2),  RQ_FIELD(B, TxFreq, 10),
        RQ_FIELD(B, RxMark, 18), RQ_FIELD(B, TxMark, 20),
    };
};

template <>
struct BlockLayout<FleetSyncEntry> {
    using B = FleetSyncEntry;
    static constexpr std::size_t size = 8;
    static constexpr std::array fields{RQ_FIELD(B, Number, 0), RQ_FIELD(B, Fleet, 2), RQ_FIELD(B, Id, 4)};
};

template <>
struct BlockLayout<EmbeddedMessageBlock> {
    using B = EmbeddedMessageBlock;
    static constexpr std::size_t size = 64;
    static constexpr std::array fields{RQ_FIELD(B, Line1, 0), RQ_FIELD(B, Line2, 32)};
};

template <>
struct BlockLayout<CodeplugRecord> {
    using B = CodeplugRecord;
    // The record spans the whole file; the asserts below also pin this to 18863 bytes.
    static constexpr std::size_t size = kDataFileSize;
    static constexpr std::array fields{
        RQ_FIELD(B, Version, 0),
        RQ_FIELD(B, CurrentGroup, 4),
        RQ_FIELD(B, GroupChannelCount, 6),
        RQ_FIELD(B, ChannelSlots, 18),
        RQ_FIELD(B, ModelInfo, 18018),
        RQ_FIELD(B, OptionalFeatures, 18051),
        RQ_FIELD(B, KeyAssignment, 18153),
        RQ_FIELD(B, ScanInfo, 18157),
        RQ_FIELD(B, DtmfSettings, 18171),
        RQ_FIELD(B, FleetSyncSettings, 18215),
        RQ_FIELD(B, DtmfMemoryCount, 18233),
        RQ_FIELD(B, DtmfMemory, 18235),
        RQ_FIELD(B, TestFrequencyCount, 18379),
        RQ_FIELD(B, TestFrequencies, 18381),
        RQ_FIELD(B, EmbeddedMessage, 18733),
        RQ_FIELD(B, FleetSyncListCount, 18797),
        RQ_FIELD(B, FleetSyncList, 18799),
    };
};

#undef RQ_FIELD

template <class B>
constexpr bool LayoutIsContiguous() {
    return Contiguous(BlockLayout<B>::fields, BlockLayout<B>::size);
}

// A field whose offset disagrees with the sizes before it stops the build here.
static_assert(LayoutIsContiguous<ChannelEntry>());
static_assert(LayoutIsContiguous<ModelInfoBlock>());
static_assert(LayoutIsContiguous<KeyAssignmentBlock>());
static_assert(LayoutIsContiguous<ScanInfoBlock>());
static_assert(LayoutIsContiguous<DtmfSettingsBlock>());
static_assert(LayoutIsContiguous<FleetSyncSettingsBlock>());
static_assert(LayoutIsContiguous<DtmfMemoryEntry>());
static_assert(LayoutIsContiguous<TestFrequencyEntry>());
static_assert(LayoutIsContiguous<FleetSyncEntry>());
static_assert(LayoutIsContiguous<EmbeddedMessageBlock>());
static_assert(LayoutIsContiguous<CodeplugRecord>());

static_assert(Codec<CodeplugRecord>::size == 18863);
static_assert(Codec<ChannelEntry>::size == 50);
static_assert(Codec<decltype(CodeplugRecord::ChannelSlots)>::size == 18000);
// These pin offsets of blocks after the channel slots, so a changed size anywhere before them
// fails here.
static_assert(OffsetOf(BlockLayout<CodeplugRecord>::fields, "ModelInfo") == 18018);
static_assert(OffsetOf(BlockLayout<CodeplugRecord>::fields, "OptionalFeatures") == 18051);
static_assert(OffsetOf(BlockLayout<CodeplugRecord>::fields, "EmbeddedMessage") == 18733);

std::vector<LayoutField> BuildLayout() {
    std::vector<LayoutField> out;
    // An empty name keeps the record's own members at top level, as in Version.
    Codec<CodeplugRecord>::leaves("", 0, out);
    return out;
}

}  // namespace

const std::vector<LayoutField>& DataFileLayout() {
    // Built on first use and kept for the program's life; the function-local static is initialised
    // once even with several threads.
    static const std::vector<LayoutField> layout = BuildLayout();
    return layout;
}

std::vector<std::uint8_t> EncodeDataFile(const CodeplugRecord& record) {
    // The zero fill is overwritten in full, since the record's fields cover every byte.
    std::vector<std::uint8_t> out(kDataFileSize, 0);
    Codec<CodeplugRecord>::put(record, out.data());
    return out;
}

std::optional<CodeplugRecord> DecodeDataFile(std::span<const std::uint8_t> bytes) {
    // Only an image of exactly the file size is read; the values inside are taken as they are,
    // without range checks.
    if (bytes.size() != kDataFileSize) return std::nullopt;
    CodeplugRecord record;
    Codec<CodeplugRecord>::get(record, bytes.data());
    return record;
}

// ---------------------------------------------------------------------------------
// Files.

namespace {
struct FileCloser {
    // Closes without checking the result; the write paths below release the pointer and check
    // fclose themselves.
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The program's file names are UTF-8; on Windows a narrow path would be read in the
// ANSI code page instead.
std::filesystem::path PathOf(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

// Paths are opened as the system names them: on Windows a path is UTF-16, and the
// narrow fopen would take it in the ANSI code page.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::string m(mode);
    // The mode is widened char by char, which keeps its ASCII letters.
    return ::_wfopen(path.c_str(), std::wstring(m.begin(), m.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// A new file for writing that must not exist yet (fopen's "wbx", which the older
// Windows C library does not know).
std::FILE* CreateNewFile(const std::filesystem::path& path) {
#ifdef _WIN32
    // _O_EXCL makes this fail when the name exists; if _fdopen fails, the descriptor is closed
    // here, since no FILE owns it yet.
    const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* f = ::_fdopen(fd, "wb");
    if (!f) ::_close(fd);
    return f;
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}
}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileHead(const std::string& path, std::size_t n) {
    std::error_code ec;
    // A directory is refused before opening, so it never reaches fread; an error from the check is
    // ignored and the open then decides.
    if (std::filesystem::is_directory(PathOf(path), ec)) return std::nullopt;
    FilePtr f(OpenFile(PathOf(path), "rb"));
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes(n);
    std::size_t got = std::fread(bytes.data(), 1, n, f.get());
    // A short read is an error only when ferror says so; otherwise the file was shorter than n and
    // the bytes it had are returned.
    if (got < n && std::ferror(f.get())) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(PathOf(path), ec)) return std::nullopt;
    FilePtr f(OpenFile(PathOf(path), "rb"));
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk;
    for (;;) {
        // Read in 64 KiB chunks; a chunk shorter than full ends the loop, either at the end of the
        // file or on an error, which ferror tells apart.
        std::size_t got = std::fread(chunk.data(), 1, chunk.size(), f.get());
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < chunk.size()) {
            if (std::ferror(f.get())) return std::nullopt;
            break;
        }
    }
    return bytes;
}

namespace {

bool Failed(std::error_code* error, int number) {
    // A zero errno becomes EIO, so a failure never reports success; returning false lets callers
    // write return Failed(...).
    if (error) *error = std::error_code(number ? number : EIO, std::generic_category());
    return false;
}

// A pipe, a terminal or a device takes the bytes as they come: there is nothing to
// replace, and a rename would put a regular file where the device was.
bool WriteStraight(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                   std::error_code* error) {
    // errno is cleared before each call whose failure is reported, so a stale value is not passed
    // on.
    errno = 0;
    FilePtr f(OpenFile(target, "wb"));
    if (!f) return Failed(error, errno);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        const int why = errno;
        // errno is kept before closing, since fclose may change it; release hands the FILE over so
        // FileCloser does not close it twice.
        std::fclose(f.release());
        return Failed(error, why);
    }
    // fflush brings out write errors still held in the stdio buffer before the close.
    if (std::fflush(f.get()) != 0) {
        const int why = errno;
        std::fclose(f.release());
        return Failed(error, why);
    }
    errno = 0;
    if (std::fclose(f.release()) != 0) return Failed(error, errno);
    return true;
}

}  // namespace

// Writes a temporary file next to the target and renames it over the target only once all bytes
// are written, flushed and closed, so a failed write leaves the target as it was; an existing
// target that is neither directory nor regular file is written in place instead. Returns true on
// success, otherwise false, with *error set when error is non-null.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::error_code* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = PathOf(path);
    // What the name leads to, through any links: /dev/stdout leads to a pipe that has no
    // name a path could be resolved to, and is written into all the same.
    const fs::file_status existing = fs::status(target, ec);
    // A directory fails with EISDIR; a status error or a missing target falls through to a normal
    // save, which creates the file.
    if (fs::is_directory(existing)) return Failed(error, EISDIR);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) return WriteStraight(target, bytes, error);
    // Saving through a link replaces the file it points to, not the link.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::canonical(target, ec);
        if (ec) return Failed(error, ec.value());
        target = resolved;
    }
    // The temporary file sits in the target's own folder, so the rename does not cross file
    // systems; a bare file name uses the current folder.
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    std::random_device rd;
    // Two random_device draws seed the generator that names temporary files.
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    fs::path temp;
    FilePtr f;
    // Up to 16 names are tried, and only a name that already exists leads to another try; any
    // other failure ends the save.
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        char suffix[24];
        // The suffix is a dot, 16 hex digits and .tmp, 21 characters, which fits the 24-byte
        // buffer with its terminator.
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(gen()));
        // Named after the target for whoever finds one left by a crash, but short
        // enough that a long target name still leaves room for it.
        temp = folder / ("." + target.filename().string().substr(0, 100) + suffix);
        errno = 0;
        f.reset(CreateNewFile(temp));  // never reuse someone else's file
        if (!f && errno != EEXIST) return Failed(error, errno);
    }
    // All 16 names already existed.
    if (!f) return Failed(error, EEXIST);

    // why keeps the first failure's errno, so later steps cannot overwrite it.
    int why = 0;
    const auto step = [&why](bool done) {
        if (!done && !why) why = errno ? errno : EIO;
        return done;
    };
    errno = 0;
    bool ok = step(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size());
    ok = ok && step(std::fflush(f.get()) == 0);
#ifdef RQ_HAVE_FSYNC
    // The data reaches the disk before the rename makes it the target.
    ok = ok && step(::fsync(::fileno(f.get())) == 0);
#endif
    // step runs before && ok, so the file is closed even after an earlier failure.
    ok = step(std::fclose(f.release()) == 0) && ok;
    if (ok) {
        // A file replaced in place keeps the permissions it had.
        if (fs::exists(existing)) fs::permissions(temp, existing.permissions(), ec);
        // A failure to copy the permissions is cleared here and does not fail the save.
        ec.clear();
        fs::rename(temp, target, ec);
        ok = !ec;
        if (ec) why = ec.value();
    }
    // On any failure the temporary file is removed; a failure to remove it is not reported.
    if (!ok) fs::remove(temp, ec);
    return ok || Failed(error, why);
}

}  // namespace rq
