#include "ui/accessible_name.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>

namespace rq::ui {

namespace {
// What a plain list does and a list with a text field leaves to the field: a click on the
// text opens the entries; Home, End and typing choose an entry.
class PlainListKeys : public QObject {
public:
    explicit PlainListKeys(QComboBox* list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            list_->showPopup();
            return true;
        }
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        int to = -1;
        if (key->key() == Qt::Key_Home) to = 0;
        else if (key->key() == Qt::Key_End) to = list_->count() - 1;
        else if (!key->text().isEmpty() && key->text().at(0).isPrint() && !key->text().at(0).isSpace()) {
            to = typedEntry(key->text());
            if (to < 0) return true;  // nothing starts so: the entry stays
        } else {
            return false;
        }
        if (to >= 0 && to != list_->currentIndex()) {
            list_->setCurrentIndex(to);
            emit list_->activated(to);
        }
        return true;
    }

private:
    // Keys typed one soon after another spell the start of an entry, so "88.5" or "D023N"
    // typed whole chooses that entry, not the last entry that starts with the last key. A
    // key alone, or the same key again and again, steps to the next entry that starts
    // with it.
    int typedEntry(const QString& text) {
        if (!lastKey_.isValid() || lastKey_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
        lastKey_.start();
        typed_ += text;
        // The same key again steps on before it spells: "88" read as a start would pass
        // over 85.4 for good. "88." spells 88.5 all the same.
        const bool oneKeyRepeated = typed_.count(typed_.front()) == typed_.size();
        return oneKeyRepeated ? startingWith(typed_.left(1), 1) : startingWith(typed_, 0);
    }

    // The first entry starting with `text`, counted from `from` places after the current
    // one and going round.
    int startingWith(const QString& text, int from) const {
        const int count = list_->count();
        for (int k = from; k < from + count; ++k) {
            const int i = (std::max(list_->currentIndex(), 0) + k) % count;
            if (list_->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
        }
        return -1;
    }

    QComboBox* list_;
    QString typed_;
    QElapsedTimer lastKey_;
};

QSet<QObject*>& Muted() {
    static QSet<QObject*> muted;
    return muted;
}

void PassOrDrop(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::ValueChanged:
    case QAccessible::NameChanged:
    case QAccessible::TextUpdated:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        if (Muted().contains(event->object())) return;
        break;
    default: break;
    }
    // On to the platform's bridge, which takes the events while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(PassOrDrop);
}
}  // namespace

void SetChangesSpoken(QObject* control, bool spoken) {
    if (spoken) {
        Muted().remove(control);
        return;
    }
    if (Muted().contains(control)) return;
    Muted().insert(control);
    QObject::connect(control, &QObject::destroyed, [control] { Muted().remove(control); });
    QAccessible::installUpdateHandler(PassOrDrop);
}

namespace {
class ArrivalQuiet : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || Muted().contains(watched)) return false;
        // Quiet while the box takes the focus, so the reader hears the focus move first.
        SetChangesSpoken(watched, false);
        QTimer::singleShot(0, watched, [watched] { SetChangesSpoken(watched, true); });
        return false;
    }
};
}  // namespace

void SpeakOnArrival(QWidget* box) { box->installEventFilter(new ArrivalQuiet(box)); }

namespace {
constexpr const char* kNoteName = "rqAnnouncement";

// The note is told to screen readers as a notification: a reader says a notification
// when it shows, whatever has the focus. (A change of the focused control's name or
// description would be the plain way, but this toolkit's bridge sends such a change
// without the new text, and the reader drops it.)
QAccessibleInterface* NoteAccessible(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->objectName() == QLatin1String(kNoteName))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

QLabel* NoteOf(QWidget* window, bool create) {
    auto* note = window->findChild<QLabel*>(QLatin1String(kNoteName), Qt::FindDirectChildrenOnly);
    if (note || !create) return note;
    static const bool installed = [] {
        QAccessible::installFactory(NoteAccessible);
        return true;
    }();
    (void)installed;
    note = new QLabel(window);
    note->setObjectName(QLatin1String(kNoteName));
    note->setFocusPolicy(Qt::NoFocus);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setForegroundRole(QPalette::ToolTipText);
    note->setFrameShape(QFrame::Box);
    note->setMargin(4);
    note->hide();
    return note;
}
}  // namespace

void Announce(const QString& text) {
    if (text.isEmpty()) return;
    QWidget* from = QApplication::focusWidget();
    QPointer<QWidget> origin = from ? from->window() : QApplication::activeWindow();
    // After the events already queued, so the reader has first said where the focus went.
    QTimer::singleShot(150, qApp, [text, origin] {
        QWidget* focus = QApplication::focusWidget();
        QPointer<QWidget> window = focus ? focus->window() : QApplication::activeWindow();
        // A message box that came up meanwhile (a warning about the same edit) keeps its
        // text clear: the note goes to the window the outcome happened in.
        if (qobject_cast<QMessageBox*>(window.data())) {
            window = origin;
            if (!window || qobject_cast<QMessageBox*>(window.data()))
                window = window && window->parentWidget() ? window->parentWidget()->window() : nullptr;
        }
        if (!window) return;
        QLabel* note = NoteOf(window, true);
        // Shown afresh each time: the reader speaks a notification as it appears.
        note->hide();
        note->setText(text);
        note->setAccessibleName(text);
        note->adjustSize();
        note->move((window->width() - note->width()) / 2, std::max(0, window->height() - note->height() - 40));
        note->raise();
        note->show();
        // Gone a few seconds later, when even a reader that has fallen behind has read it.
        const int turn = note->property("rqTurn").toInt() + 1;
        note->setProperty("rqTurn", turn);
        QPointer<QLabel> shown = note;
        QTimer::singleShot(6000, note, [shown, turn] {
            if (shown && shown->property("rqTurn").toInt() == turn) shown->hide();
        });
    });
}

QString ShownAnnouncement(QWidget* window) {
    if (!window) return {};
    QLabel* note = NoteOf(window->window(), false);
    return note && note->isVisible() ? note->text() : QString();
}

void SetSpokenName(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit())
        list->lineEdit()->setAccessibleName(name);
}

void NameFromLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    QString name = label->text().remove(QLatin1Char('&')).trimmed();
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A))) name.chop(1);
    SetSpokenName(control, name.trimmed());
}

void MakeListSpoken(QComboBox* list) {
    if (list->isEditable()) return;
    const QString name = list->accessibleName();
    list->setEditable(true);
    // A list kept silent while it is set up keeps its new text field silent too.
    if (Muted().contains(list)) SetChangesSpoken(list->lineEdit(), false);
    list->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* text = list->lineEdit();
    text->setReadOnly(true);
    text->setFrame(false);
    // No completer: it would offer entries as if the text could be typed.
    list->setCompleter(nullptr);
    auto* keys = new PlainListKeys(list);
    text->installEventFilter(keys);
    list->installEventFilter(keys);
    if (!name.isEmpty()) SetSpokenName(list, name);
}

}  // namespace rq::ui
