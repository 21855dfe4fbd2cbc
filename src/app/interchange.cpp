#include "app/interchange.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "app/frm_main.h"
#include "codeplug/csv.h"
#include "codeplug/datafile.h"
#include "codeplug/diff.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "i18n/ui/prompter.h"
#include "print/report.h"

namespace rq::app {

namespace {

// Errors listed in one message box; the rest are counted.
constexpr int kShownErrors = 25;

QString caption(frmMain& w, const char* key) {
    return QString::fromStdString(i18n::Caption(key, w.context().settings.CurrentLanguage));
}

QString csvFilter(frmMain& w) { return caption(w, "Interchange.CsvFilter") + " (*.csv)"; }

// The document's name with another extension, as the dialog's first suggestion.
QString besideDocument(frmMain& w, const char* extension) {
    const QFileInfo f(QString::fromStdString(w.context().doc.fileName));
    return f.path() + "/" + f.completeBaseName() + extension;
}

// One printer for the run, so that the setup chosen is the one printed with.
QPrinter& printer() {
    static QPrinter p(QPrinter::HighResolution);
    return p;
}

}  // namespace

std::function<void(const QString& html, QWidget* parent)> ShowPrintPreview = [](const QString& html, QWidget* parent) {
    QPrintPreviewDialog preview(&printer(), parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&html](QPrinter* p) { print::Render(html, *p); });
    preview.exec();
};

void ImportChannelsCommand(frmMain& w) {
    w.commitPendingEdits();
    const QString path = w.chooseOpenFile(csvFilter(w), besideDocument(w, ".csv"));
    if (path.isEmpty()) return;
    Document& doc = w.context().doc;
    const auto bytes = ReadFileBytes(path.toStdString());
    if (!bytes) {
        ui::inform(&w, QString::fromStdString(i18n::Text(i18n::Msg::FileError, w.context().settings.CurrentLanguage)),
                   ui::Icon::Critical);
        return;
    }
    const csv::ImportResult r = csv::ImportChannels(std::string(bytes->begin(), bytes->end()), doc.working, doc.band);
    if (!r.ok) {
        QString text = caption(w, "Interchange.ImportErrors") + "\n";
        const int n = static_cast<int>(r.errors.size());
        for (int i = 0; i < n && i < kShownErrors; ++i)
            text += "\n" + QString::fromStdString(r.errors[static_cast<std::size_t>(i)].Text());
        if (n > kShownErrors) text += "\n... +" + QString::number(n - kShownErrors);
        ui::inform(&w, text, ui::Icon::Critical);
        return;
    }
    // The editors show the old lists: open the grid again on the new ones.
    w.closeAllChildren();
    w.openOrFocus("frmCommChInfo");
    ui::inform(&w, caption(w, "Interchange.Imported") + QString::number(r.channels));
}

void ExportChannelsCommand(frmMain& w) {
    w.commitPendingEdits();
    const QString path = w.chooseSaveFile(csvFilter(w), besideDocument(w, ".csv"));
    if (path.isEmpty()) return;
    const Document& doc = w.context().doc;
    const std::string text = csv::ExportChannels(doc.working, doc.band);
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!WriteFileAtomically(path.toStdString(), std::span<const std::uint8_t>(p, text.size())))
        ui::inform(&w, QString::fromStdString(i18n::Text(i18n::Msg::FileError, w.context().settings.CurrentLanguage)),
                   ui::Icon::Critical);
}

