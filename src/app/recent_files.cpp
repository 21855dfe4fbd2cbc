/*
 * Stores recent files as one string-list key in an INI store; adding moves the absolute path
 * first, drops its older copy and keeps kRecentFiles.
 */
#include "app/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace rq::app {

namespace {
constexpr const char* kKey = "Settings/RecentFiles";
}

QStringList RecentFiles(const QString& store) {
    QSettings s(store, QSettings::IniFormat);
    QStringList files = s.value(kKey).toStringList();
    files.removeAll(QString());
    return files.mid(0, kRecentFiles);
}

void AddRecentFile(const QString& store, const QString& path) {
    // Made absolute so relative spellings of one file match.
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles(store);
    files.removeAll(full);
    files.prepend(full);
    QSettings s(store, QSettings::IniFormat);
    s.setValue(kKey, files.mid(0, kRecentFiles));
    s.sync();
}

}  // namespace rq::app
