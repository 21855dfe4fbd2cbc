#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/app_context.h"
#include "codeplug/datafile.h"
#include "codeplug/defaults.h"

namespace rq::app {

void Startup(AppContext& ctx, const StartupOptions& options) {
    ctx.paths.programDir = QDir(options.programDir).absolutePath();
    ctx.paths.settingsRoot = ResolveSettingsRoot(ctx.paths.programDir, options.rootOverride);
    ctx.paths.dataDir = InstalledDataFolder(ctx.paths.programDir);
    QDir(ctx.paths.settingsRoot).mkpath("language");

    // A "Version.ini" of the user's own wins over the one an installed program ships.
    const bool ownVersionFile = QFileInfo::exists(ctx.paths.versionFile()) || ctx.paths.dataDir.isEmpty();
    ctx.versions = LoadVersionTable((ownVersionFile ? ctx.paths.settingsRoot : ctx.paths.dataDir).toStdString());
    ctx.doc.working.Version.assign(kDataVersion);

    // Frequencies are parsed and formatted with "." whatever the user's locale, so the
    // system's decimal separator is left alone.
    ctx.settings = LoadStartupSettings(ctx.paths.settingsFile(), options.systemLanguage);

    ctx.doc.CurrentModel = "RQ-7700";
    ctx.doc.CurrentModelType = "KM41";
    SetCurrentBand(ctx.doc, kBand28);
    ctx.doc.versionTag = "Z700";
    BuildDefaultCodeplug(ctx.doc, ctx.paths.dataFolder().toStdString());

    // Everything the program keeps for the user lives in the one settings folder, one
    // file per purpose: language/mysetup.ini for the port and the language (the form the
    // radio's own software reads), desktop.ini for the window's place, the recent files
    // and the write options.
    ctx.positionStore = ctx.paths.settingsRoot + "/desktop.ini";
    if (options.rootOverride.isEmpty() && !QFileInfo::exists(ctx.positionStore)) {
        // Earlier releases kept that file in a folder of their own; it is taken over once.
        const QString old =
            QSettings(QSettings::IniFormat, QSettings::UserScope, "Omvarde", kApplicationTitle).fileName();
        if (QFileInfo::exists(old) && QDir().mkpath(ctx.paths.settingsRoot)) QFile::copy(old, ctx.positionStore);
    }
}

}  // namespace rq::app
