#include "editors/channel_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStatusTipEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/csv.h"
#include "codeplug/document.h"
#include "editors/common.h"
#include "ui/accessible_name.h"
#include "ui/prompter.h"

namespace rq::editors {

namespace {
// Set on an in-place list once the user has chosen an entry in it.
constexpr const char* kChosen = "rqChosen";

// Least column widths in twips (1/1440 inch); the option columns 3-8 are hidden while
// FeatureColumnsOn is off.
constexpr int kColumnTwips[kGridColumns] = {500, 1200, 1200, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1150, 1150};
// The widest text a frequency cell holds.
constexpr const char* kWidestFrequency = "00.000000";

// The list entry equal to `text`, else the first entry.
int MatchListItem(const QComboBox* list, const QString& text) {
    const int i = list->findText(text, Qt::MatchExactly);
    return i >= 0 ? i : 0;
}
}  // namespace

// ---- delegate -------------------------------------------------------------------

CellDelegate::CellDelegate(ChannelGrid* grid, i18n::Language language)
    : QStyledItemDelegate(grid), grid_(grid), language_(language) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int col = index.column();
    const int field = col;
    QWidget* editor = nullptr;
    if (IsFrequencyField(field)) {
        auto* box = new QLineEdit(parent);
        // Silent from the start, before it is set up or filled: a reader takes any caret
        // event of an editor it has not yet seen take the focus for the focus itself, and
        // says the value where the cell's name belongs. It is heard once it has the focus
        // (see the focus-in below).
        ui::SetChangesSpoken(box, false);
        box->setObjectName("Text1");
        box->setMaxLength(9);
        box->setAlignment(Qt::AlignCenter);
        box->setFrame(false);
        // Enter is taken by this delegate's own filter, which runs first.
        new TextBoxGuard(box, QStringLiteral("0123456789."), nullptr);
        editor = box;
    } else if (IsListField(field)) {
        auto* list = new QComboBox(parent);
        ui::SetChangesSpoken(list, false);
        list->setObjectName(QStringLiteral("Combo8_%1").arg(col - 2));
        // Its text field first, so that it too is silent while the entries go in.
        ui::MakeListSpoken(list);
        for (const auto& t : ListTexts(field, language_)) list->addItem(QString::fromStdString(t));
        list->setMaxVisibleItems(20);
        list->setProperty(kChosen, false);
        // activated: a choice made by the user, by key, wheel or pop-up.
        connect(list, &QComboBox::activated, list, [list] { list->setProperty(kChosen, true); });
        // Its text field holds the focus: the keys that move through the grid reach it first.
        list->lineEdit()->installEventFilter(const_cast<CellDelegate*>(this));
        ui::SetChangesSpoken(list->lineEdit(), false);
        // Readers name a list by its label, and say the entry as the list's own name.
        auto* label = new QLabel(parent);
        label->setObjectName(QStringLiteral("Label8_%1").arg(col - 2));
        label->hide();
        label->setBuddy(list);
        connect(list, &QObject::destroyed, label, &QObject::deleteLater);
        editor = list;
    }
    if (editor) grid_->editorCreated(editor, index);
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    // The editor is what a screen reader meets in the grid: its name says where it is,
    // its text what the cell holds. A frequency box's name carries the value as well:
    // readers say a one-line box's text without its last character ("29.62000").
    QString name = grid_->channelModel()->cellName(index.row(), index.column());
    if (qobject_cast<QLineEdit*>(editor) && !text.isEmpty()) name += ", " + text;
    ui::SetSpokenName(editor, name);
    for (QLabel* label : editor->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == editor) label->setText(name);
    if (auto* box = qobject_cast<QLineEdit*>(editor)) {
        box->setText(text);  // also clears the modified flag
        if (!text.isEmpty()) box->selectAll();
    } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
        list->setCurrentIndex(MatchListItem(list, text));
        list->setProperty(kChosen, false);
    }
}

