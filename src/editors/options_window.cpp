// The radio-wide options: 28 lists and 18 check boxes drawn from the option table, so every
// control follows the same store and show rules. The rules between options are written
// out here, beside the layout.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWheelEvent>
#include <QCoreApplication>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "codeplug/channels.h"
#include "codeplug/document.h"
#include "codeplug/option_table.h"
#include "editors/common.h"
#include "ui/accessible_name.h"
#include "editors/editors.h"

namespace rq::editors {

namespace {

constexpr int kListCount = 28;
constexpr int kCheckCount = 18;
constexpr int kCheckIdBase = 100;

// The VOIC box stays hidden and stands for no word.
constexpr int kVoiceCheck = 10;
constexpr const char* kVoiceCaption = "FrmOptFeatures.Check1_10";

// The modes, at least one of which stays enabled.
const std::vector<OptionWord>& Modes() { return OptionPanelOf(OptionPanel::Modes); }
// The switches common to every channel, cleared and locked while each channel has its own.
const std::vector<OptionWord>& CommonSwitches() { return OptionPanelOf(OptionPanel::CommonSwitches); }
bool IsMode(int word) { return std::find(Modes().begin(), Modes().end(), word) != Modes().end(); }

// The word each control edits, from the option table; -1 for none.
struct Controls {
    std::array<int, kListCount> listWord;
    std::array<int, kCheckCount> checkWord;
    Controls() {
        listWord.fill(-1);
        checkWord.fill(-1);
        for (const OptionDef& o : OptionWords()) {
            if (o.control == OptionControl::List) listWord[static_cast<std::size_t>(o.controlIndex)] = o.word;
            if (o.control == OptionControl::CheckBox) checkWord[static_cast<std::size_t>(o.controlIndex)] = o.word;
        }
    }
};
const Controls& Bound() {
    static const Controls c;
    return c;
}

// The entries of a word's list, in list order, for a language.
QStringList Entries(int word, i18n::Language language) {
    const OptionDef& o = OptionOf(word);
    QStringList out;
    for (int v = o.min; v <= o.max; ++v) out << QString::fromStdString(OptionEntryText(word, v, language));
    return out;
}

}  // namespace

struct OptionsWindow::Impl {
    OptionsWindow* q;
    rq::Document* doc;
    i18n::Language language = i18n::English;
    QComboBox* lists[kListCount]{};
    QLabel* labels[kListCount]{};
    QCheckBox* checks[kCheckCount]{};
    QGroupBox* modesBox = nullptr;
    QGroupBox* optionsBox = nullptr;
    ButtonRow buttons;
    QWidget* content = nullptr;
    QScrollArea* scroll = nullptr;

    using Block = std::array<int16_t, OptionWordCount>;

    QComboBox* listOf(OptionWord word) const { return lists[OptionOf(word).controlIndex]; }
    QLabel* labelOf(OptionWord word) const { return labels[OptionOf(word).controlIndex]; }
    QCheckBox* checkOf(OptionWord word) const { return checks[OptionOf(word).controlIndex]; }

    // A column of labelled lists, top to bottom.
    QGridLayout* listColumn(OptionPanel panel) const {
        const std::vector<OptionWord>& words = OptionPanelOf(panel);
        auto* grid = new QGridLayout;
        int row = 0;
        for (OptionWord w : words) {
            grid->addWidget(labelOf(w), row, 0);
            grid->addWidget(listOf(w), row, 1);
            ++row;
        }
        return grid;
    }

    // The modes, the channel options, the protections and the second column of lists.
    QLayout* rightColumn() {
        modesBox = new QGroupBox(q);
        modesBox->setObjectName("Frame1");
        auto* modes = new QGridLayout(modesBox);
        for (int i = 0; i < static_cast<int>(Modes().size()); ++i)
            modes->addWidget(checkOf(Modes()[static_cast<std::size_t>(i)]), i / 2, i % 2);

        optionsBox = new QGroupBox(q);
        optionsBox->setObjectName("Frame2");
        auto* options = new QGridLayout(optionsBox);
        int row = 0;
        for (OptionWord w : OptionPanelOf(OptionPanel::SingleChange))
            options->addWidget(checkOf(w), row++, 0, 1, 3);
        // The common switches indented under it, two to a row.
        options->setColumnMinimumWidth(0, 20);
        int slot = 0;
        for (OptionWord w : CommonSwitches()) {
            options->addWidget(checkOf(w), row + slot / 2, 1 + slot % 2);
            ++slot;
        }
        for (OptionWord w : OptionPanelOf(OptionPanel::Hidden)) checkOf(w)->setVisible(false);
        checks[kVoiceCheck]->setVisible(false);

        auto* right = new QVBoxLayout;
        right->addWidget(modesBox);
        right->addWidget(optionsBox);
        for (OptionWord w : OptionPanelOf(OptionPanel::Protections)) right->addWidget(checkOf(w));
        right->addLayout(listColumn(OptionPanel::MoreLists));
        right->addStretch();
        return right;
    }

