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
     "无法写入对讲机：%1的值为 %2，对讲机无法存储该值。"},
    // One file written to many radios at once: the window, its results and the table.
    {"Batch.Title", "Batch Write", "批量写入"},
    {"Batch.Intro", "Write the open document to every radio checked below, all at once.",
     "将当前文档同时写入下面选中的每一台对讲机。"},
    {"Batch.Start", "&Start", "开始(&S)"},
    {"Batch.AddPortLabel", "&Port path:", "端口路径(&P)："},
    {"Batch.AddPort", "&Add Port", "添加端口(&A)"},
    {"Batch.Close", "&Close", "关闭(&C)"},
    {"Batch.Stop", "&Stop", "停止(&S)"},
    {"Batch.NoneChosen", "Check at least one port.", "请至少选中一个端口。"},
    {"Batch.Summary", "%1 of %2 radios written.", "%2 台对讲机中已写入 %1 台。"},
    {"Batch.Port", "Port", "端口"},
    // What a screen reader is told of a check box or check mark it does not say itself
    // (a port in the table, a menu item chosen with its letter).
    {"State.Checked", "checked", "已选中"},
    {"State.Unchecked", "not checked", "未选中"},
    {"Batch.Model", "Model", "机型"},
    {"Batch.Version", "Version", "版本"},
    {"Batch.Result", "Result", "结果"},
    {"Batch.Time", "Time", "用时"},
    {"Batch.Progress", "Progress", "进度"},
    {"Batch.Waiting", "waiting", "等待"},
    {"Batch.Running", "writing", "正在写入"},
    {"Batch.Searching", "trying the port's other settings", "正在尝试端口的其他设置"},
    {"Batch.Written", "written", "已写入"},
    {"Batch.Verified", "written and verified", "已写入并校验"},
    {"Batch.Refused", "refused: %1", "已拒绝：%1"},
    {"Batch.Failed", "failed: %1", "失败：%1"},
    {"Batch.Stopped", "stopped", "已停止"},
    {"Batch.PartlyWritten", "; partly written, backup %1", "；部分写入，备份 %1"},
    {"Batch.PartlyNoBackup", "; partly written, no backup", "；部分写入，无备份"},
    {"Batch.OtherModel", "another model", "机型不同"},
    {"Batch.OtherBand", "another band", "频段不同"},
    {"Batch.OtherVersion", "incompatible version", "版本不兼容"},
    {"Batch.NoAnswer", "no answer from the radio", "对讲机无应答"},
    // What failed on the line, said after "Check Connection. Retry or Cancel?" was given up.
    {"Link.NoAnswerBlock", "The radio did not answer block %1 in %2 tries.", "对讲机 %2 次均未应答数据块 %1。"},
    {"Link.NoAnswerStart", "The radio stopped answering before the transfer began.",
     "对讲机在传输开始前停止了应答。"},
    {"Link.WrongAnswer", "Block %1, %2 tries: the radio answered with %3.",
     "数据块 %1，尝试 %2 次：对讲机的应答为 %3。"},
    {"Link.WrongAnswerStart", "The radio answered with %1.", "对讲机的应答为 %1。"},
    {"Link.AnswerIdentity", "its identity reply", "其身份应答"},
    {"Link.AnswerVersion", "a version reply", "版本应答"},
    {"Link.AnswerEcho", "the frame sent, echoed back", "回送的已发送帧"},
    {"Link.PortGone", "The port disappeared: %1", "端口已消失：%1"},
    {"Link.OtherDevice", "The port now holds another device: it answered as %1.",
     "端口上现在是另一台设备：其应答为 %1。"},
    {"Link.NotAsWritten", "Read back after the write, block %1 held other bytes than were written (%2 readings).",
     "写入后回读，数据块 %1 中的内容与写入的不同（读取 %2 次）。"},
    {"Link.NoRadio", "No radio answered on any port setting that was tried.",
     "所尝试的端口设置上均无对讲机应答。"},
    {"Link.EndAnswered", "The end frame was sent and answered: the radio has left programming mode.",
     "已发送结束帧并得到应答：对讲机已退出编程模式。"},
    {"Link.EndUnanswered",
     "The end frame was sent but not answered: if the radio stays in programming mode, switch it off and on.",
     "已发送结束帧但未得到应答：如对讲机仍处于编程模式，请关机后重新开机。"},
    {"Link.EndUnsendable",
     "The end frame could not be sent: switch the radio off and on to take it out of programming mode.",
     "无法发送结束帧：请将对讲机关机后重新开机以退出编程模式。"},
    {"Link.ReadNothing", "Nothing was read: no file was written.", "未读取任何数据：没有写入文件。"},
    {"Link.WriteNothing", "Nothing was written: the radio is unchanged.", "未写入任何数据：对讲机未被改动。"},
    // Ports.
    {"Ports.NoPort", "No port is chosen.", "未选择通信端口。"},
    {"Ports.InUse", "%1 is in use by another program; close that program first.",
     "%1 正被其他程序使用，请先关闭该程序。"},
    {"Ports.NoPermission",
     "Your user may not use %1. Add it to the group \"%2\" that owns the device:\n"
     "  sudo usermod -aG %2 $USER\nthen log out and back in.",
     "当前用户无权使用 %1。请把用户加入拥有该设备的组“%2”：\n"
     "  sudo usermod -aG %2 $USER\n然后注销并重新登录。"},
    {"Ports.NotReadable",
     "Your user may not read and write %1, and its group \"%2\" is not one for serial ports\n"
     "(joining it would give far more than this port). A udev rule that gives the device to\n"
     "the group dialout fixes it, e.g. in /etc/udev/rules.d/70-serial-radio.rules:\n"
     "  SUBSYSTEM==\"tty\", KERNEL==\"%3\", GROUP=\"dialout\", MODE=\"0660\"\n"
     "then run: sudo udevadm control --reload && sudo udevadm trigger, and join dialout\n"
     "if your user is not in it (sudo usermod -aG dialout $USER, then log in again).",
     "当前用户无法读写 %1，其所属组“%2”不是串口设备组\n"
     "（加入该组所得的权限远超此端口）。可用 udev 规则把设备交给 dialout 组，\n"
     "例如在 /etc/udev/rules.d/70-serial-radio.rules 中写入：\n"
     "  SUBSYSTEM==\"tty\", KERNEL==\"%3\", GROUP=\"dialout\", MODE=\"0660\"\n"
     "然后运行：sudo udevadm control --reload && sudo udevadm trigger；若用户不在 dialout\n"
     "组中，再运行 sudo usermod -aG dialout $USER 并重新登录。"},
    {"Ports.SimulatedRadio", "Simulated radio", "模拟对讲机"},
    // The command line's own words; its --help texts stay English (see the README).
    {"Cli.NoPort",
     "no port is chosen. Name the radio's port with --port P;\n"
     "`rq7700-cli ports` lists the ports, and --port sim is the simulated radio.",
     "未选择端口。请用 --port P 指定对讲机的端口；\n"
     "`rq7700-cli ports` 列出端口，--port sim 为模拟对讲机。"},
    {"Cli.NoTerminal", "no terminal to answer this; add --yes to go ahead",
     "没有终端可回答此问题；加上 --yes 以继续"},
    {"Cli.BinaryToTerminal", "a data file is not for a terminal; send standard output to a file or a pipe",
     "数据文件不能输出到终端；请把标准输出重定向到文件或管道"},
    {"Cli.PdfToTerminal", "a PDF file is not for a terminal; send standard output to a file or a pipe",
     "PDF 文件不能输出到终端；请把标准输出重定向到文件或管道"},
    {"Cli.NothingWritten", "nothing was written to %1", "没有写入 %1"},
    {"Cli.Info.Version", "Version", "版本"},
    {"Cli.Info.Model", "Model", "机型"},
    {"Cli.Info.Band", "Band", "频段"},
    {"Cli.Info.Serial", "Serial", "序列号"},
    {"Cli.Info.Channels", "Channels", "信道数"},
    {"Cli.Info.Line1", "Line 1", "第一行"},
    {"Cli.Info.Line2", "Line 2", "第二行"},
    {"Cli.Info.Damaged", "(damaged)", "(已损坏)"},
    {"Cli.Channels.Group", "Group %1 (%2)", "组 %1（%2）"},
    {"Cli.Channels.None", "no channels", "无信道"},
    {"Cli.Channels.One", "1 channel", "1 个信道"},
    {"Cli.Channels.Many", "%1 channels", "%1 个信道"},
    {"Cli.Channels.Damaged", "%1, damaged: %2 shown", "%1，已损坏：显示 %2 个"},
    {"Cli.Import.StandardInput", "(standard input)", "（标准输入）"},
    {"Cli.Import.Nothing", "nothing was imported", "未导入任何信道"},
    {"Cli.Import.SkipUnfit1", "1 row could be stored: --skip-unfit imports it and lists the rows left out",
     "有 1 行可以存储：--skip-unfit 会导入它并列出未导入的行"},
    {"Cli.Import.SkipUnfit", "%1 rows could be stored: --skip-unfit imports them and lists the rows left out",
     "有 %1 行可以存储：--skip-unfit 会导入它们并列出未导入的行"},
    {"Cli.Import.LeftOut", "left out: %1", "未导入：%1"},
    {"Cli.Import.PlaceAt", "--at A1 places the rows in file order from channel A1",
     "--at A1 会从信道 A1 起按文件顺序放置各行"},
    {"Cli.Import.Placement",
     "the file numbers its channels for another radio: --at A1 places its rows in file order from channel A1",
     "该文件的信道编号适用于其他对讲机：--at A1 会从信道 A1 起按文件顺序放置各行"},
    {"Cli.Restore.Unreadable", "cannot read the backup %1", "无法读取备份 %1"},
    {"Cli.Restore.ImageSize", ": it is %1 bytes long, a radio image %2 bytes",
     "：它有 %1 字节，对讲机映像应为 %2 字节"},
    // A USB serial adapter that still holds every reply for its latency timer.
    {"Ports.AdapterLatency",
     "%1 is a USB serial adapter that holds every reply of the radio for up to %2 ms (its "
     "latency timer) before passing it on: a write takes about %3 s longer than the line needs, "
     "a read about %4 s. The program asked the driver for 1 ms, but the adapter kept %2 ms.\n"
     "The fix: the rq7700 package installs a udev rule that sets the timer of these adapters "
     "to 1 ms; with the package installed, unplug the cable and plug it in again. Without the "
     "package, put this one line into %5 and plug the cable in again:\n  %6",
     "%1 是 USB 串口转换器，它把对讲机的每个应答最多保留 %2 毫秒（延迟计时器）后才转交给电脑："
     "写入因此比线路所需多用约 %3 秒，读取多用约 %4 秒。程序已请求驱动使用 1 毫秒，但转换器仍为 %2 毫秒。\n"
     "解决方法：rq7700 软件包安装了一条 udev 规则，把这类转换器的计时器设为 1 毫秒；已安装软件包时，"
     "请拔下数据线再重新插上。未安装软件包时，请把下面这一行写入 %5，然后重新插上数据线：\n  %6"},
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
