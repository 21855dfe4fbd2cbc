#include "i18n/captions.h"

namespace rq::i18n {

// Undo and redo, rows on the clipboard, deleting and inserting channels, finding a
// frequency, dropped files and the recent files.
const std::vector<CaptionEntry> kEditingCaptions = {
    {"mnuEditUndo", "&Undo", "撤销(&U)"},
    {"mnuEditRedo", "&Redo", "重做(&R)"},
    {"Undo.Undo", "Undo: %1", "撤销：%1"},
    {"Undo.Redo", "Redo: %1", "重做：%1"},
    {"Undo.DeleteChannel", "%1 deleted", "删除 %1"},
    {"Undo.DeleteChannels", "Delete %1 channels", "删除 %1 个信道"},
    {"Undo.CutChannels", "Cut %1 channels", "剪切 %1 个信道"},
    {"Undo.PasteChannels", "Paste %1 channels at %2", "在 %2 粘贴 %1 个信道"},
    {"Undo.Options", "Options: %1", "可选功能：%1"},
    {"Undo.MessageLine", "Message line %1", "本机信息第 %1 行"},
    {"Undo.Emergency", "Emergency channel %1: %2", "紧急信道 %1：%2"},
    {"Undo.Import", "Import %1", "导入 %1"},
    {"Grid.Copy", "&Copy", "复制(&C)"},
    {"Grid.Cut", "Cu&t", "剪切(&T)"},
    {"Grid.Paste", "&Paste", "粘贴(&P)"},
    {"Grid.Delete", "&Delete Channels", "删除信道(&D)"},
    {"Grid.Insert", "&Insert Channel", "插入信道(&I)"},
    {"Grid.DeleteQuestion", "Delete %1 channels of group %2?", "删除第 %2 组的 %1 个信道？"},
    {"Grid.DeleteLast", "A group always keeps one channel: not every channel of group %1 can be deleted.",
     "每组至少保留一个信道：不能删除第 %1 组的全部信道。"},
    {"Grid.PasteErrors", "Nothing was pasted. The rows have these errors:", "未粘贴任何数据。这些行有以下错误："},
    {"Grid.GroupFull", "Group %1 has all 60 channels.", "第 %1 组的 60 个信道已全部使用。"},
    {"Grid.FindLabel", "Find frequency:", "查找频率："},
    {"Grid.FindNone", "No channel has %1.", "没有信道含有 %1。"},
    {"mnuFileRecent", "Recent &Files", "最近的文件(&F)"},
    {"Drop.NotADataFile", "Only data files (.dat) and channel lists (.csv) can be dropped here.",
     "只能拖放数据文件 (.dat) 和信道列表 (.csv)。"},
};

}  // namespace rq::i18n