    // Entry k of each list written at position k, so the lists hold exactly their entries.
    void initOptLists() {
        for (int i = 0; i < kListCount; ++i) {
            const QStringList entries = Entries(Bound().listWord[i], language);
            QComboBox* list = lists[i];
            for (int k = 0; k < entries.size(); ++k) {
                if (k < list->count()) list->setItemText(k, entries[k]);
                else list->addItem(entries[k]);
            }
            while (list->count() > entries.size()) list->removeItem(list->count() - 1);
        }
    }

    void showOptCaption() {
        q->setWindowTitle(Cap("FrmOptFeatures.Caption", language));
        for (int i = 0; i < kListCount; ++i) {
            const OptionDef& o = OptionOf(Bound().listWord[i]);
            labels[i]->setText(Cap(o.captionKey, language) + QString::fromLatin1(o.labelUnit));
            ui::NameFromLabel(labels[i], lists[i]);
        }
        for (int i = 0; i < kCheckCount; ++i) {
            const int word = Bound().checkWord[i];
            checks[i]->setText(Cap(word < 0 ? kVoiceCaption : OptionOf(word).captionKey, language));
        }
        modesBox->setTitle(Cap("FrmOptFeatures.Frame1", language));
        showTips();
        CaptionButtonRow(buttons, language);
    }

    // Each item says what it takes: the list's entries (first, second ... last for a long
    // list) with the unit, or on and off for a box, and the rule it is part of.
    void showTips() {
        const auto entry = [this](const OptionDef& o, int v) {
            return QString::fromStdString(OptionValueText(o.word, v, language));
        };
        for (int i = 0; i < kListCount; ++i) {
            const OptionDef& o = OptionOf(Bound().listWord[i]);
            QStringList values;
            if (o.max - o.min < 5) {
                for (int v = o.min; v <= o.max; ++v) values << entry(o, v);
            } else {
                values << entry(o, o.min) << entry(o, o.min + 1) << QStringLiteral("...") << entry(o, o.max);
            }
            QString tip = Cap("FrmOptFeatures.TipRange", language)
                              .replace("%1", Cap(o.captionKey, language))
                              .replace("%2", values.join(Cap("FrmOptFeatures.TipJoin", language)));
            if (o.word == VoxTime) tip += ' ' + Cap("FrmOptFeatures.TipVoxTime", language);
            if (o.word == RxNc || o.word == NrBypass) tip += ' ' + Cap("FrmOptFeatures.TipNoise", language);
            for (QWidget* w : {static_cast<QWidget*>(lists[i]), static_cast<QWidget*>(labels[i])}) {
                w->setToolTip(tip);
                w->setStatusTip(tip);
            }
        }
        for (int i = 0; i < kCheckCount; ++i) {
            const int word = Bound().checkWord[i];
            if (word < 0) continue;
            QString tip = Cap("FrmOptFeatures.TipCheck", language).replace("%1", checks[i]->text());
            if (IsMode(word)) tip += ' ' + Cap("FrmOptFeatures.TipMode", language);
            if (word == FeatureColumnsOn)
                tip = checks[i]->text() + ": " + Cap("FrmOptFeatures.TipSingleChange", language);
            checks[i]->setToolTip(tip);
            checks[i]->setStatusTip(tip);
        }
    }

