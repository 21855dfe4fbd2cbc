// The pieces of the channel grid: a table model over the current group of the working
// record, the in-place editors, and the view that keeps one editor open on the current
// cell the way a spreadsheet does.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <optional>
#include <vector>

#include "codeplug/channel_fields.h"
#include "i18n/messages.h"

class QKeyEvent;
class QLineEdit;

namespace rq {
struct Document;
}

namespace rq::editors {

inline constexpr int kGridRows = 60;   // channel numbers 1-60, one per row
inline constexpr int kShownRows = 25;  // channel rows the grid asks room for

// The grid's columns: the channel number, then each channel field in the column its
// number names (FieldRx is column 1), in the order the field table gives them.
inline constexpr int kNumberColumn = 0;
inline constexpr int kGridColumns = ChannelFieldEnd;

// The caption keys of a column's heading and of its tip, from the channel-field table.
const char* ColumnCaptionKey(int column);
const char* ColumnTipKey(int column);

// Rows are channel numbers − 1; columns are the grid's columns 0-11. Every cell text
// comes from the record through the channel store, kept in a cache that is refreshed
// after each store, so the grid always mirrors the record.
class ChannelModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ChannelModel(rq::Document& doc, i18n::Language language, QObject* parent);

    void setLanguage(i18n::Language language);
    int group() const;
    // Redraws every row, or one row, from the record.
    void refreshAll();
    void refreshRow(int row);
    QString cellText(int row, int column) const { return cells_[row][column]; }
    // Where a cell is, as a screen reader says it: "A2, RX Frequency"; a row without a
    // channel adds that it is empty.
    QString cellName(int row, int column) const;
    rq::Document& document() const { return *doc_; }
    // Slot position of the channel a row shows; 0 for an empty row.
    int slotOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stores a cell: display text for a frequency column, the list position for the others.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A channel came or went, so the emergency-channel lists need rebuilding.
    void channelsChanged();
    // A message for the user (out of range, not a number).
    void warning(rq::i18n::Msg message);
    // A word for the status bar about what was stored (a value rounded to 10 Hz).
    void note(const QString& text);

private:
    void fillRow(int row, bool& notNumeric);
    QString accessibleText(int row, int column) const;

    rq::Document* doc_;
    i18n::Language language_;
    QString cells_[kGridRows][kGridColumns];
};

class ChannelGrid;

// Builds the in-place editors: `Text1` for the frequency columns, `Combo8_<i>` lists for
// the others. Keys and focus of an open editor are handled here and handed to the grid.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellDelegate(ChannelGrid* grid, i18n::Language language);
    void setLanguage(i18n::Language language) { language_ = language; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `box` is the editor when it is a frequency box, null for a list.
    bool keyPressed(QWidget* editor, QLineEdit* box, QKeyEvent* key);
    bool shortcutOverride(QLineEdit* box, QKeyEvent* key);
    void focusIn(QWidget* editor);
    void focusOut(QWidget* editor, Qt::FocusReason reason);

    ChannelGrid* grid_;
    i18n::Language language_;
};

class ChannelGrid : public QTableView {
    Q_OBJECT
public:
    ChannelGrid(ChannelModel* model, i18n::Language language, QWidget* parent);

    void setLanguage(i18n::Language language);
    // Every column, option columns included, side by side with only the rows scrolling,
    // and 25 channel rows.
    QSize sizeHint() const override;
    ChannelModel* channelModel() const { return model_; }
    CellDelegate* cellDelegate() const { return delegate_; }
    // The open in-place editor, if any.
    QWidget* editor() const { return editor_; }

    // Stores the open editor's value and closes it.
    void commitPending();
    // Stores the open editor's value and leaves it open, showing what was stored.
    void storePending();
    // Closes the open editor without storing (the record was replaced).
    void discardPending();
    // Moves to a cell as the user would; the editor follows.
    void goTo(int row, int column);
    // Opens the editor on the current cell (cell entry).
    void enterCurrentCell();

    // Key handling of the open editor.
    void enterPressed();
    void nextColumn();
    void previousColumn();
    void nextRow();
    void previousRow();
    void editorLostFocus(QWidget* editor);
    void editorCreated(QWidget* editor, const QModelIndex& index) {
        editor_ = editor;
        editorIndex_ = index;
    }

    // Whole rows, chosen in the channel-number column with a click, Shift and Ctrl, or
    // with Shift and the arrow keys there. Sorted; empty while a cell is being edited.
    QList<int> selectedRows() const;
    void selectRows(int row, Qt::KeyboardModifiers modifiers);

    // Clipboard and row commands, from the keys and the context menu (in grid_clipboard.cpp).
    // Copy puts the selected channels on the clipboard as CSV with its header line and as
    // tab-separated text; without selected rows, the cell's value. Paste takes channel
    // rows (CSV or tab-separated, with the header line) into the selected channel and the
    // ones after it, checked whole first; any other text goes into the cell as if typed.
    void copy();
    void cut();
    void paste();
    // Asks, then removes the selected channels in one step.
    void deleteSelectedRows();
    // Goes to the RX cell of the next channel number the group does not have.
    void insertChannel();
    // Pastes channel rows from row `row` on; false, with a message and nothing changed,
    // when they do not fit or a row is wrong.
    bool pasteRows(const QString& csvText, int row);

signals:
    // The current cell changed to channel number `channel` (row + 1).
    void channelEntered(int channel);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Channel numbers of the selected rows that hold a channel.
    std::vector<int> selectedChannels() const;
    // Takes out the selected channels; `asked` puts the question first.
    bool removeSelected(bool asked, const QString& stepKey);

    // Each column as wide as its minimum, its header and its in-place editor's widest
    // entry in the current language need.
    void fitColumns();
    int nextVisibleColumn(int column, int step) const;
    void showWarnings();

    ChannelModel* model_;
    CellDelegate* delegate_;
    QPointer<QWidget> editor_;
    // Said in the status bar once the cell the typing went into has been left.
    QString note_;
    QPersistentModelIndex editorIndex_;
    bool committing_ = false;
    int rowAnchor_ = -1;
    bool rowDrag_ = false;
    QList<rq::i18n::Msg> warnings_;
    i18n::Language language_;
    int columnWidths_[kGridColumns] = {};
};

}  // namespace rq::editors
