#include "editors/channel_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStatusTipEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/csv.h"
#include "codeplug/document.h"
#include "editors/common.h"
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

// ---- model ----------------------------------------------------------------------

ChannelModel::ChannelModel(rq::Document& doc, i18n::Language language, QObject* parent)
    : QAbstractTableModel(parent), doc_(&doc), language_(language) {}

void ChannelModel::setLanguage(i18n::Language language) {
    language_ = language;
    refreshAll();
    emit headerDataChanged(Qt::Horizontal, 0, kGridColumns - 1);
}

int ChannelModel::group() const {
    const int g = doc_->working.CurrentGroup;
    return g >= 0 && g < GroupCount ? g : 0;
}

void ChannelModel::fillRow(int row, bool& notNumeric) {
    ChannelStore store(doc_->working, doc_->band);
    const int slot = store.FindSlot(group(), row + 1);
    cells_[row][0] = QString::number(row + 1);
    for (int c = 1; c < kGridColumns; ++c) {
        if (slot == 0) {
            cells_[row][c].clear();
            continue;
        }
        const CellText t =
            ChannelCellText(doc_->working.slot(group(), slot), FieldOfColumn(c), language_, doc_->band);
        notNumeric = notNumeric || t.notNumeric;
        cells_[row][c] = QString::fromStdString(t.text);
    }
}

void ChannelModel::refreshAll() {
    bool notNumeric = false;
    for (int r = 0; r < kGridRows; ++r) fillRow(r, notNumeric);
    emit dataChanged(index(0, 0), index(kGridRows - 1, kGridColumns - 1));
    if (notNumeric) emit warning(i18n::Msg::NotIsNumeric);
}

void ChannelModel::refreshRow(int row) {
    bool notNumeric = false;
    fillRow(row, notNumeric);
    emit dataChanged(index(row, 0), index(row, kGridColumns - 1));
    if (notNumeric) emit warning(i18n::Msg::NotIsNumeric);
}

int ChannelModel::slotOf(int row) const {
    return ChannelStore(doc_->working, doc_->band).FindSlot(group(), row + 1);
}

int ChannelModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGridRows; }
int ChannelModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGridColumns; }

QVariant ChannelModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cells_[index.row()][index.column()];
    case Qt::AccessibleTextRole: return accessibleText(index.row(), index.column());
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // The channel-number column looks like the fixed header.
        if (index.column() == 0) return QApplication::palette().button();
        return {};
    default: return {};
    }
}

// What a screen reader says for a cell: the channel first, as a person names it ("A5"),
// then the column and the value, since a reader moving down a column hears no header.
QString ChannelModel::accessibleText(int row, int column) const {
    const QString channel = QChar('A' + group()) + QString::number(row + 1);
    if (cells_[row][ColRx].isEmpty()) return channel + ' ' + Cap("frmCommChInfo.Empty", language_);
    if (column == ColNumber) return channel;
    return channel + ' ' + Cap("frmCommChInfo.Col" + std::to_string(column), language_) + ' ' +
           cells_[row][column];
}

