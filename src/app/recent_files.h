// File > Recent Files: the data files last opened or saved, newest first, kept in the
// per-user store beside the window position.
#pragma once

#include <QString>
#include <QStringList>

namespace rq::app {

inline constexpr int kRecentFiles = 8;

QStringList RecentFiles(const QString& store);
// Puts `path` first; an older entry of the same file goes, and the list keeps eight.
void AddRecentFile(const QString& store, const QString& path);

}  // namespace rq::app
