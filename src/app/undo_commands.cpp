/*
 * Keeps each change the editors report for the main document as one QUndoStack step and replays
 * either side of it on undo or redo. EditorHub's recordChanged signal feeds record(), which wraps
 * the change in a RecordCommand. That command calls back into DocumentHistory::show, which applies
 * Undo or Redo to the working record, reloads every MDI sub-window and moves the channel grid to
 * the changed place. The stack's indexChanged signal keeps the texts and enabled states of the two
 * Edit actions current. Undo and redo first commit the main window's pending edit, so a half-typed
 * value becomes its own step before the stack moves.
 */
#include "app/undo_commands.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUndoCommand>
#include <QUndoStack>

#include "app/app_context.h"
#include "app/main_window.h"
#include "editors/editors.h"
#include "i18n/captions.h"
#include "ui/accessible_name.h"

namespace rq::app {

// One step: a change the store made, already in the record when the step is kept.
class RecordCommand final : public QUndoCommand {
public:
    // An empty name_ gives the step an empty name and so an empty text.
    RecordCommand(DocumentHistory& history, RecordChange change, editors::StepName name)
        : history_(history), change_(std::move(change)), name_(std::move(name)) {}

    void undo() override { history_.show(change_, false); }
    void redo() override {
        // Pushing a step runs redo once; the change is already made.
        if (kept_) {
            // Cleared so that every later redo, which follows an undo, puts the change back into
            // the record.
            kept_ = false;
            return;
        }
        history_.show(change_, true);
    }
    QString name(i18n::Language language) const { return name_ ? name_(language) : QString(); }

private:
    DocumentHistory& history_;
    RecordChange change_;
    editors::StepName name_;
    // True only until the redo that the push runs has passed.
    bool kept_ = true;
};

DocumentHistory::DocumentHistory(MainWindow& w, AppContext& ctx)
    : QObject(&w), w_(w), ctx_(ctx), stack_(new QUndoStack(this)) {
    undo_ = new QAction(this);
    undo_->setObjectName("mnuEditUndo");
    undo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    redo_ = new QAction(this);
    redo_->setObjectName("mnuEditRedo");
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(undo_, &QAction::triggered, this, &DocumentHistory::undo);
    connect(redo_, &QAction::triggered, this, &DocumentHistory::redo);
    connect(stack_, &QUndoStack::indexChanged, this, &DocumentHistory::updateActions);
    connect(&editors::EditorHub::instance(), &editors::EditorHub::recordChanged, this,
            [this](rq::Document* doc, const RecordChange& change, const editors::StepName& name) {
                // Changes the hub reports for any other document are not recorded here.
                if (doc == &ctx_.doc) record(change, name);
            });
    updateActions();
}

void DocumentHistory::record(const RecordChange& change, editors::StepName name) {
    // An empty change never becomes a step.
    if (change.empty()) return;
    auto* step = new RecordCommand(*this, change, std::move(name));
    // The stored text uses the language current at push time, while stepName looks the name up
    // again each time, so the menu texts follow a later language switch.
    step->setText(step->name(ctx_.settings.CurrentLanguage));
    stack_->push(step);
}

void DocumentHistory::undo() {
    // What is being typed is a change of its own, stored first and so undone first.
    w_.commitPendingEdits();
    // Said after the grid has gone to the place, which the reader says first.
    const QString step = stack_->canUndo() ? undoText() : QString();
    stack_->undo();
    ui::Announce(step);
}

void DocumentHistory::redo() {
    w_.commitPendingEdits();
    const QString step = stack_->canRedo() ? redoText() : QString();
    stack_->redo();
    ui::Announce(step);
}

void DocumentHistory::startNew() {
    stack_->clear();
    updateActions();
}

// setClean marks the current index, and the stack becomes unclean again as soon as it moves off
// that index.
void DocumentHistory::markSaved() { stack_->setClean(); }

void DocumentHistory::applyLanguage() { updateActions(); }

QString DocumentHistory::stepName(int index) const {
    // A command that is not a RecordCommand yields null here and so an empty name.
    const auto* step = dynamic_cast<const RecordCommand*>(stack_->command(index));
    return step ? step->name(ctx_.settings.CurrentLanguage) : QString();
}

QString DocumentHistory::undoText() const {
    const i18n::Language language = ctx_.settings.CurrentLanguage;
    // With nothing to undo, the action shows the main window's plain menu caption.
    if (!stack_->canUndo()) return w_.caption("mnuEditUndo");
    // The step to undo sits just below the index: with three steps and index 3 it is command 2.
    // redoText names the command at the index itself.
    return QString::fromStdString(i18n::Caption("Undo.Undo", language))
        .replace("%1", stepName(stack_->index() - 1));
}

QString DocumentHistory::redoText() const {
    const i18n::Language language = ctx_.settings.CurrentLanguage;
    if (!stack_->canRedo()) return w_.caption("mnuEditRedo");
    return QString::fromStdString(i18n::Caption("Undo.Redo", language)).replace("%1", stepName(stack_->index()));
}

void DocumentHistory::updateActions() {
    undo_->setText(undoText());
    undo_->setEnabled(stack_->canUndo());
    redo_->setText(redoText());
    redo_->setEnabled(stack_->canRedo());
}

void DocumentHistory::show(const RecordChange& change, bool after) {
    if (after) change.Redo(ctx_.doc.working);
    else change.Undo(ctx_.doc.working);
    // Every open editor re-reads the record, not only the one that made the change.
    for (QMdiSubWindow* sub : w_.mdiArea()->subWindowList()) editors::ReloadFromDocument(sub->widget());
    // The feature columns are refreshed only when the after side of the change carries options.
    if (change.after.options) emit editors::EditorHub::instance().featureColumnsChanged(&ctx_.doc);
    // The grid goes to where the change is, in its group.
    if (auto* grid = qobject_cast<editors::ChannelWindow*>(w_.child(editors::Editor::Channels));
        grid && change.group >= 0)
        grid->showChannel(change.group, change.channelNo);
}

}  // namespace rq::app
