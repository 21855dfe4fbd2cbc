// The main window's menus, menu items and navigation-tree entries, named so that the
// compiler checks every use. Each one's object name is also its caption key.
#pragma once

namespace rq::app {

enum class Menu { File, Recent, Edit, Model, Program, Setup, Language, Tools, View, Window, Help };

enum class MenuItem {
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    ImportChannels,
    ExportChannels,
    Compare,
    Print,
    Exit,
    ChannelInformation,
    OptionFeatures,
    KeyAssignment,
    ScanInformation,
    Dtmf,
    FleetSync,
    TestFrequency,
    EmbeddedMessage,
    ReadIdentity,
    ReadFromRadio,
    WriteToRadio,
    TestMode,
    BatchWrite,
    PortSettings,
    InitialSetting,
    VerifyWrite,
    BackupBeforeWrite,
    LanguageEnglish,
    LanguageChinese,
    RadioInformation,
    LanguageSetup,
    TreeView,
    ViewToolbar,
    ViewStatusBar,
    WindowCascade,
    WindowTile,
    WindowArrange,
    CloseAll,
    HelpContents,
    HelpAbout,
};

// The entries under the navigation tree's root, in the order shown.
enum class TreeEntry { Channels, Options, Messages, Identity };
inline constexpr TreeEntry kTreeEntries[] = {TreeEntry::Channels, TreeEntry::Options, TreeEntry::Messages,
                                             TreeEntry::Identity};

const char* ObjectName(Menu menu);
const char* ObjectName(MenuItem item);
// The key an entry carries in the tree (the root's is kTreeRootKey).
const char* TreeKey(TreeEntry entry);
inline constexpr const char* kTreeRootKey = "N0";
// The menu item whose caption an entry shows and whose command it runs.
MenuItem ItemOf(TreeEntry entry);

}  // namespace rq::app