// Only what the user typed or chose is stored. Passing through a cell changes nothing:
// a value the record holds in a finer form than the cell shows, or one outside the
// list, stays as it is; and an editor left over from a record that has since been
// replaced can never write into the new one.
void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QLineEdit*>(editor)) {
        // What was stored is said, since the focus goes on to the next cell.
        if (box->isModified() && model->setData(index, box->text(), Qt::EditRole))
            ui::Announce(index.data(Qt::AccessibleTextRole).toString());
        box->setModified(false);
    } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
        if (list->property(kChosen).toBool()) model->setData(index, list->currentIndex(), Qt::EditRole);
        list->setProperty(kChosen, false);
    }
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

bool CellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor) return false;
    // A list's text field acts for the list.
    if (auto* list = qobject_cast<QComboBox*>(editor->parentWidget()); list && list->lineEdit() == editor)
        editor = list;
    auto* box = qobject_cast<QLineEdit*>(editor);
    switch (event->type()) {
    case QEvent::KeyPress: return keyPressed(editor, box, static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride: return shortcutOverride(box, static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        // The wheel scrolls the grid; it never changes a list the pointer happens to pass.
        if (box) return false;
        QCoreApplication::sendEvent(grid_->viewport(), event);
        return true;
    case QEvent::FocusIn: focusIn(editor); return false;
    case QEvent::FocusOut: focusOut(editor, static_cast<QFocusEvent*>(event)->reason()); return false;
    default: return false;
    }
}

bool CellDelegate::keyPressed(QWidget* editor, QLineEdit* box, QKeyEvent* key) {
    // The clipboard keys work on the grid: whole rows, or a value for this cell.
    if (key->matches(QKeySequence::Copy)) grid_->copy();
    else if (key->matches(QKeySequence::Cut)) grid_->cut();
    else if (key->matches(QKeySequence::Paste)) grid_->paste();
    else if (key->matches(QKeySequence::Find)) return false;
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste))
        return true;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: grid_->enterPressed(); return true;
    case Qt::Key_Tab: grid_->nextColumn(); return true;
    case Qt::Key_Backtab: grid_->previousColumn(); return true;
    case Qt::Key_Escape:
        // Back to what the record holds; nothing is stored.
        setEditorData(editor, grid_->currentIndex());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!box) return false;  // a list steps through its entries
        if (key->key() == Qt::Key_Up) grid_->previousRow();
        else grid_->nextRow();
        return true;
    case Qt::Key_Left:
        if (box && (box->cursorPosition() > 0 || box->hasSelectedText())) return false;
        grid_->previousColumn();
        return true;
    case Qt::Key_Right:
        if (box && (box->cursorPosition() < box->text().size() || box->hasSelectedText())) return false;
        grid_->nextColumn();
        return true;
    default:
        // Typing into a box that still shows the record's value replaces that value,
        // wherever a click left the cursor: every shown frequency fills the box, which
        // would refuse the key without a word.
        if (box && !box->isModified() && !box->hasSelectedText() && !key->text().isEmpty() &&
            key->text().at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            box->selectAll();
        // Where a comma is the decimal point, "28,5" is what is typed: the box would drop
        // the comma and take 285 MHz. It is the point.
        if (box && key->text() == QLatin1String(",")) {
            box->insert(QStringLiteral("."));
            return true;
        }
        return false;
    }
}

bool CellDelegate::shortcutOverride(QLineEdit* box, QKeyEvent* key) {
    // Keep Escape and the moving keys inside the grid, not with window shortcuts.
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        key->accept();
        return true;
    }
    // Undo and redo go to the document unless the box holds typing of its own to undo.
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
        if (box && box->isModified()) return false;
        key->ignore();
        return true;
    }
    return false;
}

void CellDelegate::focusIn(QWidget* editor) {
    // Once the focus has settled: what the editor does while taking it (a caret put
    // at the start, the text selected) would otherwise be said instead of the editor.
    QPointer<QWidget> ed = editor;
    QTimer::singleShot(0, editor, [ed] {
        if (!ed) return;
        ui::SetChangesSpoken(ed, true);
        if (auto* list = qobject_cast<QComboBox*>(ed.data())) ui::SetChangesSpoken(list->lineEdit(), true);
    });
}

