// The main window's commands for working with other files and tools: channel lists as
// CSV, comparing the document with another data file, and the verified-write setting.
// They use only the main window's public operations, so they stay out of its own file.
#pragma once

#include <QString>
#include <functional>

#include "i18n/language.h"

class QDialog;

namespace rq::csv {
struct ImportResult;
}
class QWidget;

namespace rq::app {

class MainWindow;

// File > Import Channels...: a CSV channel list into the document's channel lists. After
// the file, a small dialog asks how: "Replace whole groups" (else only the channels the
// file names are written) and "Place from channel..." (rows in file order from a chosen
// channel, Location ignored). The whole file is checked first; any error is shown with
// its line and column and nothing changes. A good file is taken in one step, and the
// summary says what changed.
void ImportChannelsCommand(MainWindow& w);
// The same for a file already chosen (dropped on the window).
void ImportChannelsFile(MainWindow& w, const QString& path);

// Runs the import's options dialog (objects "FrmImportCsv", "chkReplaceGroups",
// "chkPlaceFrom", "txtPlaceFrom"); true on OK. Tests replace it to answer it.
extern std::function<bool(QDialog& dialog)> RunImportOptions;
// Shows the import review (the rows to import and the rows left out, Import and Cancel);
// true for Import. Tests replace it to answer without showing the dialog.
extern std::function<bool(QDialog& dialog)> RunImportReview;
// What the import did, in the interface language.
QString ImportSummaryText(const csv::ImportResult& r, i18n::Language language);
// File > Export Channels...: the document's channels as a CSV channel list.
void ExportChannelsCommand(MainWindow& w);
// File > Compare With...: every difference between another data file (old) and the
// document (new), in a window of its own.
void CompareCommand(MainWindow& w);

// Setup > Verify Writes: kept in the per-user store beside the window position.
bool VerifyWrites(const QString& store);
void SetVerifyWrites(const QString& store, bool on);

}  // namespace rq::app
