// What the running program holds: its folders, its settings, the open document and the
// table of compatible versions. One per run, owned by main() (or by a test).
#pragma once

#include <QDate>
#include <QString>

#include "app/settings.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "codeplug/versions.h"

namespace rq::app {

// Today in local time: the date a new document's serial number and manufacturing record
// carry. The core reads no clock; it is handed this one.
inline CivilDate Today() {
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

struct AppContext {
    AppPaths paths;
    AppSettings settings;
    Document doc;
    VersionTable versions = VersionTable::Fallback();
    // The per-user store of the main window's position (an INI file).
    QString positionStore;
    // Memory file of the built-in simulated radio; empty for the link's own default.
    QString simMemoryPath;
};

// The application's title: message boxes, the about boxes and the position store use it.
inline constexpr const char* kApplicationTitle = "RQ-7700 Programmer";

struct StartupOptions {
    QString programDir;    // the folder of the executable
    QString rootOverride;  // --root DIR
    i18n::Language systemLanguage = i18n::English;
};

// The start-up steps before any window: the version table, the settings file with its
// language, the start-up model and band, and the default codeplug with its template.
void Startup(AppContext& ctx, const StartupOptions& options);

}  // namespace rq::app
