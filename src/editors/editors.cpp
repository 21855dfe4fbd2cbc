/*
 * Maps each Editor value to its object name and to a new window over a document, and maps a widget
 * back to its kind by qobject_cast. The three dispatch helpers forward to the EditorWindow
 * virtuals and ignore any other widget, except that ApplyLanguage also reaches IdentityWindow,
 * which is a QDialog rather than an EditorWindow.
 */
#include "editors/editors.h"

namespace rq::editors {

const char* ObjectName(Editor editor) {
    switch (editor) {
    case Editor::Channels: return "frmCommChInfo";
    case Editor::Options: return "FrmOptFeatures";
    case Editor::Messages: return "FrmEmbMsg";
    }
    // Reached only for a value outside the enumeration, for example one made by a cast.
    return "";
}

EditorWindow* CreateEditor(Editor editor, rq::Document& doc, i18n::Language language, QWidget* parent) {
    switch (editor) {
    case Editor::Channels: return new ChannelWindow(doc, language, parent);
    case Editor::Options: return new OptionsWindow(doc, language, parent);
    case Editor::Messages: return new MessagesWindow(doc, language, parent);
    }
    // Callers get no window for a value outside the enumeration.
    return nullptr;
}

std::optional<Editor> EditorOf(const QWidget* widget) {
    if (qobject_cast<const ChannelWindow*>(widget)) return Editor::Channels;
    if (qobject_cast<const OptionsWindow*>(widget)) return Editor::Options;
    if (qobject_cast<const MessagesWindow*>(widget)) return Editor::Messages;
    return std::nullopt;
}

void CommitPendingEdit(QWidget* editor) {
    if (auto* w = qobject_cast<EditorWindow*>(editor)) w->commitPendingEdit();
}

void ApplyLanguage(QWidget* editor, i18n::Language language) {
    if (auto* w = qobject_cast<EditorWindow*>(editor)) w->applyLanguage(language);
    else if (auto* e = qobject_cast<IdentityWindow*>(editor)) e->applyLanguage(language);
}

void ReloadFromDocument(QWidget* editor) {
    if (auto* w = qobject_cast<EditorWindow*>(editor)) w->reloadFromDocument();
}

}  // namespace rq::editors
