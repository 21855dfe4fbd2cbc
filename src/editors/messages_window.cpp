// The two message lines the radio shows as its own information.
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "codeplug/channels.h"
#include "codeplug/document.h"
#include "editors/common.h"
#include "editors/editors.h"

namespace rq::editors {

namespace {
constexpr int kLineLength = 32;

// A line as the box shows it: up to its first NUL, or all 32 characters (trailing
// blanks included) when it has none.
QString LineText(const FixedText<kLineLength>& line) {
    return BeforeNul(std::string_view(line.bytes.data(), kLineLength));
}

}  // namespace

struct MessagesWindow::Impl : QObject {
    MessagesWindow* q;
    rq::Document* doc;
    i18n::Language language = i18n::English;
    QLineEdit* lines[2]{};
    QPushButton* close = nullptr;
    QPushButton* help = nullptr;

    FixedText<kLineLength>& field(int i) {
        return i == 0 ? doc->working.EmbeddedMessage.Line1 : doc->working.EmbeddedMessage.Line2;
    }

    // Only a line the user changed is stored, so a line that is merely visited keeps
    // its bytes, and a box left over from a replaced record never writes into the new one.
    void store(int i) {
        if (!lines[i]->isModified()) return;
        const QByteArray bytes = lines[i]->text().left(kLineLength).toLatin1();
        const RecordChange change =
            ChannelStore(doc->working, doc->band)
                .StoreMessageLine(i + 1, std::string_view(bytes.constData(), bytes.size()));
        lines[i]->setModified(false);
        ReportChange(doc, change, [line = i + 1](i18n::Language language) {
            return Cap("Undo.MessageLine", language).replace("%1", QString::number(line));
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            for (int i = 0; i < 2; ++i)
                if (watched == lines[i]) store(i);
        return false;
    }
};

MessagesWindow::MessagesWindow(rq::Document& doc, i18n::Language language, QWidget* parent)
    : EditorWindow(parent), d(new Impl) {
    d->q = this;
    d->doc = &doc;
    setObjectName(ObjectName(Editor::Messages));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setMaxLength(kLineLength);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(kLineLength + 2, 'W')));
        new TextBoxGuard(box, QString(), [this] { focusNextChild(); });
        box->installEventFilter(d.get());
        layout->addWidget(box);
        d->lines[i] = box;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    d->help = new QPushButton(this);
    d->help->setObjectName("CommandHelp");
    d->help->setVisible(false);
    d->close = new QPushButton(this);
    d->close->setObjectName("CommandClose");
    connect(d->close, &QPushButton::clicked, this, [this] { CloseHostWindow(this); });
    buttons->addWidget(d->help);
    buttons->addWidget(d->close);
    layout->addLayout(buttons);
    layout->addStretch();
    applyLanguage(language);
    reloadFromDocument();
}

MessagesWindow::~MessagesWindow() = default;

void MessagesWindow::applyLanguage(i18n::Language language) {
    d->language = language;
    setWindowTitle(Cap("FrmEmbMsg.Caption", language));
    // The two lines have no labels on screen; a reader still needs to tell them apart.
    d->lines[0]->setAccessibleName(Cap("Report.Line1", language));
    d->lines[1]->setAccessibleName(Cap("Report.Line2", language));
    d->close->setText(Cap("editors.CommandClose", language));
    d->help->setText(Cap("editors.CommandHelp", language));
}

void MessagesWindow::commitPendingEdit() {
    for (int i = 0; i < 2; ++i) d->store(i);
}

void MessagesWindow::reloadFromDocument() {
    for (int i = 0; i < 2; ++i) d->lines[i]->setText(LineText(d->field(i)));
}

}  // namespace rq::editors
