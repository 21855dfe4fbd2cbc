// The channel grid's whole-row commands: choosing rows, the clipboard, deleting and
// inserting channels. Each change goes through the channel store and is one undo step.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/csv.h"
#include "codeplug/document.h"
#include "editors/channel_grid.h"
#include "editors/common.h"
#include "ui/prompter.h"

namespace rq::editors {

namespace {

// MIME type under which copy stores comma-separated rows; ClipboardRows reads it before plain
// text.
constexpr const char* kCsvMime = "text/csv";
// Errors listed in one message; the rest are counted.
constexpr int kShownErrors = 10;

// Group number 0 gives "A", 1 gives "B", and so on, for messages that name the group.
QString GroupLetter(int group) { return QString(QChar('A' + group)); }

// The clipboard's channel rows as CSV text: with a header line or without one (read in
// the standard column order), comma or tab separated. Empty when it holds none.
QString ClipboardRows() {
    // A clipboard with no data yields no rows, so paste falls through to the single-value path and
    // finds nothing.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    // The CSV format that copy writes is preferred; otherwise the plain text is read, which copy
    // fills with the tab-separated form, so text from other programs is accepted too.
    QString text = data->hasFormat(kCsvMime) ? QString::fromUtf8(data->data(kCsvMime)) : data->text();
    // A leading byte-order mark is dropped so that it does not become part of the first header
    // field.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // An empty optional means the text is not channel rows; the empty result then makes paste
    // treat the clipboard as a single cell value.
    const auto rows = csv::ChannelRowsText(text.toStdString());
    return rows ? QString::fromStdString(*rows) : QString();
}

}  // namespace

// While a cell editor is open no rows count as selected, so copy takes the cell's text and the row
// commands see an empty selection; otherwise every fully selected row is listed in ascending
// order.
QList<int> ChannelGrid::selectedRows() const {
    QList<int> rows;
    if (editor_) return rows;
    for (int r = 0; r < kGridRows; ++r)
        if (selectionModel()->isRowSelected(r, {})) rows << r;
    return rows;
}

// Channel numbers are one-based, row + 1, and rows whose slotOf is zero are left out: rows 0 and 2
// selected, with row 2's slot zero, give {1}.
std::vector<int> ChannelGrid::selectedChannels() const {
    std::vector<int> out;
    for (int r : selectedRows())
        if (model_->slotOf(r) != 0) out.push_back(r + 1);
    return out;
}

// Row-header selection: a plain click selects one row and sets the anchor, Ctrl toggles that row,
// Shift selects from the anchor to the row, and Ctrl+Shift adds that range to the selection. Rows
// outside the grid are ignored.
void ChannelGrid::selectRows(int row, Qt::KeyboardModifiers modifiers) {
    if (row < 0 || row >= kGridRows) return;
    // An open edit is stored before the selection moves away from it.
    commitPending();
    QItemSelectionModel* sm = selectionModel();
    const QModelIndex target = model_->index(row, 0);
    const auto rows = QItemSelectionModel::Rows;
    if ((modifiers & Qt::ShiftModifier) && rowAnchor_ >= 0) {
        // The range runs from column 1 to the last column and the Rows flag widens it to whole
        // rows; anchor 7 and row 3 select rows 3 to 7.
        const QItemSelection range(model_->index(std::min(rowAnchor_, row), 1),
                                   model_->index(std::max(rowAnchor_, row), kGridColumns - 1));
        // NoUpdate only moves the current index, so the following select alone decides what is
        // selected.
        sm->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        sm->select(range, (modifiers & Qt::ControlModifier ? QItemSelectionModel::Select
                                                           : QItemSelectionModel::ClearAndSelect) |
                              rows);
        return;
    }
    // The anchor moves only on a click without Shift, so later Shift clicks and drags extend from
    // here.
    rowAnchor_ = row;
    emit channelEntered(row + 1);
    sm->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    sm->select(target, (modifiers & Qt::ControlModifier ? QItemSelectionModel::Toggle
                                                        : QItemSelectionModel::ClearAndSelect) |
                           rows);
}

void ChannelGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    rowDrag_ = false;
    // A left press on column 0 selects rows and starts a row drag that the move and release
    // handlers take over.
    if (at.isValid() && at.column() == 0 && event->button() == Qt::LeftButton) {
        selectRows(at.row(), event->modifiers());
        rowDrag_ = true;
        setFocus();
        return;
    }
    // A right click inside the selected rows keeps them for the context menu.
    if (event->button() == Qt::RightButton && at.isValid() && selectedRows().contains(at.row())) return;
    QTableView::mousePressEvent(event);
}

