#include <QDir>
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
    BuildDefaultCodeplug(ctx.doc, ctx.paths.dataFolder().toStdString(), Today);

    if (!options.rootOverride.isEmpty()) {
        // A settings root given on the command line keeps everything, the window
        // position included, under that root.
        ctx.positionStore = ctx.paths.settingsRoot + "/language/" + kApplicationTitle + ".ini";
    } else {
        ctx.positionStore =
            QSettings(QSettings::IniFormat, QSettings::UserScope, "Omvarde", kApplicationTitle).fileName();
    }
}

}  // namespace rq::app