void CellDelegate::focusOut(QWidget* editor, Qt::FocusReason reason) {
    // Focus going to a message box, a list's own pop-up, a menu or another program
    // leaves the editor as it is; focus moving on inside the window commits it.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == editor) return;
    grid_->editorLostFocus(editor);
}

// ---- view -----------------------------------------------------------------------

ChannelGrid::ChannelGrid(ChannelModel* model, i18n::Language language, QWidget* parent)
    : QTableView(parent), model_(model), delegate_(new CellDelegate(this, language)), language_(language) {
    setObjectName("MSFlexGrid1");
    setModel(model);
    setItemDelegate(delegate_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setCornerButtonEnabled(false);
    // Rows tall enough for a list editor.
    QComboBox probe;
    probe.ensurePolished();
    const int rowHeight = std::max(probe.sizeHint().height(), fontMetrics().height() + 8);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(model, &ChannelModel::note, this, [this](const QString& text) { note_ = text; });
    connect(model, &ChannelModel::warning, this, [this](rq::i18n::Msg m) {
        warnings_ << m;
        if (!committing_) showWarnings();
    });
    fitColumns();
}

void ChannelGrid::setLanguage(i18n::Language language) {
    language_ = language;
    delegate_->setLanguage(language);
    fitColumns();
    updateGeometry();
}

void ChannelGrid::fitColumns() {
    QHeaderView* header = horizontalHeader();
    const QFontMetrics headerFont = header->fontMetrics();
    const int headerMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int pad = fontMetrics().averageCharWidth() * 2;
    for (int c = 0; c < kGridColumns; ++c) {
        int width = kColumnTwips[c] * logicalDpiX() / 1440;
        const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        width = std::max(width, headerFont.horizontalAdvance(title) + headerMargin + pad / 2);
        const int field = c;
        if (IsFrequencyField(field)) {
            width = std::max(width, fontMetrics().horizontalAdvance(QLatin1String(kWidestFrequency)) + pad);
        } else if (IsListField(field)) {
            // The list as the editor shows it in the cell: widest entry, frame and arrow.
            QComboBox probe;
            probe.setFont(font());
            probe.ensurePolished();
            for (const auto& t : ListTexts(field, language_)) probe.addItem(QString::fromStdString(t));
            // The editor fills the cell inside its grid line.
            width = std::max(width, probe.sizeHint().width() + (showGrid() ? 1 : 0));
        }
        columnWidths_[c] = width;
        // A hidden column keeps the width for when it is shown again.
        header->resizeSection(c, width);
    }
}

QSize ChannelGrid::sizeHint() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int w : columnWidths_) width += w;
    const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                       kShownRows * verticalHeader()->defaultSectionSize();
    return {width, height};
}

void ChannelGrid::showWarnings() {
    // Shown once the editor is closed, so the box never takes the focus from a half-open editor.
    const auto pending = warnings_;
    warnings_.clear();
    for (const auto m : pending)
        rq::ui::inform(this, QString::fromStdString(i18n::Text(m, language_)), rq::ui::Icon::Warning);
}

void ChannelGrid::commitPending() {
    if (committing_) return;
    if (QWidget* ed = editor_) {
        committing_ = true;
        editor_ = nullptr;
        commitData(ed);
        closeEditor(ed, QAbstractItemDelegate::NoHint);
        committing_ = false;
    }
    showWarnings();
}

void ChannelGrid::storePending() {
    if (committing_) return;
    if (QWidget* ed = editor_) {
        committing_ = true;
        commitData(ed);
        if (editorIndex_.isValid()) delegate_->setEditorData(ed, editorIndex_);
        committing_ = false;
    }
    showWarnings();
}

