/*
 * Keeps a text cache, one row per channel number, of the current group's channels in the working
 * record, filled through a ChannelStore on every refresh, and serves it to the grid along with
 * translated headings and tips. data() only reads the cache. setData() stores one field through
 * the store, then refills that row so the cache shows what the record now holds. From that
 * refilled text it builds the status note and the undo label. It signals when a channel came or
 * went. A language change refills every row and redraws the headings.
 */
#include <QApplication>
#include <QPalette>

#include "codeplug/channels.h"
#include "codeplug/csv.h"
#include "codeplug/document.h"
#include "editors/channel_grid.h"
#include "editors/common.h"

namespace rq::editors {

// Column 0 has no field; every other column number is cast straight to a ChannelField, so grid
// columns and field numbers must stay in step.
const char* ColumnCaptionKey(int column) {
    if (column == kNumberColumn) return "frmCommChInfo.Col0";
    return FieldOf(static_cast<ChannelField>(column)).captionKey;
}

const char* ColumnTipKey(int column) {
    if (column == kNumberColumn) return "frmCommChInfo.Tip0";
    return FieldOf(static_cast<ChannelField>(column)).tipKey;
}

ChannelModel::ChannelModel(rq::Document& doc, i18n::Language language, QObject* parent)
    : QAbstractTableModel(parent), doc_(&doc), language_(language) {}

void ChannelModel::setLanguage(i18n::Language language) {
    language_ = language;
    refreshAll();
    emit headerDataChanged(Qt::Horizontal, 0, kGridColumns - 1);
}

// An out-of-range CurrentGroup falls back to group 0, so slot lookups and the 'A' + group letter
// stay in range; a stored -1 reads as group A.
int ChannelModel::group() const {
    const int g = doc_->working.CurrentGroup;
    return g >= 0 && g < GroupCount ? g : 0;
}

// notNumeric is only ever set here, never cleared, so one call across many rows gathers whether
// any cell failed to read as a number. A row whose channel FindSlot does not find (0) keeps only
// its number, with every other cell emptied.
void ChannelModel::fillRow(int row, bool& notNumeric) {
    ChannelStore store(doc_->working, doc_->band);
    const int slot = store.FindSlot(group(), row + 1);
    cells_[row][0] = QString::number(row + 1);
    for (int c = 1; c < kGridColumns; ++c) {
        if (slot == 0) {
            cells_[row][c].clear();
            continue;
        }
        const CellText t = ChannelCellText(doc_->working.slot(group(), slot), c, language_, doc_->band);
        notNumeric = notNumeric || t.notNumeric;
        cells_[row][c] = QString::fromStdString(t.text);
    }
}

void ChannelModel::refreshAll() {
    bool notNumeric = false;
    // Every row is filled before the single warning, so a record with several bad cells shows the
    // message once.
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
    // The group letter plus the channel number: group 1, row 4 gives "B5".
    const QString channel = QChar('A' + group()) + QString::number(row + 1);
    // A row counts as empty when its RX cell is empty, and then only that is said, whatever the
    // column.
    if (cells_[row][FieldRx].isEmpty()) return channel + ", " + Cap("frmCommChInfo.Empty", language_);
    if (column == kNumberColumn) return channel;
    return cellName(row, column) + ", " + cells_[row][column];
}

QString ChannelModel::cellName(int row, int column) const {
    QString name = QChar('A' + group()) + QString::number(row + 1);
    if (cells_[row][FieldRx].isEmpty()) name += ", " + Cap("frmCommChInfo.Empty", language_);
    if (column > kNumberColumn && column < kGridColumns) name += ", " + Cap(ColumnCaptionKey(column), language_);
    return name;
}

QVariant ChannelModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < kGridColumns)
        return Cap(ColumnCaptionKey(section), language_);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if ((role == Qt::ToolTipRole || role == Qt::StatusTipRole) && orientation == Qt::Horizontal && section >= 0 &&
        section < kGridColumns) {
        QString tip =
            Cap(ColumnTipKey(section), language_).replace("%1", Cap(ColumnCaptionKey(section), language_));
        // The status bar has room for the first sentence.
        if (role == Qt::StatusTipRole) {
            // The cut is at the earlier of ". " and the ideographic full stop; truncate(cut + 1)
            // keeps the stop itself, so "Sets X. Press Y" becomes "Sets X.".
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
    // The number column is enabled but neither selectable nor editable, so no editor opens on it.
    if (index.column() == 0) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ChannelModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() < 1) return false;
    const int row = index.row();
    const int field = index.column();
    CellValue v;
    // Frequency columns carry the typed text; the others carry a list position, as the delegate
    // sends the list's current index.
    if (IsFrequencyField(field)) v = value.toString().toStdString();
    else v = value.toInt();
    ChannelStore store(doc_->working, doc_->band);
    const StoreResult result = store.StoreChannelField(group(), row + 1, field, v);
    if (result.warning) emit warning(*result.warning);
    // The row is refilled before `shown` is read, so the note and the undo label give the value as
    // the record now holds it, after any rounding.
    refreshRow(row);
    const QString channel = QString::fromStdString(csv::ChannelName(group(), row + 1));
    const QString shown = cells_[row][index.column()];
    if (result.rounded)
        emit note(Cap("Grid.Rounded", language_).replace("%1", value.toString().trimmed()).replace("%2", shown));
    // -1 marks a text value; the undo label then uses the shown text unchanged.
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
                     // The column as its header reads, so the step names what the user sees.
                     return channel + ' ' + Cap(ColumnCaptionKey(field), language) + ' ' + value;
                 });
    if (result.channelsChanged()) emit channelsChanged();
    // A warning alone does not fail the call; only a refused store returns false, and the delegate
    // then announces nothing.
    return result.effect != StoreResult::Effect::Refused;
}

}  // namespace rq::editors