void ChannelGrid::mouseMoveEvent(QMouseEvent* event) {
    // A drag extends the selection as a Shift click would, and only when the row under the pointer
    // differs from the current one.
    if (rowDrag_ && (event->buttons() & Qt::LeftButton)) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && at.row() != currentIndex().row()) selectRows(at.row(), Qt::ShiftModifier);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void ChannelGrid::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a row drag is not passed on, since the base class never saw its press.
    if (rowDrag_) {
        rowDrag_ = false;
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void ChannelGrid::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName("GridMenu");
    // Cut and Delete need selected rows that hold channels; Copy, Paste and Insert are always
    // enabled.
    const bool rows = !selectedChannels().empty();
    // Each action takes its caption from the key in the current language, the key as its object
    // name, and shows its shortcut.
    auto add = [&](const char* key, const QKeySequence& keys, auto run, bool enabled) {
        QAction* a = menu.addAction(Cap(key, language_), this, run);
        a->setObjectName(QString::fromLatin1(key));
        a->setShortcut(keys);
        a->setEnabled(enabled);
    };
    add(
        "Grid.Cut", QKeySequence::Cut, [this] { cut(); }, rows);
    add(
        "Grid.Copy", QKeySequence::Copy, [this] { copy(); }, true);
    add(
        "Grid.Paste", QKeySequence::Paste, [this] { paste(); }, true);
    menu.addSeparator();
    add(
        "Grid.Delete", QKeySequence::Delete, [this] { deleteSelectedRows(); }, rows);
    add(
        "Grid.Insert", QKeySequence(Qt::Key_Insert), [this] { insertChannel(); }, true);
    menu.exec(event->globalPos());
}

// With no channel rows, one cell is copied as text; otherwise the rows go out in both CSV and
// tab-separated form.
void ChannelGrid::copy() {
    const std::vector<int> channels = selectedChannels();
    if (channels.empty()) {
        // One cell: its value, or the part of it marked in the editor.
        QString value = currentIndex().data(Qt::EditRole).toString();
        if (auto* box = qobject_cast<QLineEdit*>(editor_.data()))
            value = box->hasSelectedText() ? box->selectedText() : box->text();
        else if (auto* list = qobject_cast<QComboBox*>(editor_.data())) value = list->currentText();
        // Column 0, the row header, copies nothing.
        if (currentIndex().column() >= 1) QGuiApplication::clipboard()->setText(value);
        return;
    }
    const rq::Document& doc = model_->document();
    const int group = model_->group();
    // setMimeData hands this object to the clipboard, which takes ownership of it.
    auto* data = new QMimeData;
    data->setData(kCsvMime,
                  QByteArray::fromStdString(csv::ExportChannelRows(doc.working, doc.band, group, channels)));
    data->setText(QString::fromStdString(csv::ExportChannelRows(doc.working, doc.band, group, channels, '\t')));
    QGuiApplication::clipboard()->setMimeData(data);
}

void ChannelGrid::cut() {
    // With no channel rows nothing happens, so the clipboard keeps its contents; the removal
    // itself asks no question.
    if (selectedChannels().empty()) return;
    copy();
    removeSelected(false, "Undo.CutChannels");
}

void ChannelGrid::deleteSelectedRows() { removeSelected(true, "Undo.DeleteChannels"); }

// When asked is true, the user must confirm deleting the count (%1) of channels from the group
// (%2). The result is true only when channels were actually removed and the step recorded.
bool ChannelGrid::removeSelected(bool asked, const QString& stepKey) {
    const std::vector<int> channels = selectedChannels();
    if (channels.empty()) return false;
    rq::Document& doc = model_->document();
    const int group = model_->group();
    const QString n = QString::number(channels.size());
    if (asked &&
        rq::ui::ask(this, Cap("Grid.DeleteQuestion", language_).replace("%1", n).replace("%2", GroupLetter(group)),
                    rq::ui::Yes | rq::ui::No, rq::ui::Icon::Question) != rq::ui::Yes)
        return false;
    RecordChange change;
    // When the store refuses the deletion, a warning is shown and no undo step is recorded.
    if (!ChannelStore(doc.working, doc.band).DeleteChannels(group, channels, change)) {
        rq::ui::inform(this, Cap("Grid.DeleteLast", language_).replace("%1", GroupLetter(group)),
                       rq::ui::Icon::Warning);
        return false;
    }
    const std::string key = stepKey.toStdString();
    // The undo caption is built per language from the captured key and count, so it can be shown
    // later in any language.
    ReportChange(&doc, change, [key, n](i18n::Language language) { return Cap(key, language).replace("%1", n); });
    model_->refreshAll();
    emit model_->channelsChanged();
    // The cursor moves to the row of the first removed channel, on its Rx field.
    goTo(channels.front() - 1, FieldRx);
    return true;
}

