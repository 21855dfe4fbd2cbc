#include "i18n/captions.h"

namespace rq::i18n {

// Texts of the radio link, the backups, the port list, the printed report, the command
// line and the channel lists' cells. %1 and %2 stand for what the caller fills in.
const std::vector<CaptionEntry> kLinkCaptions = {
    // Writes that keep the radio's memory first and read it back after.
    {"Backup.NotKept", "The radio's memory could not be read and kept, so nothing was written.",
     "未能读取并保存电台原有数据，因此没有写入。"},
    {"Backup.Failed", "The backup could not be saved:", "无法保存备份："},
    {"Backup.Verified", "Verified: the radio holds exactly what was written.",
     "校验通过：电台中的数据与写入的数据完全一致。"},
    {"Backup.VerifyUnread", "Verification failed: the radio could not be read back.",
     "校验失败：无法读回电台数据。"},
    {"Backup.VerifyDiffers",
     "Verification failed: blocks that differ from what was written:", "校验失败：以下数据块与写入的数据不一致："},
    // A write the radio cannot take.
    {"Link.EncodeRefused", "Cannot write to the radio: %1 holds %2, which the radio cannot store.",
     "无法写入对讲机：%1 的值为 %2，对讲机无法存储该值。"},
    // Ports.
    {"Ports.NoPort", "No port is chosen.", "未选择通信端口。"},
    {"Ports.InUse", "%1 is in use by another program; close that program first.",
     "%1 正被其他程序使用，请先关闭该程序。"},
    {"Ports.NoPermission",
     "Your user may not use %1. Add it to the group \"%2\" that owns the device:\n"
     "  sudo usermod -aG %2 $USER\nthen log out and back in.",
     "当前用户无权使用 %1。请把用户加入拥有该设备的组“%2”：\n"
     "  sudo usermod -aG %2 $USER\n然后注销并重新登录。"},
    {"Ports.SimulatedRadio", "Simulated radio", "模拟对讲机"},
    // The printed report.
    {"Report.Channels", "Channel Information", "信道信息"},
    {"Report.Group", "Group", "组"},
    {"Report.NoChannels", "No channels in this range.", "此范围内没有信道。"},
    {"Report.Line1", "Line 1", "第一行"},
    {"Report.Line2", "Line 2", "第二行"},
    {"Report.Model", "Model", "机型"},
    {"Report.Band", "Frequency Band", "频段"},
    {"Report.File", "Data File", "数据文件"},
    {"Report.Emergency", "Emergency Channel", "紧急信道"},
    {"Report.None", "none", "无"},
};

}  // namespace rq::i18n
