/*
 * Holds the English and Chinese text of each Msg in a compile-time table and looks one up by using
 * the enum's value as the row index. The two static_asserts stop the build if a row is out of enum
 * order or missing, so a new Msg needs its row added in the same place. Render joins a Notice's
 * prefix, the looked-up text and its suffix.
 */
#include "i18n/messages.h"

#include <array>
#include <cstddef>

namespace rq::i18n {

namespace {

// One catalogue row; id is kept only so the row order can be checked at compile time.
struct Entry {
    Msg id;
    const char* en;
    const char* zh;
};

// One row per entry, in the order of the enum, so the look-up is an index.
constexpr std::array kCatalogue{
    Entry{Msg::ClearAll, "All data will be cleared.", "所有数据将被清空。"},
    Entry{Msg::DataFileLabel, "Data File", "数据文件"},
    Entry{Msg::FileError, "file error.", "文件错误。"},
    Entry{Msg::PortError, "Cannot Open Communication Port.", "无法打开通信端口。"},
    Entry{Msg::ReadQuestion, "Read data from radio.\r\nDo you wish continue?", "从对讲机读取数据。\r\n是否继续？"},
    Entry{Msg::WriteQuestion, "Write data to radio.\r\nDo you wish continue?", "向对讲机写入数据。\r\n是否继续？"},
    Entry{Msg::SaveQuestion, "File has been modify,save it now?", "当前文件已被修改，是否现在保存？"},
    Entry{Msg::OverwriteQuestion, "file will be Overwrite,Continue?", "文件将被覆盖，是否继续？"},
    Entry{Msg::ConnectionPrompt, "Check Connection. Retry or Cancel?", "检测连接。重试或取消？"},
    Entry{Msg::ReadCompleted, "Read Data Completed.", "读取数据完成。"},
    Entry{Msg::WriteCompleted, "Write Data Completed.", "写入数据完成。"},
    Entry{Msg::ModelError, "Model type is wrong.", "机型类型错误。"},
    Entry{Msg::BandError, "Frequency band type is wrong.", "频段类型错误。"},
    Entry{Msg::OkCaption, "&OK", "确定(&O)"},
    Entry{Msg::CancelCaption, "&Cancel", "取消(&C)"},
    Entry{Msg::RangeError, "Frequency is out of range.", "频率超出范围。"},
    Entry{Msg::FirmwareLineLabel, "Firmware version is", "固件版本为"},
    Entry{Msg::ProgramLineLabel, "programming software is", "写频软件版本为"},
    Entry{Msg::IncompatibleQuestion,
          "incompatible version. It may cause unknown error.To start the corresponding software "
          "version, or not?",
          "版本不兼容，有可能引起未知错误，是否启动对应版本软件？"},
    Entry{Msg::NoSuchRelease, "Fail to start the software. This version does not exist.",
          "未能启动，不存在此版本软件！"},
    Entry{Msg::DataFileLineLabel, "DataFile version is", "数据文件版本为"},
    Entry{Msg::UnknownDataFileVersion, "Unknown version Of DataFile!", "未能识别的数据版本!"},
    Entry{Msg::NotIsNumeric, "Not IsNumeric", "Not IsNumeric"},
};

// True when row i carries the Msg whose value is i, e.g. row 3 must be PortError; run at compile
// time by the assert below.
constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < kCatalogue.size(); ++i)
        if (static_cast<std::size_t>(kCatalogue[i].id) != i) return false;
    return true;
}
static_assert(InEnumOrder(), "catalogue rows must follow the order of Msg");
static_assert(kCatalogue.size() == static_cast<std::size_t>(Msg::NotIsNumeric) + 1, "every Msg needs a row");

}  // namespace

std::string Text(Msg id, Language language) {
    const auto i = static_cast<std::size_t>(id);
    // An id cast from an int past the enum, e.g. 23, gives an empty string instead of reading
    // beyond the array.
    if (i >= kCatalogue.size()) return {};
    if (language == English) return kCatalogue[i].en;
    if (language == Chinese) return kCatalogue[i].zh;
    // Any Language value other than 1 or 2 also gives an empty string.
    return {};
}

// For example, prefix "x " with OverwriteQuestion in English gives "x file will be
// Overwrite,Continue?"; an unknown id leaves just prefix plus suffix.
std::string Render(const Notice& n, Language language) { return n.prefix + Text(n.id, language) + n.suffix; }

}  // namespace rq::i18n
