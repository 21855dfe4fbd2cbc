#include "i18n/captions.h"

namespace rq::i18n {

// Texts about files: the differences between two data files and the reasons a CSV channel
// list is refused. %1, %2 and %3 stand for what the caller fills in.
const std::vector<CaptionEntry> kFileCaptions = {
    // Differences: "Group A channel 5 TX: 28.015000 -> 28.025000".
    {"Diff.Group", "Group %1", "组 %1"},
    {"Diff.Channel", "Group %1 channel %2", "组 %1 信道 %2"},
    {"Diff.Colon", ": ", "："},
    {"Diff.Added", "added (%1)", "新增（%1）"},
    {"Diff.Removed", "removed (%1)", "删除（%1）"},
    {"Diff.Summary", "RX %1, TX %2", "接收 %1，发射 %2"},
    {"Diff.Option", "Option %1", "可选功能 %1"},
    {"Diff.MessageLine1", "Message line 1", "本机信息第一行"},
    {"Diff.MessageLine2", "Message line 2", "本机信息第二行"},

    // Where a CSV error is: "line 7, column 3 (Frequency): ".
    {"Csv.Line", "line %1", "第 %1 行"},
    {"Csv.Column", ", column %1", "，第 %1 列"},
    {"Csv.Header", " (%1)", "（%1）"},
    {"Csv.Colon", ": ", "："},
    // What is wrong.
    {"Csv.OpenQuote", "a quoted cell is never closed", "带引号的单元格没有结束引号"},
    {"Csv.NoHeader", "the file has no header line", "文件没有标题行"},
    {"Csv.NotChannelRows",
     "these are not channel rows: a channel list begins with a header line that starts with Location, or its "
     "rows begin with a channel number, a name and a frequency",
     "这不是信道行：信道列表以 Location 开头的标题行开始，或者每行以信道号、名称和频率开始"},
    {"Csv.NoFrequency", "the header has no Frequency column", "标题行没有 Frequency 列"},
    {"Csv.ShortRow", "the row has %1 cells, the header %2", "该行有 %1 个单元格，标题行有 %2 个"},
    {"Csv.NotFrequency", "\"%1\" is not a frequency", "\"%1\" 不是频率"},
    {"Csv.OutsideBand", "%1 MHz is outside the band %2", "%1 MHz 超出频段 %2"},
    {"Csv.TransmitOutsideBand", "transmit frequency %1 MHz is outside the band %2", "发射频率 %1 MHz 超出频段 %2"},
    {"Csv.NotGroup", "\"%1\" is not a group A-F", "\"%1\" 不是组 A-F"},
    {"Csv.NotChannel", "\"%1\" is not a channel number 1-60", "\"%1\" 不是信道号 1-60"},
    {"Csv.NotLocation", "\"%1\" is not a location 1-360", "\"%1\" 不是位置 1-360"},
    {"Csv.NotDuplex", "\"%1\" is not a duplex (\"\", +, -, split or off)",
     "\"%1\" 不是双工方式（\"\"、+、-、split 或 off）"},
    {"Csv.NotOffset", "\"%1\" is not an offset", "\"%1\" 不是频差"},
    {"Csv.CtcssColumn", "a CTCSS tone needs a %1 column", "CTCSS 亚音需要 %1 列"},
    {"Csv.NotCtcss", "\"%1\" is not a CTCSS tone of the radio", "\"%1\" 不是本机的 CTCSS 亚音"},
    {"Csv.DcsColumn", "a DCS code needs a DtcsCode column", "DCS 码需要 DtcsCode 列"},
    {"Csv.NotDcs", "\"%1\" is not a DCS code of the radio", "\"%1\" 不是本机的 DCS 码"},
    {"Csv.NotPolarity", "\"%1\" is not a polarity (NN, NR, RN or RR)", "\"%1\" 不是极性（NN、NR、RN 或 RR）"},
    {"Csv.Reversed", "the radio has no reversed DCS codes (\"%1\")", "本机没有反相 DCS 码（\"%1\"）"},
    {"Csv.NotCrossMode", "\"%1\" is not a cross mode", "\"%1\" 不是交叉模式"},
    {"Csv.NotToneMode", "\"%1\" is not a tone mode (\"\", Tone, TSQL, DTCS or Cross)",
     "\"%1\" 不是亚音模式（\"\"、Tone、TSQL、DTCS 或 Cross）"},
    {"Csv.NotSkip", "\"%1\" is not a skip mark (\"\" or S)", "\"%1\" 不是跳过标记（\"\" 或 S）"},
    {"Csv.NotSwitch", "\"%1\" is not 0 or 1", "\"%1\" 不是 0 或 1"},
    {"Csv.Repeated", "group %1 channel %2 is already on line %3", "组 %1 信道 %2 已在第 %3 行出现"},
    {"Csv.OneRowTooMany", "the file has %1 row more than the channels from %2 to %3 can take",
     "文件比从 %2 到 %3 的信道多出 %1 行"},
    {"Csv.RowsTooMany", "the file has %1 rows more than the channels from %2 to %3 can take",
     "文件比从 %2 到 %3 的信道多出 %1 行"},
    {"Csv.NoRoom", "no channel is left for this row (the last is %1)", "没有可放此行的信道（最后一个是 %1）"},
    {"Csv.NotStored", "the channels could not be stored", "无法存储这些信道"},

    // What an import did: "4 channels imported (1 new, 3 replaced: A1, A2, A7)."
    {"CsvSummary.Imported1", "%1 channel imported", "已导入 %1 个信道"},
    {"CsvSummary.Imported", "%1 channels imported", "已导入 %1 个信道"},
    {"CsvSummary.New", "%1 new", "新增 %1 个"},
    {"CsvSummary.Replaced", "%1 replaced: %2", "替换 %1 个：%2"},
    {"CsvSummary.Removed", "%1 removed: %2", "删除 %1 个：%2"},
    {"CsvSummary.Aside", " (%1)", "（%1）"},
    {"CsvSummary.Comma", ", ", "，"},
    {"CsvSummary.Semicolon", "; ", "；"},
    {"CsvSummary.LeftOut1", "%1 row left out", "%1 行未导入"},
    {"CsvSummary.LeftOut", "%1 rows left out", "%1 行未导入"},
    {"CsvSummary.Rounded1", "%1 row rounded to the radio's 10 Hz steps",
     "%1 行的频率已四舍五入到电台的 10 Hz 步进"},
    {"CsvSummary.Rounded", "%1 rows rounded to the radio's 10 Hz steps",
     "%1 行的频率已四舍五入到电台的 10 Hz 步进"},
    {"CsvSummary.ByPosition", "the rows had no header line and were read in the standard column order",
     "这些行没有标题行，已按标准列顺序读取"},
    {"CsvSummary.Skipped1", "%1 row without a frequency skipped", "跳过 %1 行无频率的行"},
    {"CsvSummary.Skipped", "%1 rows without a frequency skipped", "跳过 %1 行无频率的行"},
    {"CsvSummary.OtherMode1", "%1 row had a mode the radio does not have (%2)", "%1 行的模式电台没有（%2）"},
    {"CsvSummary.OtherMode", "%1 rows had a mode the radio does not have (%2)", "%1 行的模式电台没有（%2）"},
    {"CsvSummary.NoNamesComments", "names and comments are not kept by the radio", "电台不保存名称和备注"},
    {"CsvSummary.NoNames", "names are not kept by the radio", "电台不保存名称"},
    {"CsvSummary.NoComments", "comments are not kept by the radio", "电台不保存备注"},
    {"CsvSummary.End", ".", "。"},
};

}  // namespace rq::i18n
