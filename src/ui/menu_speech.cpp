/*
 * Replaces the accessible reading of menu and menu-bar items. MenuItemFactory answers for each
 * QAction shown in a menu or menu bar with a MenuItemAccessible tied to that widget. That item
 * reports the caption without markers and its key bindings in three fields. MenuKeysStyle lets the
 * keyboard highlight disabled items, and MakeMenusSpoken installs both for the whole application.
 */
#include "ui/menu_speech.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QWindow>

namespace rq::ui {

namespace {

// The caption as shown, without the access-key marker ("&&" stays one "&") and without
// the bracketed key of a Chinese caption ("新建(&N)" is "新建"): the key is told apart.
QString WithoutMarker(QString text) {
    // Compiled once. It takes out "(&", one character other than "&", then ")", so "(&&)" stays.
    static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
    text.remove(bracketed);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Trace "Save && E&xit": the first "&" of "&&" adds one "&" and the second is skipped by
        // continue. The "&" before "x" is dropped and "x" kept, giving "Save & Exit". A lone "&"
        // at the end is dropped.
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) out += QLatin1Char('&');
            ++i;
            if (i >= text.size()) break;
            if (text.at(i) == QLatin1Char('&')) continue;
        }
        out += text.at(i);
    }
    // A caption of the form "Text\tKey" shows the key in the shortcut column.
    return out.section(QLatin1Char('\t'), 0, 0);
}

// The letter after the access-key marker, empty when there is none.
QString AccessKey(const QString& text) {
    // Stops one short of the end, so a trailing "&" gives no key. Each "&&" is stepped over whole,
    // so "Save && E&xit" gives "X".
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

// One item of a menu or of the menu bar, as the toolkit's own item reads, except for its
// key bindings: the toolkit gives the shortcut alone, which readers take for a key path
// and do not say. Readers expect "access key;key path;shortcut".
class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // Both pointers are QPointers, so the interface turns invalid once the menu or the action is
    // destroyed.
    bool isValid() const override { return action_ && owner_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        if (!owner_) return nullptr;
        // An owner without its own window handle reports its nearest native parent's window.
        if (QWindow* w = owner_->windowHandle()) return w;
        const QWidget* native = owner_->nativeParentWidget();
        return native ? native->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && action_ && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu())
                                                        : nullptr;
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && action_ && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* sub = child(0);
        return sub && sub->rect().contains(x, y) ? sub : nullptr;
    }
    QRect rect() const override {
        if (!action_) return {};
        // Action geometry is relative to the owner; shifting it by the owner's global origin gives
        // screen coordinates. An owner that is neither a menu nor a menu bar gives an empty rect.
        if (auto* bar = qobject_cast<QMenuBar*>(owner_.data()))
            return bar->actionGeometry(action_).translated(bar->mapToGlobal(QPoint(0, 0)));
        if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
            return menu->actionGeometry(action_).translated(menu->mapToGlobal(QPoint(0, 0)));
        return {};
    }
    QAccessible::Role role() const override {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (!owner_->isVisible()) s.invisible = true;
        QAction* active = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(owner_.data())) active = menu->activeAction();
        else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) active = bar->activeAction();
        if (active == action_) s.focused = true;
        if (owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking)) s.hotTracked = true;
        // A disabled action is reported disabled and not focusable, though MenuKeysStyle still
        // lets the keyboard stop on it.
        if (action_->isSeparator() || !action_->isEnabled()) s.disabled = true;
        else s.focusable = true;
        if (action_->isCheckable()) s.checkable = true;
        if (action_->isChecked()) s.checked = true;
        if (action_->menu()) s.hasPopup = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        if (t == QAccessible::Name) return WithoutMarker(action_->text());
        if (t == QAccessible::Accelerator) {
            const QKeySequence key = action_->shortcut();
            // The shortcut wins when one is set. Otherwise the access-key letter is used, so
            // "&Open" with no shortcut gives "O".
            return key.isEmpty() ? AccessKey(action_->text()) : key.toString(QKeySequence::NativeText);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QStringList actionNames() const override {
        if (!action_ || !action_->isEnabled() || action_->isSeparator()) return {};
        // There is one action name: show the menu for an item with a submenu, press for any other.
        // Disabled items and separators offer none.
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!action_ || !action_->isEnabled()) return;
        if (name == pressAction()) {
            action_->trigger();
        } else if (name == showMenuAction()) {
            // Showing a submenu toggles: a visible submenu is hidden; otherwise the item is made
            // its owner's active one.
            if (action_->menu() && action_->menu()->isVisible()) action_->menu()->hide();
            else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) bar->setActiveAction(action_);
            else if (auto* menu = qobject_cast<QMenu*>(owner_.data())) menu->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override {
        if (!action_) return {};
        const QKeySequence key = action_->shortcut();
        const QString shortcut = key.isEmpty() ? QString() : key.toString(QKeySequence::NativeText);
        const QString letter = AccessKey(action_->text());
        if (shortcut.isEmpty() && letter.isEmpty()) return {};
        // Three fields in the order readers expect, with the key path always empty. "&New" with
        // Ctrl+N gives "N", "", "Ctrl+N", the shortcut in the platform's native text.
        return {letter, QString(), shortcut};
    }

private:
    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

// Menus and the menu bar ask for their items' reading through the factories first; the
// item belongs to the menu or menu bar that shows it.
QAccessibleInterface* MenuItemFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QAction")) return nullptr;
    auto* action = qobject_cast<QAction*>(object);
    if (!action) return nullptr;
    QWidget* owner = nullptr;
    // Keeps the last visible menu or menu bar found, else the first one found.
    for (QObject* shown : action->associatedObjects()) {
        if (qobject_cast<QMenu*>(shown) || qobject_cast<QMenuBar*>(shown)) {
            auto* widget = static_cast<QWidget*>(shown);
            // The submenu itself does not own its own entry in its parent.
            if (widget == action->menu()) continue;
            if (!owner || widget->isVisible()) owner = widget;
        }
    }
    // An action shown in no menu or menu bar gets null here, leaving it to other factories and the
    // toolkit's own reading.
    return owner ? new MenuItemAccessible(owner, action) : nullptr;
}

class MenuKeysStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Lets a menu's active item be a disabled one, so arrow keys stop on it; every other hint
        // goes to the base style.
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

void MakeMenusSpoken() {
    // The factory has to be in place before any menu item is first read. setStyle hands the new
    // style to the application, which owns it from then on.
    QAccessible::installFactory(MenuItemFactory);
    QApplication::setStyle(new MenuKeysStyle);
}

}  // namespace rq::ui
