// Where the program keeps its files, and the small settings file "language/mysetup.ini".
#pragma once

#include <QString>

#include "i18n/language.h"

class QLocale;

namespace rq::app {

// Folders the program works with. The program folder holds the executable, its pictures
// and the Init templates; the settings root holds "Version.ini" and "language/".
struct AppPaths {
    QString programDir;
    QString settingsRoot;
    // The shipped files (pictures, Init templates, a default "Version.ini") of an installed
    // program: <prefix>/share/rq7700. Empty in a portable layout, where they sit in the
    // program folder.
    QString dataDir;

    QString settingsFile() const;  // settingsRoot + "/language/mysetup.ini"
    QString versionFile() const;   // settingsRoot + "/Version.ini"
    QString dataFolder() const { return dataDir.isEmpty() ? programDir : dataDir; }
    QString pictureFile(const QString& name) const;  // dataFolder() + "/" + name
};

// <prefix>/share/rq7700 when the program folder is the bin folder of an installed prefix
// that has it; otherwise empty.
QString InstalledDataFolder(const QString& programDir);

// The parent of the program folder when it is a portable layout (it holds "Version.ini"
// or "language/"); the per-user configuration folder (e.g. ~/.config/rq7700, shared with
// rq7700-cli) for an installed program; else the parent when it is writable, the per-user
// folder when not. A non-empty `rootOverride` (the --root option) wins over all.
QString ResolveSettingsRoot(const QString& programDir, const QString& rootOverride);

// The parent of a folder: the text before its last separator; a path whose only separator
// is its first character, or that has none, stays as it is.
QString ParentFolder(const QString& dir);

// 2 (Simplified Chinese) for a zh_CN locale, otherwise 1.
i18n::Language SystemLanguageOf(const QLocale& locale);

struct AppSettings {
    i18n::Language CurrentLanguage = i18n::English;
    i18n::Language lastAppliedLanguage = i18n::English;
    bool IsFirstRun = true;
    // The port: "COM" + number (kept as the number in "comPort"), a system port name such
    // as ttyUSB0, a device path, "sim" for the built-in simulated radio, or empty when
    // none is chosen.
    QString comPort = "COM1";
    int Handshaking = 0;
    int StopBit = 1;
};

// "comPort" holds the number of a COMn port and the name or path of any other port.
QString PortFromSetting(const QString& value);
QString SettingFromPort(const QString& port);

// The start-up settings step: language from the system, the file's values on top, then
// "IsFirstRun", "comPort" and "CurrentLanguage" written back. A missing or unreadable file
// or key keeps the system values and counts as a first run; a language other than 1 or 2
// falls back to the system language.
AppSettings LoadStartupSettings(const QString& iniPath, i18n::Language systemLanguage);

// Writes "comPort", "Handshaking" and "StopBit".
void SaveLinkSettings(const QString& iniPath, const AppSettings& s);
// Writes "CurrentLanguage" only (Setup > Language).
void SaveLanguage(const QString& iniPath, const AppSettings& s);
// Writes "comPort" only; the port dialog changes nothing else.
void SavePort(const QString& iniPath, const AppSettings& s);

// Setup > Back Up Radio Before Writing: on unless turned off; kept in the per-user store
// beside Verify Writes.
bool BackupBeforeWriting(const QString& store);
void SetBackupBeforeWriting(const QString& store, bool on);

}  // namespace rq::app
