/*
 * Lets F6 and Shift+F6 walk the focus through a list of window regions. InstallFocusCycle stores
 * the region callbacks once, shared by both shortcuts. Move calls every callback again at each
 * press, so a region hidden or emptied since then is skipped. Entry and FocusFirstControl choose
 * where inside a container the focus lands.
 */
#include "ui/focus_cycle.h"

#include <QApplication>
#include <QShortcut>
#include <memory>

namespace rq::ui {

namespace {

bool Holds(QWidget* region, QWidget* focus) {
    return region && focus && (region == focus || region->isAncestorOf(focus));
}

// Inside a region: where the focus was last, else its first control the Tab key reaches.
QWidget* Entry(QWidget* region) {
    if (QWidget* last = region->focusWidget(); last && last->isVisible()) return last;
    if (region->focusPolicy() & Qt::TabFocus) return region;
    for (QWidget* w : region->findChildren<QWidget*>())
        if (CanTakeFocus(w)) return w;
    return region;
}

void Move(const std::vector<FocusRegion>& regions, int step) {
    const int n = static_cast<int>(regions.size());
    QWidget* focus = QApplication::focusWidget();
    int current = -1;
    // The first region in the list that holds the focus counts, so with nested regions the earlier
    // one wins.
    for (int i = 0; i < n && current < 0; ++i)
        if (Holds(regions[i](), focus)) current = i;
    for (int k = 1; k <= n; ++k) {
        // Adding n*n keeps the left operand of % non-negative. With n = 3 and the focus in region
        // 2, F6 tries 0, then 1, then 2. With no region holding the focus, F6 starts at 0 and
        // Shift+F6 at 2. With n = 0 the loop never runs.
        const int i = ((current < 0 ? (step > 0 ? -1 : 0) : current) + step * k + n * n) % n;
        QWidget* target = regions[i]();
        if (target && target->isVisible() && target->isEnabled()) {
            Entry(target)->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

}  // namespace

bool CanTakeFocus(const QWidget* control) {
    return control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) &&
           control->width() > 0 && control->height() > 0;
}

void FocusFirstControl(QWidget* container) {
    // Back where the user was in it, when that control can still take the focus.
    if (QWidget* last = container->focusWidget(); last && last != container && CanTakeFocus(last)) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The focus chain is the Tab order; it passes through the container's children.
    for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (!container->isAncestorOf(w)) continue;
        if (CanTakeFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    container->setFocus(Qt::OtherFocusReason);
}

void InstallFocusCycle(QWidget* window, std::vector<FocusRegion> regions) {
    // Shared so both shortcut lambdas use one copy of the callbacks, which lives as long as either
    // connection.
    auto shared = std::make_shared<std::vector<FocusRegion>>(std::move(regions));
    auto* next = new QShortcut(QKeySequence(Qt::Key_F6), window);
    QObject::connect(next, &QShortcut::activated, window, [shared] { Move(*shared, +1); });
    auto* back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
    QObject::connect(back, &QShortcut::activated, window, [shared] { Move(*shared, -1); });
}

}  // namespace rq::ui
