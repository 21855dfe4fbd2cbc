#include "editors/editors.h"

namespace rq::editors {

QWidget* CreateEditor(const QString& name, rq::Document& doc, i18n::Language language, QWidget* parent) {
    if (name == QLatin1String("frmCommChInfo")) return new ChannelWindow(doc, language, parent);
    if (name == QLatin1String("FrmOptFeatures")) return new OptionsWindow(doc, language, parent);
    if (name == QLatin1String("FrmEmbMsg")) return new MessagesWindow(doc, language, parent);
    return nullptr;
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
