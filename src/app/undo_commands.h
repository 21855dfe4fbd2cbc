// The document's history: every change a window, the import or a paste made to the working
// record is one step that Edit > Undo takes back and Edit > Redo makes again. The steps
// hold what the channel store handed back; nothing here changes the record any other way.
#pragma once

#include <QObject>
#include <QString>

#include "codeplug/channels.h"
#include "editors/common.h"

class QAction;
class QUndoStack;

namespace rq::app {

struct AppContext;
class MainWindow;

class DocumentHistory final : public QObject {
    Q_OBJECT
public:
    DocumentHistory(MainWindow& w, AppContext& ctx);

    QUndoStack& stack() const { return *stack_; }
    // Edit > Undo (Ctrl+Z) and Edit > Redo (Ctrl+Y, Ctrl+Shift+Z), their texts naming the step.
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }

    // Keeps a change already made to the working record as the next step.
    void record(const RecordChange& change, editors::StepName name);
    void undo();
    void redo();
    // Another record took the document's place (opened, read, new): nothing to undo.
    void startNew();
    // The working record was saved: the saved state is where the history is clean.
    void markSaved();
    void applyLanguage();

    // "Undo: A5 RX 28.400000", or the plain caption when there is nothing to undo.
    QString undoText() const;
    QString redoText() const;

private:
    friend class RecordCommand;
    // Puts one side of a change into the record and shows it in the open windows.
    void show(const RecordChange& change, bool after);
    QString stepName(int index) const;
    void updateActions();

    MainWindow& w_;
    AppContext& ctx_;
    QUndoStack* stack_;
    QAction* undo_;
    QAction* redo_;
};

}  // namespace rq::app