    // Shows the record's words; writes nothing back, so opening never changes the record.
    // A word outside its list is shown as what it is, "? (512)", in an entry after the
    // list's own that stands for that value, so it is neither hidden behind another
    // entry nor replaced until the user picks one.
    void showOptFeat() {
        Block block = doc->working.OptionalFeatures;
        if (block[RxNc] == 1) block[NrBypass] = 0;  // the two noise options exclude each other
        for (int i = 0; i < kListCount; ++i) {
            const OptionDef& o = OptionOf(Bound().listWord[i]);
            const int word = block[o.word];
            const int pos = word - o.min;
            QComboBox* list = lists[i];
            if (list->count() == 0) {
                list->setCurrentIndex(-1);
            } else if (pos >= 0 && pos < list->count()) {
                list->setCurrentIndex(pos);
            } else {
                list->addItem(QStringLiteral("? (%1)").arg(word), word);
                list->setCurrentIndex(list->count() - 1);
            }
        }
        // A window narrower than its options scrolls: it never squeezes a list below its
        // longest entry, which a text field shows by its end ("elch Scan").
        for (QComboBox* list : lists) {
            list->setMinimumWidth(0);
            list->setMinimumWidth(list->sizeHint().width());
        }
        listOf(VoxTime)->setEnabled(block[VoxLevel] != 0);
        for (int i = 0; i < kCheckCount; ++i) {
            if (Bound().checkWord[i] < 0) continue;
            const OptionDef& o = OptionOf(Bound().checkWord[i]);
            const int word = block[o.word];
            checks[i]->setChecked(word == 0 || word == 1 ? word == 1 : o.checkFallback);
        }
        const bool single = block[FeatureColumnsOn] == 1;
        for (OptionWord w : CommonSwitches()) checkOf(w)->setEnabled(!single);
    }

