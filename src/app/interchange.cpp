/*
 * Carries out the main window's CSV channel import and export, the comparison with another data
 * file, and the verified-write setting. Import first reads the file and asks how to take it. It
 * then checks the whole file with csv::CheckImport, which builds a plan without touching the
 * document, and may show a review of the rows left out. Only then does it apply the plan as one
 * ChannelStore change, recorded in the window's history, and reopen the channel grid. The two
 * dialog runners are replaceable function objects, so the options and review dialogs can be
 * answered without being shown. Export writes csv::ExportChannels's text, and compare loads the
 * other file into a separate Document and lists the diff lines in a window of their own.
 */
#include "app/interchange.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/undo_commands.h"
#include "codeplug/channels.h"
#include "codeplug/csv.h"
#include "codeplug/datafile.h"
#include "codeplug/diff.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "ui/prompter.h"

namespace rq::app {

namespace {

// Errors listed in one message box; the rest are counted.
constexpr int kShownErrors = 25;

// Looks the caption up in the current interface language on every call, so text follows a language
// switch without anything being cached.
QString caption(MainWindow& w, const char* key) {
    return QString::fromStdString(i18n::Caption(key, w.context().settings.CurrentLanguage));
}

// The caption names the filter and the pattern follows it, giving "<caption> (*.csv)".
QString csvFilter(MainWindow& w) { return caption(w, "Interchange.CsvFilter") + " (*.csv)"; }

// The document's name with another extension, as the dialog's first suggestion.
QString besideDocument(MainWindow& w, const char* extension) {
    // completeBaseName drops only the last suffix: a document "/d/radio.v2.dat" with ".csv" gives
    // "/d" + "/" + "radio.v2" + ".csv", that is "/d/radio.v2.csv".
    const QFileInfo f(QString::fromStdString(w.context().doc.fileName));
    return f.path() + "/" + f.completeBaseName() + extension;
}

}  // namespace

// Callers read the dialog's widgets after this returns, so a replacement can set the check boxes
// and text and then return true as if OK had been pressed.
std::function<bool(QDialog& dialog)> RunImportOptions = [](QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
};

std::function<bool(QDialog& dialog)> RunImportReview = [](QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
};

// Delegates to ImportResult::Summary and converts the result to a QString.
QString ImportSummaryText(const csv::ImportResult& r, i18n::Language language) {
    return QString::fromStdString(r.Summary(language));
}

namespace {

// How to take the file: false when the user cancelled.
bool AskImportOptions(MainWindow& w, csv::ImportOptions& options) {
    // The dialog lives on the stack and owns every widget made below, so the choices must be read
    // into options before this function returns.
    QDialog dialog(&w);
    dialog.setObjectName("FrmImportCsv");
    dialog.setWindowTitle(caption(w, "Interchange.ImportTitle"));
    auto* replace = new QCheckBox(caption(w, "Interchange.ReplaceGroups"), &dialog);
    replace->setObjectName("chkReplaceGroups");
    auto* place = new QCheckBox(caption(w, "Interchange.PlaceFrom"), &dialog);
    place->setObjectName("chkPlaceFrom");
    auto* from = new QLineEdit("A1", &dialog);
    from->setObjectName("txtPlaceFrom");
    // Three characters cover names such as "A1"; the box is sized to five 'M' widths rather than
    // stretching.
    from->setMaxLength(3);
    from->setFixedWidth(from->fontMetrics().horizontalAdvance("MMMMM"));
    // Stays disabled until "Place from" is checked; the toggled handler below enables it.
    from->setEnabled(false);
    // Placing ignores the file's numbers, so there is no group of its own to replace.
    QObject::connect(place, &QCheckBox::toggled, &dialog, [from, replace](bool on) {
        from->setEnabled(on);
        if (on) replace->setChecked(false);
        replace->setEnabled(!on);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(place);
    row->addWidget(from);
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(caption(w, "FrmPrintList.Command1"));
    buttons->button(QDialogButtonBox::Cancel)->setText(caption(w, "FrmPrintList.Command2"));
    // The OK button does not accept a bad start channel: a warning appears, focus returns to the
    // field and the dialog stays open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, &w, place, from] {
        if (place->isChecked() && !csv::ParseChannelName(from->text().toStdString())) {
            ui::inform(&dialog, caption(w, "Interchange.PlaceFromBad"), ui::Icon::Warning);
            from->setFocus();
            return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(replace);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Wide enough for its title (with the program's name the window manager adds).
    dialog.setMinimumWidth(
        dialog.fontMetrics().horizontalAdvance(dialog.windowTitle() + " - RQ-7700 Programmer") * 5 / 4 + 160);
    // A cancel leaves options as the caller passed them.
    if (!RunImportOptions(dialog)) return false;
    options.replaceGroups = replace->isChecked();
    if (place->isChecked()) {
        // The name is parsed again here, and if it fails (possible when a replaced runner accepts
        // a bad name), the import is treated as cancelled.
        options.placeFrom = csv::ParseChannelName(from->text().toStdString());
        if (!options.placeFrom) return false;
    }
    return true;
}

// A list that mixes bands: the rows that will be imported and the rows left out, each
// with its line and reason, before anything changes. True for Import.
bool ReviewPartialImport(MainWindow& w, const csv::ImportResult& r, i18n::Language language) {
    QDialog dialog(&w);
    dialog.setObjectName("FrmImportReview");
    dialog.setWindowTitle(caption(w, "Interchange.ImportTitle"));
    // Fills "%1" in a caption with a count, for the two list headings.
    const auto count = [&w](const char* key, int n) { return caption(w, key).replace("%1", QString::number(n)); };
    auto* fitLabel = new QLabel(count("Interchange.RowsToImport", static_cast<int>(r.fitting.size())), &dialog);
    auto* fit = new QListWidget(&dialog);
    fit->setObjectName("lstRowsToImport");
    for (const csv::RowPreview& row : r.fitting)
        fit->addItem(caption(w, "Interchange.RowToImport")
                         .replace("%1", QString::number(row.line))
                         .replace("%2", QString::fromStdString(row.channel))
                         .replace("%3", QString::fromStdString(row.frequency)));
    auto* outLabel = new QLabel(count("Interchange.RowsLeftOut", r.leftOutRows), &dialog);
    auto* out = new QListWidget(&dialog);
    out->setObjectName("lstRowsLeftOut");
    for (const csv::ImportError& e : r.leftOut) out->addItem(QString::fromStdString(e.Text(language)));
    fitLabel->setBuddy(fit);
    outLabel->setBuddy(out);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* import = buttons->addButton(caption(w, "Interchange.ImportButton"), QDialogButtonBox::AcceptRole);
    import->setObjectName("cmdImport");
    QPushButton* cancel = buttons->addButton(caption(w, "FrmPrintList.Command2"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("cmdCancel");
    import->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(fitLabel);
    // Stretch 1 against 2 below: the left-out list gets twice the spare height of the list of rows
    // to import.
    layout->addWidget(fit, 1);
    layout->addWidget(outLabel);
    layout->addWidget(out, 2);
    layout->addWidget(buttons);
    // Room for a whole reason on one line, within a 1366x768 screen.
    const int wide = dialog.fontMetrics().horizontalAdvance(
        "line 18, column 3 (Frequency): 14.300000 MHz is outside the band 28.000000 - 29.700000 MHz");
    // Width is the sample reason plus 80 pixels, capped at 1200; height is the size hint plus 200,
    // capped at 600.
    dialog.resize(std::min(wide + 80, 1200), std::min(dialog.sizeHint().height() + 200, 600));
    return RunImportReview(dialog);
}

}  // namespace

void ImportChannelsCommand(MainWindow& w) {
    // Stores any cell still being edited, so the grid's pending change is in the document before
    // the file dialog opens.
    w.commitPendingEdits();
    const QString path =
        w.chooseOpenFile(caption(w, "Interchange.ImportTitle"), csvFilter(w), besideDocument(w, ".csv"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty()) return;
    ImportChannelsFile(w, path);
}

void ImportChannelsFile(MainWindow& w, const QString& path) {
    w.commitPendingEdits();
    Document& doc = w.context().doc;
    const i18n::Language language = w.context().settings.CurrentLanguage;
    // An unreadable file is reported with its path before any options are asked.
    const auto bytes = ReadFileBytes(path.toStdString());
    if (!bytes) {
        ui::inform(&w, QString::fromStdString(i18n::Text(i18n::Msg::FileError, language)) + "\n" + path,
                   ui::Icon::Critical);
        return;
    }
    csv::ImportOptions options;
    if (!AskImportOptions(w, options)) return;
    // Rows that cannot be stored are set aside and shown before anything is imported.
    options.skipUnfit = true;
    csv::ImportPlan plan;
    // Only fills plan and the result; doc.working is not changed until ApplyImport runs below.
    csv::ImportResult r =
        csv::CheckImport(std::string(bytes->begin(), bytes->end()), doc.working, doc.band, options, plan);
    if (r.ok && r.suggestPlacement && r.leftOutRows > 0) {
        // Numbered for another radio: placing the rows takes them all, leaving some out does not.
        r.ok = false;
        // The left-out rows become the errors, so the message lists them, and suggestPlacement
        // adds the placement hint.
        r.errors = r.leftOut;
    }
    if (!r.ok) {
        QString text = caption(w, "Interchange.ImportErrors") + "\n";
        // With 40 errors, 25 lines are listed, followed by "... +15".
        const int n = static_cast<int>(r.errors.size());
        for (int i = 0; i < n && i < kShownErrors; ++i)
            text += "\n" + QString::fromStdString(r.errors[static_cast<std::size_t>(i)].Text(language));
        if (n > kShownErrors) text += "\n... +" + QString::number(n - kShownErrors);
        if (r.suggestPlacement) text += "\n\n" + caption(w, "Interchange.PlacementHint");
        ui::inform(&w, text, ui::Icon::Critical);
        return;
    }
    // The review is shown only when rows were set aside; Cancel there leaves the document
    // unchanged.
    if (r.leftOutRows > 0 && !ReviewPartialImport(w, r, language)) return;
    // One step: the document goes from its old lists to the new ones at once, and differs
    // from the saved file from then on, so closing asks about it like any other edit.
    const auto change = ChannelStore(doc.working, doc.band).Apply([&](CodeplugRecord& rec) {
        // ApplyImport carries out the checked plan on the record; if Apply yields no change, the
        // error message below is shown and nothing is recorded.
        return csv::ApplyImport(plan, rec, doc.band);
    });
    if (!change) {
        ui::inform(&w, caption(w, "Interchange.ImportErrors"), ui::Icon::Critical);
        return;
    }
    // The file name is captured now, and the undo label is built in whichever language is asked
    // for later.
    w.history().record(*change, [name = QFileInfo(path).fileName()](i18n::Language lang) {
        return QString::fromStdString(i18n::Caption("Undo.Import", lang)).replace("%1", name);
    });
    // The editors show the old lists: open the grid again on the new ones.
    w.closeAllChildren();
    w.openOrFocus(editors::Editor::Channels);
    // The summary comes after the grid has reopened on the new lists.
    ui::inform(&w, ImportSummaryText(r, language));
}

void ExportChannelsCommand(MainWindow& w) {
    w.commitPendingEdits();
    const QString chosen =
        w.chooseSaveFile(caption(w, "Interchange.ExportTitle"), csvFilter(w), besideDocument(w, ".csv"));
    if (chosen.isEmpty()) return;
    const i18n::Language language = w.context().settings.CurrentLanguage;
    // Appends "csv" only when the chosen name has no suffix: "list" and "list." both become
    // "list.csv", while "list.txt" is kept.
    const QString path = WithSuffix(chosen, "csv");
    // A dialog that did not add the extension itself has not asked about that file.
    if (path != chosen && QFileInfo::exists(path) &&
        ui::ask(&w,
                "\"" + QFileInfo(path).fileName() + "\"" +
                    QString::fromStdString(i18n::Text(i18n::Msg::OverwriteQuestion, language)),
                ui::Ok | ui::Cancel, ui::Icon::Question) != ui::Ok)
        return;
    const Document& doc = w.context().doc;
    const std::string text = csv::ExportChannels(doc.working, doc.band);
    // Views the string's bytes as unsigned bytes for the span, without copying them.
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    // On failure the path is reported and no status message is shown.
    if (!WriteFileAtomically(path.toStdString(), std::span<const std::uint8_t>(p, text.size()))) {
        ui::inform(&w, QString::fromStdString(i18n::Text(i18n::Msg::FileError, language)) + "\n" + path,
                   ui::Icon::Critical);
        return;
    }
    // The path is shown with the platform's separators in the first panel, which clears it after
    // ten seconds.
    w.showStatus(caption(w, "Interchange.Exported").arg(QDir::toNativeSeparators(path)));
}

void CompareCommand(MainWindow& w) {
    w.commitPendingEdits();
    AppContext& ctx = w.context();
    const i18n::Language language = ctx.settings.CurrentLanguage;
    const QString path =
        w.chooseOpenFile(caption(w, "Interchange.CompareChoose"),
                         QString::fromStdString(i18n::Text(i18n::Msg::DataFileLabel, language)) + " (*.dat)",
                         QString::fromStdString(ctx.doc.fileName));
    if (path.isEmpty()) return;
    Document other;
    // Loads into a Document of its own; the open document and its settings are not touched.
    const LoadResult loaded = LoadDataFile(other, path.toStdString(), ctx.versions);
    if (!loaded.ok()) {
        // Starting another release is not offered here: the file is only looked at.
        ui::inform(&w, QString::fromStdString(loaded.MessageText(language)), ui::Icon::Warning);
        return;
    }
    // The chosen file is passed as the old side and the open document as the new one.
    const auto diffs = diff::Compare(other.working, other.band, ctx.doc.working, ctx.doc.band, language);

    // Heap-allocated and deleted on close, because open() returns at once and the window outlives
    // this function.
    auto* dlg = new QDialog(&w);
    dlg->setObjectName("FrmCompare");
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(caption(w, "Interchange.CompareTitle") + " - " + QFileInfo(path).fileName() + " / " +
                        QFileInfo(QString::fromStdString(ctx.doc.fileName)).fileName());
    auto* text = new QPlainTextEdit(dlg);
    text->setObjectName("Text1");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    // An empty comparison still shows a line, so the window is never blank.
    if (diffs.empty()) lines << caption(w, "Interchange.NoDifferences");
    for (const auto& d : diffs) lines << QString::fromStdString(d.Text());
    text->setPlainText(lines.join("\n"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dlg);
    buttons->button(QDialogButtonBox::Close)->setText(caption(w, "CommandClose"));
    // Close carries the reject role, so rejected is the signal that closes the window.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::close);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dlg->resize(640, 420);
    dlg->open();
}

// The value is stored as the string "1" or "0"; a missing key reads as "0" and any value other
// than "1" counts as off.
bool VerifyWrites(const QString& store) {
    QSettings s(store, QSettings::IniFormat);
    return s.value("Settings/VerifyWrites", "0").toString() == "1";
}

void SetVerifyWrites(const QString& store, bool on) {
    QSettings s(store, QSettings::IniFormat);
    s.setValue("Settings/VerifyWrites", on ? "1" : "0");
    // Writes the file at once rather than when the QSettings object is destroyed.
    s.sync();
}

}  // namespace rq::app
