/*
 * Resolves where the program's files live, and reads and writes the small INI settings file.
 * ResolveSettingsRoot and InstalledDataFolder both rely on ParentFolder, which cuts at the last
 * forward slash once separators are normalised. LoadStartupSettings reads the language group,
 * keeps only values in range and writes the port and language back, so the file holds them
 * afterwards. A COMn port is stored as its bare number and any other port as text; PortFromSetting
 * and SettingFromPort convert between the two. The backup switch lives in a separate store, under
 * the Settings group.
 */
#include "app/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace rq::app {

QString AppPaths::settingsFile() const { return settingsRoot + "/language/mysetup.ini"; }
QString AppPaths::versionFile() const { return settingsRoot + "/Version.ini"; }
QString AppPaths::pictureFile(const QString& name) const { return dataFolder() + "/" + name; }

QString InstalledDataFolder(const QString& programDir) {
    const QString dir = QDir::fromNativeSeparators(programDir);
    // Only a folder named bin counts: /usr/bin gives /usr/share/rq7700 when that folder exists,
    // and an empty string otherwise.
    if (QFileInfo(dir).fileName() != QLatin1String("bin")) return {};
    const QString data = ParentFolder(dir) + "/share/rq7700";
    return QFileInfo(data).isDir() ? data : QString();
}

QString ParentFolder(const QString& dir) {
    QString d = QDir::fromNativeSeparators(dir);
    const int cut = d.lastIndexOf('/');
    // A cut of 0 means the only slash is the first character, as in "/bin", and -1 means there is
    // none; either way the path comes back unchanged.
    if (cut <= 0) return d;
    return d.left(cut);
}

QString ResolveSettingsRoot(const QString& programDir, const QString& rootOverride) {
    if (!rootOverride.isEmpty()) return QDir(rootOverride).absolutePath();
    const QString parent = ParentFolder(programDir);
    const QDir root(parent);
    // A Version.ini or a language folder beside the program marks a portable layout, whose
    // settings stay there.
    if (root.exists("Version.ini") || root.exists("language")) return parent;
    // An installed program never writes into its prefix, even when it may (root, or a
    // prefix in the user's home): its settings live with the user, where rq7700-cli
    // finds them too.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString user = config.isEmpty() ? QString() : config + "/rq7700";
    if (!InstalledDataFolder(programDir).isEmpty() && !user.isEmpty()) return user;
    if (QFileInfo(parent).isWritable()) return parent;
    // Neither installed nor writable: the per-user folder, or the parent when the system gives no
    // config location.
    return user.isEmpty() ? parent : user;
}

i18n::Language SystemLanguageOf(const QLocale& locale) {
    // A locale that names no script counts as simplified.
    const bool simplified =
        locale.script() == QLocale::SimplifiedHanScript || locale.script() == QLocale::AnyScript;
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China && simplified
               ? i18n::Chinese
               : i18n::English;
}

namespace {

// A setting as a 16-bit number; nothing when the key is absent or not a number.
std::optional<int> readInt(QSettings& ini, const char* key) {
    const QVariant v = ini.value(key);
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    // Values outside the 16-bit range count as absent, the same as text that is not a number.
    if (!ok || n < -32768 || n > 32767) return std::nullopt;
    return n;
}

}  // namespace

AppSettings LoadStartupSettings(const QString& iniPath, i18n::Language systemLanguage) {
    AppSettings s;
    s.CurrentLanguage = s.lastAppliedLanguage = systemLanguage;

    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup("language");
    const QVariant first = ini.value("IsFirstRun");
    if (first.isValid()) {
        const QString t = first.toString().trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        // A number means true when nonzero; otherwise only the word True, in any case, is true.
        s.IsFirstRun = ok ? n != 0 : t.compare("True", Qt::CaseInsensitive) == 0;
    }
    if (const QVariant port = ini.value("comPort"); port.isValid()) s.comPort = PortFromSetting(port.toString());
    // Handshaking outside 0 to 3, or stop bits other than 1 or 2, leave the defaults 0 and 1.
    if (auto v = readInt(ini, "Handshaking"); v && *v >= 0 && *v <= 3) s.Handshaking = *v;
    if (auto v = readInt(ini, "StopBit"); v && (*v == 1 || *v == 2)) s.StopBit = *v;

    if (s.IsFirstRun) {
        // A first run is marked as done and keeps the system language; the stored language is read
        // only on later runs.
        ini.setValue("IsFirstRun", "0");
    } else {
        const auto lang = readInt(ini, "CurrentLanguage");
        s.CurrentLanguage = lang ? i18n::LanguageOf(*lang, systemLanguage) : systemLanguage;
    }
    // Written back even when unchanged, so a missing file or key is created with the values in
    // use.
    ini.setValue("comPort", SettingFromPort(s.comPort));
    ini.setValue("CurrentLanguage", QString::number(s.CurrentLanguage));
    ini.endGroup();
    ini.sync();
    return s;
}

void SavePort(const QString& iniPath, const AppSettings& s) {
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup("language");
    ini.setValue("comPort", SettingFromPort(s.comPort));
    ini.endGroup();
    ini.sync();
}

void SaveLanguage(const QString& iniPath, const AppSettings& s) {
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup("language");
    ini.setValue("CurrentLanguage", QString::number(s.CurrentLanguage));
    ini.endGroup();
    ini.sync();
}

void SaveLinkSettings(const QString& iniPath, const AppSettings& s) {
    // SavePort writes and syncs comPort through its own QSettings before this one opens the file
    // again.
    SavePort(iniPath, s);
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup("language");
    ini.setValue("Handshaking", QString::number(s.Handshaking));
    ini.setValue("StopBit", QString::number(s.StopBit));
    ini.endGroup();
    ini.sync();
}

QString PortFromSetting(const QString& value) {
    const QString v = value.trimmed();
    bool numeric = false;
    const int n = v.toInt(&numeric);
    // "3" gives COM3; 0 or a negative number means no port and gives an empty string.
    if (numeric) return n > 0 ? QString("COM%1").arg(n) : QString();
    return v;
}

QString SettingFromPort(const QString& port) {
    if (port.startsWith("COM")) {
        bool numeric = false;
        const int n = port.mid(3).toInt(&numeric);
        // COM7 is stored as 7; a name beginning with COM whose rest is not a number is stored as
        // it stands.
        if (numeric) return QString::number(n);
    }
    // An empty port is stored as 0, which PortFromSetting turns back into an empty string.
    return port.isEmpty() ? QString("0") : port;
}

bool BackupBeforeWriting(const QString& store) {
    QSettings s(store, QSettings::IniFormat);
    // A missing key reads as 1, so backups stay on until the value is set to 0.
    return s.value("Settings/BackupBeforeWriting", "1").toString() != "0";
}

void SetBackupBeforeWriting(const QString& store, bool on) {
    QSettings s(store, QSettings::IniFormat);
    s.setValue("Settings/BackupBeforeWriting", on ? "1" : "0");
    s.sync();
}

}  // namespace rq::app