void CompareCommand(frmMain& w) {
    w.commitPendingEdits();
    AppContext& ctx = w.context();
    const int language = ctx.settings.CurrentLanguage;
    const QString path = w.chooseOpenFile(
        QString::fromStdString(i18n::Text(i18n::Msg::DataFileLabel, language)) + " (*.dat)",
        QString::fromStdString(ctx.doc.fileName));
    if (path.isEmpty()) return;
    Document other;
    const LoadResult loaded = LoadDataFile(other, path.toStdString(), ctx.versions);
    if (!loaded.ok()) {
        // Starting another release is not offered here: the file is only looked at.
        ui::inform(&w, QString::fromStdString(loaded.MessageText(language)), ui::Icon::Warning);
        return;
    }
    const auto diffs = diff::Compare(other.working, other.band, ctx.doc.working, ctx.doc.band);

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
    if (diffs.empty()) lines << caption(w, "Interchange.NoDifferences");
    for (const auto& d : diffs) lines << QString::fromLatin1(d.Text().c_str());
    text->setPlainText(lines.join("\n"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dlg);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::close);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dlg->resize(640, 420);
    dlg->open();
}

void ConnectPrintList(QDialog& dialog, frmMain& w, bool identityRead) {
    const auto check = [&dialog](int i) { return dialog.findChild<QCheckBox*>(QString("Check1_%1").arg(i)); };
    const auto box = [&dialog](int i) { return dialog.findChild<QLineEdit*>(QString("Text1_%1").arg(i)); };
    const auto button = [&dialog](const char* name) { return dialog.findChild<QPushButton*>(name); };
    // The manufacturing record can only be printed once one was read from a radio.
    if (QCheckBox* c = check(4)) c->setEnabled(identityRead);

    if (QPushButton* b = button("CommandSelAll"))
        QObject::connect(b, &QPushButton::clicked, &dialog, [check] {
            for (int i = 0; i < 5; ++i)
                if (QCheckBox* c = check(i); c && c->isEnabled()) c->setChecked(true);
        });
    if (QPushButton* b = button("CommandClrAll"))
        QObject::connect(b, &QPushButton::clicked, &dialog, [check] {
            for (int i = 0; i < 5; ++i)
                if (QCheckBox* c = check(i)) c->setChecked(false);
        });
    if (QPushButton* b = button("CommandSet"))
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog] {
            QPageSetupDialog setup(&printer(), &dialog);
            setup.exec();
        });
    if (QPushButton* b = button("Command2")) QObject::connect(b, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (QPushButton* b = button("Command1"))
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, &w, check, box, identityRead] {
            print::Selection sel;
            for (int g = 0; g < 2; ++g) {
                QCheckBox* c = check(g);
                if (!c || !c->isChecked()) continue;
                const QString from = box(2 * g) ? box(2 * g)->text() : QString();
                const QString to = box(2 * g + 1) ? box(2 * g + 1)->text() : QString();
                const auto range = print::ParseChannelRange(from.toStdString(), to.toStdString());
                if (!range) {
                    // The boxes take A1, 12 or nothing; say which pair is wrong.
                    ui::inform(&dialog, c->text() + "\n" + from + " -- " + to, ui::Icon::Warning);
                    if (box(2 * g)) box(2 * g)->setFocus();
                    return;
                }
                sel.channels.push_back(*range);
            }
            sel.options = check(2) && check(2)->isChecked();
            sel.messages = check(3) && check(3)->isChecked();
            sel.identity = identityRead && check(4) && check(4)->isChecked();
            if (sel.channels.empty() && !sel.options && !sel.messages && !sel.identity) return;
            w.commitPendingEdits();
            const AppContext& ctx = w.context();
            const QString html = print::ReportHtml(ctx.doc, sel, identityRead ? &ctx.doc.identity : nullptr,
                                                   ctx.settings.CurrentLanguage);
            ShowPrintPreview(html, &dialog);
            dialog.accept();
        });
}

bool VerifyWrites(const QString& store) {
    QSettings s(store, QSettings::IniFormat);
    return s.value("Settings/VerifyWrites", "0").toString() == "1";
}

void SetVerifyWrites(const QString& store, bool on) {
    QSettings s(store, QSettings::IniFormat);
    s.setValue("Settings/VerifyWrites", on ? "1" : "0");
    s.sync();
}

}  // namespace rq::app
