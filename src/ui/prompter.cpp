#include "ui/prompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "i18n/captions.h"
#include "i18n/messages.h"
#include "ui/toolkit_language.h"

namespace rq::ui {
namespace {

// The catalogue has its own OK and Cancel captions; Yes, No and Retry come from the
// toolkit's translation, which relabels every standard button when it changes.
class CatalogueBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    void relabel() {
        const i18n::Language language = ToolkitLanguage();
        if (auto* ok = button(QMessageBox::Ok))
            ok->setText(QString::fromStdString(i18n::Text(i18n::Msg::OkCaption, language)));
        if (auto* cancel = button(QMessageBox::Cancel))
            cancel->setText(QString::fromStdString(i18n::Text(i18n::Msg::CancelCaption, language)));
    }

protected:
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) relabel();
    }
};

// A box with a short message is narrower than its title, and the window manager cuts the
// title ("RQ-7…mmer"): the box is made wide enough for the title, its bar's buttons and
// its frame. Called last: setting the icon or the buttons lays the box out anew and
// would drop the room made here.
void KeepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    const int wanted = title.horizontalAdvance(box.windowTitle()) + 4 * title.height() + 80;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

class MessageBoxPrompter final : public Prompter {
public:
    int show(QWidget* parent, const QString& text, int buttons, Icon icon) override {
        CatalogueBox box(parent);
        box.setWindowTitle(QString::fromStdString(i18n::Caption("App.Title", ToolkitLanguage())));
        box.setText(text);
        switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
        }
        struct Map {
            Button ours;
            QMessageBox::StandardButton qt;
        };
        static constexpr Map kMap[] = {{Yes, QMessageBox::Yes},
                                       {No, QMessageBox::No},
                                       {Ok, QMessageBox::Ok},
                                       {Retry, QMessageBox::Retry},
                                       {Cancel, QMessageBox::Cancel}};
        QMessageBox::StandardButtons qtButtons;
        for (const auto& m : kMap)
            if (buttons & m.ours) qtButtons |= m.qt;
        if (!qtButtons) qtButtons = QMessageBox::Ok;
        box.setStandardButtons(qtButtons);
        box.relabel();
        KeepTitleWhole(box);
        const int chosen = box.exec();
        for (const auto& m : kMap)
            if (chosen == m.qt) return m.ours;
        // Closing the box with Escape or the title bar counts as the safe answer.
        if (buttons & Cancel) return Cancel;
        if (buttons & No) return No;
        return Ok;
    }
};

MessageBoxPrompter g_boxes;
Prompter* g_current = nullptr;

}  // namespace

Prompter& prompter() { return g_current ? *g_current : g_boxes; }
void setPrompter(Prompter* p) { g_current = p; }

}  // namespace rq::ui