void ChannelGrid::paste() {
    const QString rows = ClipboardRows();
    if (!rows.isEmpty()) {
        const QList<int> selected = selectedRows();
        // Rows are pasted at the first selected row, or else at the current row; max with 0 covers
        // a grid with no current index (row -1).
        const int row = selected.isEmpty() ? currentIndex().row() : selected.front();
        pasteRows(rows, std::max(row, 0));
        return;
    }
    // A value goes into the open cell as if typed, and is stored as typing is.
    const QString value = QGuiApplication::clipboard()->text().trimmed();
    if (value.isEmpty()) return;
    // Text with line breaks, tabs or commas that did not parse as channel rows gets a warning
    // rather than being typed into a cell.
    if (value.contains('\n') || value.contains('\t') || value.contains(',')) {
        // Several lines or cells that are not channel rows: say so rather than do nothing.
        rq::ui::inform(this, Cap("Grid.PasteNotRows", language_), rq::ui::Icon::Warning);
        return;
    }
    // Only digits and dots are kept, so "146.520 MHz" inserts "146.520"; insert puts the text at
    // the cursor, replacing any marked text.
    if (auto* box = qobject_cast<QLineEdit*>(editor_.data())) {
        QString typed;
        for (const QChar c : value)
            if (c.isDigit() || c == '.') typed += c;
        box->insert(typed);
    } else if (auto* list = qobject_cast<QComboBox*>(editor_.data())) {
        // MatchFixedString compares the whole text without regard to case; a value not in the list
        // is ignored.
        const int i = list->findText(value, Qt::MatchFixedString);
        if (i < 0) return;
        list->setCurrentIndex(i);
        // The choice is announced as a user's would be, and then stored as an edit.
        emit list->activated(i);
        storePending();
    }
}

// Rows are placed from the given row's channel onward, within the current group. CheckImport fills
// the plan and the errors, and the plan is applied only when the check passed. Returns false and
// lists the errors otherwise.
bool ChannelGrid::pasteRows(const QString& csvText, int row) {
    commitPending();
    rq::Document& doc = model_->document();
    const int group = model_->group();
    csv::ImportOptions options;
    options.placeFrom = std::pair{group, row + 1};
    options.withinGroup = true;
    csv::ImportPlan plan;
    const csv::ImportResult r = csv::CheckImport(csvText.toStdString(), doc.working, doc.band, options, plan);
    std::optional<RecordChange> change;
    if (r.ok)
        change = ChannelStore(doc.working, doc.band).Apply([&](CodeplugRecord& rec) {
            return csv::ApplyImport(plan, rec, doc.band);
        });
    if (!change) {
        QString text = Cap("Grid.PasteErrors", language_) + "\n";
        const int n = static_cast<int>(r.errors.size());
        // At most kShownErrors errors are listed: with 13 errors, 10 lines follow and then "...
        // +3".
        for (int i = 0; i < n && i < kShownErrors; ++i)
            text += "\n" + QString::fromStdString(r.errors[static_cast<std::size_t>(i)].Text());
        if (n > kShownErrors) text += "\n... +" + QString::number(n - kShownErrors);
        rq::ui::inform(this, text, rq::ui::Icon::Warning);
        return false;
    }
    // The step is marked with the group and first channel of the paste.
    change->group = group;
    change->channelNo = row + 1;
    const QString count = QString::number(r.channels);
    const QString at = QString::fromStdString(csv::ChannelName(group, row + 1));
    ReportChange(&doc, *change, [count, at](i18n::Language language) {
        return Cap("Undo.PasteChannels", language).replace("%1", count).replace("%2", at);
    });
    model_->refreshAll();
    emit model_->channelsChanged();
    // The pasted rows stay chosen, ready to be copied or deleted again.
    selectRows(row, {});
    // The selection runs from the first to the last pasted row, capped at the grid's last row: 3
    // channels pasted at row 4 select rows 4 to 6.
    selectRows(std::min(row + r.channels, kGridRows) - 1, Qt::ShiftModifier);
    // What the paste did, rows rounded to 10 Hz steps or read without a header included.
    QStatusTipEvent tip(QString::fromStdString(r.Summary(language_)));
    // The summary travels as a status-tip event, so it reaches the status bar the same way hover
    // tips do.
    QCoreApplication::sendEvent(this, &tip);
    return true;
}

// Looks for the next free channel from the selected or current row's channel onward; the grid then
// moves to that channel's Rx field, and no channel is written here.
void ChannelGrid::insertChannel() {
    const QList<int> selected = selectedRows();
    const int row = selected.isEmpty() ? currentIndex().row() : selected.back();
    const rq::Document& doc = model_->document();
    const int n = ChannelStore(const_cast<rq::Document&>(doc).working, doc.band)
                      .NextFreeChannel(model_->group(), std::max(row, 0) + 1);
    // A zero from NextFreeChannel means the group has no free channel left.
    if (n == 0) {
        rq::ui::inform(this, Cap("Grid.GroupFull", language_).replace("%1", GroupLetter(model_->group())),
                       rq::ui::Icon::Information);
        return;
    }
    goTo(n - 1, FieldRx);
}

}  // namespace rq::editors
