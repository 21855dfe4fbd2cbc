#include "i18n/captions.h"

namespace rq::i18n {

// Main window, document commands, port dialog, progress window, about boxes.
const std::vector<CaptionEntry> kMainCaptions = {
    // Menus of the main window.
    {"mnuFile", "&File", "文件&F"},
    {"mnuFileNew", "&New", "新建(&N)"},
    {"mnuFileOpen", "&Open", "打开(&O)"},
    {"mnuFileSave", "&Save", "保存(&S)"},
    {"mnuFileSaveAs", "Save &As", "另存为(&A)"},
    {"mnuFilePrint", "&Print", "打印(&P)"},
    {"mnuFileExit", "E&xit", "退出(&X)"},
    {"mnuFileImportCsv", "&Import Channels...", "导入信道(&I)..."},
    {"mnuFileExportCsv", "&Export Channels...", "导出信道(&E)..."},
    {"mnuFileCompare", "Co&mpare With...", "比较(&M)..."},
    {"mnuVerifyWrite", "&Verify Writes", "写入后校验(&V)"},
    {"Interchange.CsvFilter", "Channel List", "信道列表"},
    {"Interchange.Imported", "Channels imported: ", "已导入信道数："},
    {"Interchange.ImportErrors", "Nothing was imported. The file has these errors:", "未导入任何数据。文件有以下错误："},
    {"Interchange.CompareTitle", "Compare", "比较"},
    {"Interchange.NoDifferences", "The files are the same.", "两个文件相同。"},
    {"mnuEdit", "&Edit", "编辑(E)"},
    {"mnuChannelInfo", "&Channel Information", "信道信息(&C)"},
    {"mnuOptFeature", "&Option Features", "可选功能(&O)"},
    {"mnuEmbeddedMsg", "Local &Information", "本机信息(&I)"},
    {"mnuEMG", "Embedded &Message", "嵌入信息(&M)"},
    {"mnuProgram", "&Program", "编程(&P)"},
    {"mnuReadFromRadio", "&Read from Radio", "从对讲机读取数据(&R)"},
    {"mnuWriteToRadio", "&Write to Radio", "向对讲机写入数据(&W)"},
    {"mnuSet", "&Setup", "设置(&S)"},
    {"mnuComm", "&Communication Port", "通讯端口(&C)"},
    {"MnuInitial", "&Initial Setting", "初始化设置(&I)"},
    {"mnuView", "&View", "视图(&V)"},
    {"mnuTreeView", "Tree &View", "树视图(&V)"},
    {"mnuViewToolbar", "&Toolbar", "工具栏(&T)"},
    {"mnuViewStatusBar", "&Status Bar", "状态栏(&S)"},
    {"mnuWindow", "&Window", "窗口(&W)"},
    {"mnuWindowCascade", "&Cascade", "层叠(&C)"},
    {"mnuCloseAll", "Close All &Windows", "关闭所有窗口(&W)"},
    {"mnuHelp", "&Help", "帮助(&H)"},
    {"mnuHelpAbout", "&About Omvarde", "关于 Omvarde(&A)"},
    // Menu items that exist but are never shown.
    {"mnuModel", "&Model", "机型(&M)"},
    {"mnuKeyAssign", "&Key Assignment", "按键设置(&K)"},
    {"mnuScanInfo", "&Scan Information", "扫描信息(&S)"},
    {"mnuDTMF", "&DTMF", "&DTMF"},
    {"mnuFleetSync", "&FleetSync", "&FleetSync"},
    {"mnuTestFreq", "&Test Frequency", "测试频率(&T)"},
    {"mnuTestMode", "Test &Mode", "测试模式(&M)"},
    {"mnuBatchWrite", "&Batch Writing", "批量写入(&B)"},
    {"mnuTools", "&Tools", "工具(&T)"},
    {"mnuRadioInfo", "&Radio Information", "对讲机信息(&R)"},
    {"mnuLanguageSetup", "&Language Setup", "语言设置(&L)"},
    {"mnuWindowTile", "&Tile", "平铺(&T)"},
    {"mnuWindowArrange", "&Arrange Icons", "排列图标(&A)"},
    {"mnuHelpContents", "&Contents", "目录(&C)"},

    // Main window texts.
    {"Label1", "Omvarde", "Omvarde"},
    {"Toolbar1.tooltip", "Close", "关闭"},
    {"PortCaption", "COM", "通信口"},
    {"FileName", "File Name", "文件名"},
    {"OFF", "OFF", "关"},
    {"ON", "ON", "开"},
    {"CommandClose", "&Close", "关闭(&C)"},
    {"CommandHelp", "&Help", "帮助(&H)"},
    {"ProgramMissing", "The program file does not exist:", "程序文件不存在："},

    // Port dialog.
    {"FrmComSet", "Communication Port", "通信端口"},
    {"FrmComSet.SimulatedRadio", "Simulated radio", "模拟对讲机"},
    {"FrmComSet.DeviceLabel", "Device:", "设备："},

    // Progress window and the port search.
    {"FrmProgress.Read", "Read data from radio", "从对讲机读取数据"},
    {"FrmProgress.Write", "Write data to radio", "向对讲机写入数据"},
    {"FrmProgress.Label1", "Completion percentage:", "完成进度:"},
    {"FrmProgress.Search", "Search for communication setting,please wait for a few minutes...",
     "正在匹配串口配置，可能需要几分钟，请等待。。。"},

    // About boxes: FrmAbout2 always shows the English column, frmAbout the Chinese one.
    {"About.caption", "About Omvarde", "关于 Omvarde"},
    {"About.version", "Version ", "版本 "},
    {"About.description", "Omvarde RADIO PROGRAMMING SOFTWARE", "Omvarde 对讲机编程软件 "},
    {"About.Label1", "FOR Talvern RADIO", "用于 Omvarde 机型"},
    {"About.disclaimer",
     "Use this software only with radios you are licensed to program and operate.",
     "本软件仅可用于您有权编程和使用的对讲机。"},
    {"About.cmdOK", "&OK", "确定(&O)"},
    {"About.cmdSysInfo", "&System Info...", "系统信息(&S)..."},

    // Print list dialog: fixed design texts, shown in Chinese whatever the language.
    {"FrmPrintList", "Print List", "打印列表"},
    {"FrmPrintList.Check1_0", "Channel Information - Group 1", "信道信息-组1"},
    {"FrmPrintList.Check1_1", "Channel Information - Group 2", "信道信息-组2"},
    {"FrmPrintList.Check1_2", "Option Features", "可选功能"},
    {"FrmPrintList.Check1_3", "Local Information", "本机信息"},
    {"FrmPrintList.Check1_4", "Embedded Message", "嵌入信息"},
    {"FrmPrintList.Label1", "Start--End", "开始--终止"},
    {"FrmPrintList.CommandSelAll", "Select All", "选择所有"},
    {"FrmPrintList.CommandClrAll", "Clear All", "清除所有"},
    {"FrmPrintList.CommandSet", "&Setup", "设置(&S)"},
    {"FrmPrintList.Command1", "&OK", "确定(&O)"},
    {"FrmPrintList.Command2", "&Cancel", "取消(&C)"},
};

}  // namespace rq::i18n