void ChannelGrid::discardPending() {
    if (QWidget* ed = editor_) {
        editor_ = nullptr;
        committing_ = true;
        closeEditor(ed, QAbstractItemDelegate::NoHint);
        committing_ = false;
    }
    warnings_.clear();
}

void ChannelGrid::editorLostFocus(QWidget* editor) {
    if (editor == editor_) commitPending();
}

void ChannelGrid::goTo(int row, int column) {
    if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return;
    const QModelIndex target = model_->index(row, column);
    if (target == currentIndex()) {
        if (!editor_) enterCurrentCell();
        return;
    }
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

void ChannelGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The value being typed belongs to the cell being left; store it first.
    commitPending();
    QTableView::currentChanged(current, previous);
    // The status bar says what the cell holds.
    if (current.isValid()) {
        // A note about what was just stored wins over the cell's own description.
        QStatusTipEvent tip(
            note_.isEmpty() ? model_->headerData(current.column(), Qt::Horizontal, Qt::StatusTipRole).toString()
                            : note_);
        note_.clear();
        QCoreApplication::sendEvent(this, &tip);
    }
    enterCurrentCell();
}

void ChannelGrid::enterCurrentCell() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.column() < 1) return;
    const int row = current.row();
    const int col = current.column();
    emit channelEntered(row + 1);
    // A channel that does not exist yet starts with its RX cell; the last tone column
    // may still be opened, but nothing chosen there is stored.
    if (col >= 2 && col <= 10 && model_->cellText(row, 1).isEmpty()) {
        selectionModel()->setCurrentIndex(model_->index(row, 1), QItemSelectionModel::ClearAndSelect);
        return;
    }
    if (editor_) return;
    scrollTo(current);
    edit(current);
}

int ChannelGrid::nextVisibleColumn(int column, int step) const {
    // Hidden option columns are skipped: an invisible list would still take keys.
    for (int c = column + step; c >= 1 && c < kGridColumns; c += step)
        if (!isColumnHidden(c)) return c;
    return -1;
}

void ChannelGrid::enterPressed() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    auto* box = qobject_cast<QLineEdit*>(editor_.data());
    if (current.column() == 1 && box && box->text().isEmpty()) nextRow();
    else nextColumn();
}

void ChannelGrid::nextRow() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    goTo((current.row() + 1) % kGridRows, current.column());
}

void ChannelGrid::previousRow() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    goTo((current.row() + kGridRows - 1) % kGridRows, current.column());
}

void ChannelGrid::nextColumn() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    const int c = nextVisibleColumn(current.column(), 1);
    if (c > 0) goTo(current.row(), c);
    else goTo((current.row() + 1) % kGridRows, 1);
}

void ChannelGrid::previousColumn() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    const int c = nextVisibleColumn(current.column(), -1);
    if (c > 0) goTo(current.row(), c);
    else goTo((current.row() + kGridRows - 1) % kGridRows, nextVisibleColumn(kGridColumns, -1));
}

void ChannelGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterCurrentCell();
        return;
    }
    if (event->matches(QKeySequence::Copy)) return copy();
    if (event->matches(QKeySequence::Cut)) return cut();
    if (event->matches(QKeySequence::Paste)) return paste();
    if (event->key() == Qt::Key_Delete && !editor_) return deleteSelectedRows();
    if (event->key() == Qt::Key_Insert) return insertChannel();
    // In the channel-number column the arrow keys move the row choice; Shift extends it.
    const int row = currentIndex().row();
    if (!editor_ && currentIndex().column() == 0 && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        selectRows(row + (event->key() == Qt::Key_Up ? -1 : 1), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    // Typing on a cell without an editor opens it and goes into it, as in a spreadsheet.
    const QString text = event->text();
    if (!editor_ && !text.isEmpty() && text.at(0).isPrint() && currentIndex().column() >= 1) {
        enterCurrentCell();
        if (QWidget* ed = editor_) {
            if (auto* box = qobject_cast<QLineEdit*>(ed)) box->clear();
            QCoreApplication::sendEvent(ed, event);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace rq::editors
