// The data file: the codeplug record written out field by field, 18863 bytes, no header
// and no padding. Encoding and decoding are pure; the file functions below them are a
// thin layer that reads or writes whole files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "codeplug/record.h"

namespace rq {

inline constexpr std::size_t kDataFileSize = 18863;
inline constexpr const char* kDataVersion = "Z700";  // this program's own data version

// One leaf of the layout (a number or a text field), with its place in the file.
// Array elements and nested blocks are spelled out, e.g. "ChannelSlots[2][59].RxFreq".
enum class FieldKind { Int16, Int32, Text };
struct LayoutField {
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;
    FieldKind kind = FieldKind::Int16;
};

// Every leaf field of the file in file order. The walk is generated from the one layout
// declaration, so it is what EncodeDataFile and DecodeDataFile use.
const std::vector<LayoutField>& DataFileLayout();

std::vector<std::uint8_t> EncodeDataFile(const CodeplugRecord& record);
// Exactly kDataFileSize bytes are needed; any other length returns no record.
std::optional<CodeplugRecord> DecodeDataFile(std::span<const std::uint8_t> bytes);

// Whole-file reading; no value when the file cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
// The first n bytes of a file (fewer when the file is shorter); no value when it cannot
// be opened.
std::optional<std::vector<std::uint8_t>> ReadFileHead(const std::string& path, std::size_t n);
// Writes a temporary file beside the target and renames it over the target, so the
// target holds either its old bytes or all the new ones. Returns false on any error,
// leaving the target untouched and no temporary file behind, with the system's reason
// in `error` when one is given. A target that exists and is not a regular file (a pipe,
// a terminal, a device such as /dev/null) is written straight into instead: renaming
// over it would replace the device by a file and leave its reader with nothing.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::error_code* error = nullptr);

}  // namespace rq
