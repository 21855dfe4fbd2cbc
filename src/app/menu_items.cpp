/*
 * Turns the enums for menus, menu items and tree entries into the fixed strings the window's
 * widgets carry, and links each tree entry to a menu item. Each function is a plain switch over
 * its enum, with a fallback after the switch for a value no case covers. The strings are not built
 * from the enum names, so renaming one side leaves the other unchanged. When a tree entry is
 * added, TreeKey and ItemOf must each gain a case for it.
 */
#include "app/menu_items.h"

namespace rq::app {

// Every Menu enumerator has a case here, so the empty string after the switch is reached only for
// a value cast from an integer outside the enum.
const char* ObjectName(Menu menu) {
    switch (menu) {
    case Menu::File: return "mnuFile";
    case Menu::Recent: return "mnuFileRecent";
    case Menu::Edit: return "mnuEdit";
    case Menu::Model: return "mnuModel";
    case Menu::Program: return "mnuProgram";
    case Menu::Setup: return "mnuSet";
    case Menu::Language: return "mnuLanguage";
    case Menu::Tools: return "mnuTools";
    case Menu::View: return "mnuView";
    case Menu::Window: return "mnuWindow";
    case Menu::Help: return "mnuHelp";
    }
    return "";
}

// Most item names begin with their menu's name, as mnuFileNew under mnuFile, but several do not,
// such as PortSettings giving mnuComm; look a name up here rather than building it from the enum
// name.
const char* ObjectName(MenuItem item) {
    switch (item) {
    case MenuItem::FileNew: return "mnuFileNew";
    case MenuItem::FileOpen: return "mnuFileOpen";
    case MenuItem::FileSave: return "mnuFileSave";
    case MenuItem::FileSaveAs: return "mnuFileSaveAs";
    case MenuItem::ImportChannels: return "mnuFileImportCsv";
    case MenuItem::ExportChannels: return "mnuFileExportCsv";
    case MenuItem::Compare: return "mnuFileCompare";
    case MenuItem::Print: return "mnuFilePrint";
    case MenuItem::Exit: return "mnuFileExit";
    case MenuItem::ChannelInformation: return "mnuChannelInfo";
    case MenuItem::OptionFeatures: return "mnuOptFeature";
    case MenuItem::KeyAssignment: return "mnuKeyAssign";
    case MenuItem::ScanInformation: return "mnuScanInfo";
    case MenuItem::Dtmf: return "mnuDTMF";
    case MenuItem::FleetSync: return "mnuFleetSync";
    case MenuItem::TestFrequency: return "mnuTestFreq";
    case MenuItem::EmbeddedMessage: return "mnuEmbeddedMsg";
    case MenuItem::ReadIdentity: return "mnuEMG";
    case MenuItem::ReadFromRadio: return "mnuReadFromRadio";
    case MenuItem::WriteToRadio: return "mnuWriteToRadio";
    case MenuItem::TestMode: return "mnuTestMode";
    case MenuItem::BatchWrite: return "mnuBatchWrite";
    case MenuItem::PortSettings: return "mnuComm";
    case MenuItem::InitialSetting: return "MnuInitial";
    case MenuItem::VerifyWrite: return "mnuVerifyWrite";
    case MenuItem::BackupBeforeWrite: return "mnuBackupBeforeWrite";
    case MenuItem::LanguageEnglish: return "mnuLanguageEnglish";
    case MenuItem::LanguageChinese: return "mnuLanguageChinese";
    case MenuItem::RadioInformation: return "mnuRadioInfo";
    case MenuItem::LanguageSetup: return "mnuLanguageSetup";
    case MenuItem::TreeView: return "mnuTreeView";
    case MenuItem::ViewToolbar: return "mnuViewToolbar";
    case MenuItem::ViewStatusBar: return "mnuViewStatusBar";
    case MenuItem::WindowCascade: return "mnuWindowCascade";
    case MenuItem::WindowTile: return "mnuWindowTile";
    case MenuItem::WindowArrange: return "mnuWindowArrange";
    case MenuItem::CloseAll: return "mnuCloseAll";
    case MenuItem::HelpContents: return "mnuHelpContents";
    case MenuItem::HelpAbout: return "mnuHelpAbout";
    }
    return "";
}

// The keys are not consecutive: Messages and Identity take N8 and N9, so a new entry's key cannot
// be worked out from its place in kTreeEntries.
const char* TreeKey(TreeEntry entry) {
    switch (entry) {
    case TreeEntry::Channels: return "N1";
    case TreeEntry::Options: return "N2";
    case TreeEntry::Messages: return "N8";
    case TreeEntry::Identity: return "N9";
    }
    return "";
}

MenuItem ItemOf(TreeEntry entry) {
    switch (entry) {
    case TreeEntry::Channels: return MenuItem::ChannelInformation;
    case TreeEntry::Options: return MenuItem::OptionFeatures;
    case TreeEntry::Messages: return MenuItem::EmbeddedMessage;
    case TreeEntry::Identity: return MenuItem::ReadIdentity;
    }
    // An out-of-range entry falls back to the first entry's item instead of an empty result, so
    // callers always get a real MenuItem to run.
    return MenuItem::ChannelInformation;
}

}  // namespace rq::app
