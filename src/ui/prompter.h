// One way to show messages: every message box and question of the program goes through
// the current Prompter. The real one uses QMessageBox with the application title; tests
// install a ScriptedPrompter so no test ever blocks on a modal box.
#pragma once

#include <QString>

#include "i18n/buttons.h"

class QWidget;

namespace rq::ui {

using i18n::Button;
using i18n::Icon;
using enum i18n::Button;

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual int show(QWidget* parent, const QString& text, int buttons, Icon icon) = 0;
};

// The current prompter; the message-box one unless another was installed.
Prompter& prompter();
// Installs p (not owned); nullptr restores the message-box prompter.
void setPrompter(Prompter* p);

// Shortcuts used everywhere.
inline void inform(QWidget* parent, const QString& text, Icon icon = Icon::Information) {
    prompter().show(parent, text, Ok, icon);
}
inline int ask(QWidget* parent, const QString& text, int buttons, Icon icon = Icon::Question) {
    return prompter().show(parent, text, buttons, icon);
}

}  // namespace rq::ui