    // Stores one control: ids 0-27 are the lists, 100-117 the check boxes.
    void saveOptFeat(int id) {
        Block block = doc->working.OptionalFeatures;
        if (id >= 0 && id < kListCount) {
            const OptionDef& o = OptionOf(Bound().listWord[id]);
            const int p = lists[id]->currentIndex();
            const QVariant held = lists[id]->currentData();  // the entry of a value outside the list
            if (held.isValid()) block[o.word] = static_cast<int16_t>(held.toInt());
            else if (p >= 0) block[o.word] = static_cast<int16_t>(p + o.min);
            const int value = block[o.word];
            if (o.word == VoxLevel) listOf(VoxTime)->setEnabled(value != 0);
            // The two noise options exclude each other.
            if (o.word == RxNc && value == 1) {
                listOf(NrBypass)->setCurrentIndex(0);
                block[NrBypass] = 0;
            }
            if (o.word == NrBypass && value == 1) {
                listOf(RxNc)->setCurrentIndex(0);
                block[RxNc] = 0;
            }
        } else if (id >= kCheckIdBase && id < kCheckIdBase + kCheckCount &&
                   Bound().checkWord[id - kCheckIdBase] >= 0) {
            const int box = id - kCheckIdBase;
            const int word = Bound().checkWord[box];
            block[word] = checks[box]->isChecked() ? 1 : 0;
            if (word == FeatureColumnsOn) {
                const bool on = checks[box]->isChecked();
                for (OptionWord w : CommonSwitches()) {
                    if (on) checkOf(w)->setChecked(false);
                    checkOf(w)->setEnabled(!on);
                    if (on) block[w] = 0;
                }
            }
            if (IsMode(word)) {
                bool any = false;
                for (OptionWord w : Modes()) any = any || checkOf(w)->isChecked();
                // At least one mode always stays enabled.
                if (!any) {
                    checks[box]->setChecked(true);
                    block[word] = 1;
                }
            }
        }
        const RecordChange change = ChannelStore(doc->working, doc->band).StoreOptionWords(block);
        QString key;
        if (id >= 0 && id < kListCount) key = QString::fromLatin1(OptionOf(Bound().listWord[id]).captionKey);
        else if (id >= kCheckIdBase && id < kCheckIdBase + kCheckCount &&
                 Bound().checkWord[id - kCheckIdBase] >= 0)
            key = QString::fromLatin1(OptionOf(Bound().checkWord[id - kCheckIdBase]).captionKey);
        ReportChange(doc, change, [key = key.toStdString()](i18n::Language language) {
            return Cap("Undo.Options", language).replace("%1", Cap(key, language).remove('&'));
        });
        if (id >= kCheckIdBase && Bound().checkWord[id - kCheckIdBase] == FeatureColumnsOn)
            emit EditorHub::instance().featureColumnsChanged(doc);
    }
};

OptionsWindow::OptionsWindow(rq::Document& doc, i18n::Language language, QWidget* parent)
    : EditorWindow(parent), d(new Impl) {
    d->q = this;
    d->doc = &doc;
    d->language = language;
    setObjectName(ObjectName(Editor::Options));

    for (int i = 0; i < kListCount; ++i) {
        d->lists[i] = new QComboBox(this);
        d->lists[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        d->lists[i]->setMaxVisibleItems(20);
        // As wide as the longest entry of the language shown, so no entry is cut off.
        d->lists[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        ui::MakeListSpoken(d->lists[i]);
        d->labels[i] = new QLabel(this);
        d->labels[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        d->labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(d->lists[i], &QComboBox::activated, this, [this, i] { d->saveOptFeat(i); });
    }
    for (int i = 0; i < kCheckCount; ++i) {
        d->checks[i] = new QCheckBox(this);
        d->checks[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        connect(d->checks[i], &QCheckBox::clicked, this, [this, i] { d->saveOptFeat(kCheckIdBase + i); });
    }

    // The main lists in two columns side by side, read down the first and then down the
    // second: one column of 23 is taller than the child area of a 1366x768 screen.
    const std::vector<OptionWord>& lists = OptionPanelOf(OptionPanel::Lists);
    const std::size_t firstHalf = (lists.size() + 1) / 2;
    QGridLayout* halves[2] = {new QGridLayout, new QGridLayout};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        QGridLayout* half = halves[i < firstHalf ? 0 : 1];
        const int row = static_cast<int>(i < firstHalf ? i : i - firstHalf);
        half->addWidget(d->labelOf(lists[i]), row, 0);
        half->addWidget(d->listOf(lists[i]), row, 1);
    }
    for (QGridLayout* half : halves) half->setRowStretch(half->rowCount(), 1);

    QLayout* right = d->rightColumn();

    // Everything sits in a scroll area, so a screen too small for the whole window still
    // reaches every option.
    d->content = new QWidget;
    d->content->setObjectName("OptionsContent");
    auto* layout = new QHBoxLayout(d->content);
    // No stretch factors: they would share the width by ratio and squeeze a list below
    // its longest entry.
    layout->addLayout(halves[0]);
    layout->addSpacing(16);
    layout->addLayout(halves[1]);
    layout->addSpacing(16);
    layout->addLayout(right);
    d->scroll = new QScrollArea(this);
    d->scroll->setObjectName("OptionsScroll");
    d->scroll->setFrameShape(QFrame::NoFrame);
    // Only a frame around the options: the focus goes to them, never to the frame, where
    // a screen reader would meet a nameless pane.
    d->scroll->setFocusPolicy(Qt::NoFocus);
    d->scroll->setWidgetResizable(true);
    d->scroll->setWidget(d->content);
    // The buttons stay below the scroll area: Close is always in view. Made after the
    // options, so it is also the last the Tab key reaches.
    d->buttons = MakeButtonRow(this);
    connect(d->buttons.close, &QPushButton::clicked, this, [this] { CloseHostWindow(this); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(d->scroll);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    d->buttons.layout->setContentsMargins(margin, margin / 2, margin, margin);
    outer->addLayout(d->buttons.layout);

    // The wheel scrolls the window, as in the channel grid; a list changes only when the
    // user opens it or steps through it with the keys.
    for (QComboBox* list : d->lists) {
        list->setFocusPolicy(Qt::StrongFocus);
        list->installEventFilter(this);
    }

    d->initOptLists();
    d->showOptCaption();
    d->showOptFeat();
}

OptionsWindow::~OptionsWindow() = default;

QSize OptionsWindow::sizeHint() const {
    // The whole window without scroll bars; the scroll area's own hint is capped small.
    // The lists' sizes are the style's, known once they are polished.
    d->content->ensurePolished();
    // Before the window is first shown the nested layouts still hold the hints they had
    // before the captions and list entries went in (a window a fifth of its width);
    // activating the layout works them out again.
    d->content->layout()->activate();
    const int frame = 2 * d->scroll->frameWidth();
    const QSize buttons = d->buttons.layout->sizeHint();
    const QSize content = d->content->sizeHint() + QSize(frame, frame);
    return {std::max(content.width(), buttons.width()), content.height() + buttons.height()};
}

bool OptionsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched)) {
        QCoreApplication::sendEvent(d->scroll->viewport(), event);
        return true;
    }
    return EditorWindow::eventFilter(watched, event);
}

void OptionsWindow::applyLanguage(i18n::Language language) {
    d->language = language;
    d->initOptLists();
    d->showOptCaption();
    d->showOptFeat();
}

void OptionsWindow::commitPendingEdit() {
    // Every choice is stored the moment it is made.
}

void OptionsWindow::reloadFromDocument() {
    d->initOptLists();
    d->showOptFeat();
}

}  // namespace rq::editors
