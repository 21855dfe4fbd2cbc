// Small pieces shared by the editor windows: captions by key, the text-box key filter,
// and the notifier that lets one editor window adjust another.
#pragma once

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QObject>
#include <QString>
#include <functional>
#include <string_view>

#include "codeplug/channels.h"
#include "i18n/language.h"

namespace rq {
struct Document;
}

namespace rq::editors {

// The caption of `key` in `language` (1 English, 2 Chinese; anything else gives empty).
QString Cap(std::string_view key, i18n::Language language);

// Bytes of a fixed text field as shown on screen: one byte, one character.
QString FromBytes(std::string_view bytes);
// Text cut at its first NUL, nothing else removed.
QString BeforeNul(std::string_view bytes);

// Key and mouse filter for the in-place frequency box and the message lines. Copy, cut
// and paste keys, characters above 127 and the context menu are refused, and nothing
// can be dropped or middle-click pasted in, so only typed characters ever arrive.
class TextBoxGuard : public QObject {
    Q_OBJECT
public:
    // `allowed`: when not empty, the only printable characters that pass.
    // `onEnter`: run for Enter / Return, which is then swallowed.
    TextBoxGuard(QLineEdit* box, QString allowed, std::function<void()> onEnter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString allowed_;
    std::function<void()> onEnter_;
};

// Lets the editors of one document tell each other about changes that show elsewhere.
class EditorHub : public QObject {
    Q_OBJECT
public:
    static EditorHub& instance();
signals:
    // FeatureColumnsOn of `doc` changed; an open channel grid shows or hides its option
    // columns at once.
    void featureColumnsChanged(rq::Document* doc);
    // A window stored `change` into the working record of `doc`; the document's history
    // keeps it as one undo step called `name`.
    void recordChanged(rq::Document* doc, const rq::RecordChange& change,
                       const std::function<QString(i18n::Language language)>& name);
};

// What an undo step is called, in the language asked for.
using StepName = std::function<QString(i18n::Language language)>;
// Hands a change a window made to the document's history; an empty change is no step.
void ReportChange(rq::Document* doc, const rq::RecordChange& change, StepName name);

// The row at the foot of an editor window: a stretch, a Help button kept hidden (there is
// no help file to open) and Close. The window connects Close to what closing means for it.
struct ButtonRow {
    QHBoxLayout* layout = nullptr;
    QPushButton* help = nullptr;
    QPushButton* close = nullptr;
};
ButtonRow MakeButtonRow(QWidget* owner);
void CaptionButtonRow(const ButtonRow& row, i18n::Language language);

// Closes the window that hosts `w`: its sub-window when it sits in a workspace, else itself.
void CloseHostWindow(QWidget* w);

}  // namespace rq::editors
