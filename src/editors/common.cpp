/*
 * Turns caption keys and fixed byte fields into QStrings, filters key and mouse events on line
 * edits so only typed characters reach them, and holds the one process-wide notifier that editor
 * windows emit on. ReportChange and the options window send their news through that hub, and
 * listeners match the document pointer they receive. MakeButtonRow builds the Help and Close
 * buttons owned by the caller's window but leaves them without text; CaptionButtonRow must follow,
 * and again after each language change.
 */
#include "editors/common.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include "i18n/captions.h"

namespace rq::editors {

QString Cap(std::string_view key, i18n::Language language) {
    return QString::fromStdString(rq::i18n::Caption(key, language));
}

// Latin-1 maps each byte 0-255 to the code point of the same value, so a five-byte field always
// gives five characters, NULs and high bytes included.
QString FromBytes(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// With no NUL the whole view is kept; "AB\0CD" gives "AB", and a field starting with NUL gives an
// empty string.
QString BeforeNul(std::string_view bytes) {
    const auto nul = bytes.find('\0');
    return FromBytes(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
}

// The filter is parented to the box, so it is destroyed with it; turning off drags and drops
// closes the paths that bypass key events.
TextBoxGuard::TextBoxGuard(QLineEdit* box, QString allowed, std::function<void()> onEnter)
    : QObject(box), allowed_(std::move(allowed)), onEnter_(std::move(onEnter)) {
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setDragEnabled(false);
    box->setAcceptDrops(false);
    box->installEventFilter(this);
}

bool TextBoxGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is swallowed even when onEnter_ is empty, so the box itself never handles it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (onEnter_) onEnter_();
            return true;
        }
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Copy))
            return true;
        // Ctrl+X, Ctrl+V and Ctrl+C are also refused by key, for layouts where they do not match
        // the platform's standard sequences.
        if (key->modifiers() & Qt::ControlModifier) {
            const int k = key->key();
            if (k == Qt::Key_X || k == Qt::Key_V || k == Qt::Key_C) return true;
        }
        // Each character of the key text is checked: anything above 127 is refused, control
        // characters below 32 and 127 always pass (so Backspace and Delete still edit), and an
        // empty allowed_ lets all printable ASCII through.
        const QString text = key->text();
        for (const QChar c : text) {
            if (c.unicode() > 127) return true;
            if (c.unicode() >= 32 && c.unicode() < 127 && !allowed_.isEmpty() && !allowed_.contains(c))
                return true;
        }
        return false;
    }
    case QEvent::InputMethod:
        // Composed input is never ASCII-only typing; drop it.
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // Right button: no menu; middle button: no selection paste.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton ||
            static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            return true;
        return false;
    default: return QObject::eventFilter(watched, event);
    }
}

// Function-local static: one hub for the process, built on first use.
EditorHub& EditorHub::instance() {
    static EditorHub hub;
    return hub;
}

void ReportChange(rq::Document* doc, const rq::RecordChange& change, StepName name) {
    // An empty change emits nothing, so no undo step is made for a choice that left the record as
    // it was.
    if (!change.empty()) emit EditorHub::instance().recordChanged(doc, change, name);
}

ButtonRow MakeButtonRow(QWidget* owner) {
    ButtonRow row;
    row.layout = new QHBoxLayout;
    row.layout->addStretch();
    row.help = new QPushButton(owner);
    row.help->setObjectName("CommandHelp");
    row.help->setVisible(false);
    row.close = new QPushButton(owner);
    row.close->setObjectName("CommandClose");
    row.layout->addWidget(row.help);
    row.layout->addWidget(row.close);
    return row;
}

void CaptionButtonRow(const ButtonRow& row, i18n::Language language) {
    row.close->setText(Cap("editors.CommandClose", language));
    row.help->setText(Cap("editors.CommandHelp", language));
}

void CloseHostWindow(QWidget* w) {
    // Inside a QMdiSubWindow, closing only the child would leave an empty frame, so the frame is
    // closed instead.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
}

}  // namespace rq::editors