QVariant ChannelModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < kGridColumns)
        return Cap("frmCommChInfo.Col" + std::to_string(section), language_);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if ((role == Qt::ToolTipRole || role == Qt::StatusTipRole) && orientation == Qt::Horizontal && section >= 0 &&
        section < kGridColumns) {
        QString tip = section >= ColBusy && section <= ColRb
                          ? Cap("frmCommChInfo.TipOption", language_)
                                .replace("%1", Cap("frmCommChInfo.Col" + std::to_string(section), language_))
                          : Cap("frmCommChInfo.Tip" + std::to_string(section), language_);
        // The status bar has room for the first sentence.
        if (role == Qt::StatusTipRole) {
            qsizetype cut = -1;
            for (const QString& stop : {QStringLiteral(". "), QString(QChar(0x3002))}) {
                const qsizetype i = tip.indexOf(stop);
                if (i >= 0 && (cut < 0 || i < cut)) cut = i;
            }
            if (cut >= 0) tip.truncate(cut + 1);
        }
        return tip;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ChannelModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == 0) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ChannelModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() < 1) return false;
    const int row = index.row();
    const int field = FieldOfColumn(index.column());
    CellValue v;
    if (IsFrequencyField(field)) v = value.toString().toStdString();
    else v = value.toInt();
    ChannelStore store(doc_->working, doc_->band);
    const StoreResult result = store.StoreChannelField(group(), row + 1, field, v);
    if (result.warning) emit warning(*result.warning);
    refreshRow(row);
    const QString channel = QString::fromStdString(csv::ChannelName(group(), row + 1));
    const QString shown = cells_[row][index.column()];
    const int position = std::holds_alternative<int>(v) ? std::get<int>(v) : -1;
    ReportChange(doc_, result.change,
                 [channel, field, shown, position, gone = slotOf(row) == 0](i18n::Language language) {
                     if (gone) return Cap("Undo.DeleteChannel", language).replace("%1", channel);
                     QString value = shown;
                     if (position >= 0) {
                         const auto list = ListTexts(field, language);
                         if (position < static_cast<int>(list.size()))
                             value = QString::fromStdString(list[static_cast<std::size_t>(position)]);
                     }
                     return channel + ' ' + QString::fromLatin1(FieldOf(static_cast<ChannelField>(field)).name) +
                            ' ' + value;
                 });
    if (result.channelsChanged()) emit channelsChanged();
    return result.effect != StoreResult::Effect::Refused;
}

// ---- delegate -------------------------------------------------------------------

CellDelegate::CellDelegate(ChannelGrid* grid, i18n::Language language)
    : QStyledItemDelegate(grid), grid_(grid), language_(language) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int col = index.column();
    const int field = FieldOfColumn(col);
    QWidget* editor = nullptr;
    if (IsFrequencyField(field)) {
        auto* box = new QLineEdit(parent);
        box->setObjectName("Text1");
        box->setMaxLength(9);
        box->setAlignment(Qt::AlignCenter);
        box->setFrame(false);
        // Enter is taken by this delegate's own filter, which runs first.
        new TextBoxGuard(box, QStringLiteral("0123456789."), nullptr);
        editor = box;
    } else if (IsListField(field)) {
        auto* list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("Combo8_%1").arg(col - 2));
        for (const auto& t : ListTexts(field, language_)) list->addItem(QString::fromStdString(t));
        list->setMaxVisibleItems(20);
        list->setProperty(kChosen, false);
        // activated: a choice made by the user, by key, wheel or pop-up.
        connect(list, &QComboBox::activated, list, [list] { list->setProperty(kChosen, true); });
        editor = list;
    }
    if (editor) grid_->editorCreated(editor, index);
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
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
        if (box->isModified()) model->setData(index, box->text(), Qt::EditRole);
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
    auto* box = qobject_cast<QLineEdit*>(editor);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The clipboard keys work on the grid: whole rows, or a value for this cell.
        if (key->matches(QKeySequence::Copy)) grid_->copy();
        else if (key->matches(QKeySequence::Cut)) grid_->cut();
        else if (key->matches(QKeySequence::Paste)) grid_->paste();
        else if (key->matches(QKeySequence::Find)) return false;
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste))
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
        default: return false;
        }
    }
    case QEvent::ShortcutOverride: {
        // Keep Escape and the moving keys inside the grid, not with window shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept();
            return true;
        }
        // Undo and redo go to the document unless the box holds typing of its own to undo.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
            if (box && box->isModified()) return false;
            event->ignore();
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        // The wheel scrolls the grid; it never changes a list the pointer happens to pass.
        if (box) return false;
        QCoreApplication::sendEvent(grid_->viewport(), event);
        return true;
    case QEvent::FocusOut: {
        // Focus going to a message box, a list's own pop-up, a menu or another program
        // leaves the editor as it is; focus moving on inside the window commits it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::MenuBarFocusReason)
            return false;
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == editor) return false;
        grid_->editorLostFocus(editor);
        return false;
    }
    default: return false;
    }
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
        const int field = FieldOfColumn(c);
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
        QStatusTipEvent tip(model_->headerData(current.column(), Qt::Horizontal, Qt::StatusTipRole).toString());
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
