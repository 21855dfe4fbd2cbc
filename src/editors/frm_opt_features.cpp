// The radio-wide options: 28 lists and 18 check boxes bound to the 51 option words
// through one table each, so every control follows the same store and show rules.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "codeplug/document.h"
#include "editors/common.h"
#include "editors/editors.h"

namespace rq::editors {

namespace {

// Must equal the number of kLists rows and of Entries cases 0-27.
constexpr int kListCount = 28;
constexpr int kCheckCount = 18;
// Check box i reaches saveOptFeat as id 100 + i, so one function serves both kinds without
// overlapping the list ids 0-27.
constexpr int kCheckIdBase = 100;

// How list i stands for its word: the shown position is word − offset.
struct ListRule {
    // The stored word is shown position + offset: RbFrequency has offset 30 over the entries
    // 300..3000 step 10, so word 30 shows "300" and word 100 shows position 70, "1000".
    OptionWord word;
    // BatteryProtectMin has offset 90 over Tenths(90, 170): word 125 gives position 35, shown
    // "12.5".
    int offset;
    const char* unit;  // appended to the label, the same in both languages
};

constexpr std::array<ListRule, kListCount> kLists = {{
    {Tot, 0, ""},                   // 0
    {RbFrequency, 30, "[Hz]"},      // 1
    {RbTime, 0, "[ms]"},            // 2
    {CwSideTone, 30, "[Hz]"},       // 3
    {FrequencyStep, 0, ""},         // 4
    {LcdDisplay, 0, ""},            // 5
    {ScanMode, 0, ""},              // 6
    {ScanResumeTime, 0, "[s]"},     // 7
    {LcdDisplayInTx, 0, ""},        // 8
    {SwrProtectValue, 12, ""},      // 9
    {BatteryProtectMin, 90, "[V]"}, // 10
    {BatteryProtectMax, 90, "[V]"}, // 11
    {FmSqCloseDelay, 0, "[ms]"},    // 12
    {AmSqCloseDelay, 0, "[ms]"},    // 13
    {CwUsbLsbSqCloseDelay, 0, "[ms]"},  // 14
    {SingleTone, 30, "[Hz]"},       // 15
    {ClarifierMode, 0, ""},         // 16
    {PushMode, 0, ""},              // 17
    {MicGain, 0, ""},               // 18
    {MonGain, 0, ""},               // 19
    {CwSideVolume, 0, ""},          // 20
    {BeepVolume, 0, ""},            // 21
    {VoxLevel, 0, ""},              // 22
    {VoxTime, 0, ""},               // 23
    {TxGate, 0, ""},                // 24
    {RxNc, 0, ""},                  // 25
    {NrBypass, 0, ""},              // 26
    {MicType, 0, ""},               // 27
}};

// Check box i: its word (none for the VOIC box) and what a word other than 0 or 1 shows.
struct CheckRule {
    // -1 marks box 10; showOptFeat skips it and saveOptFeat leaves the record untouched for its
    // clicks.
    int word;  // -1: no word
    // For example, a mode box whose word is 5 shows checked, while box 6 with word 5 shows
    // unchecked.
    bool fallback;
};

constexpr std::array<CheckRule, kCheckCount> kChecks = {{
    {LsbEnable, true}, {UsbEnable, true}, {FmEnable, true}, {AmEnable, true},
    {PaEnable, true}, {CwEnable, true},
    {FeatureColumnsOn, false}, {CommonOption, false}, {SingleChangeRxTxFrequency, false},
    {CommonBusy, false}, {-1, false}, {CommonEcho, true}, {CommonHiCut, false},
    {CommonPlus10k, false}, {CommonNbAnl, false}, {CommonRb, false},
    {SwrProtectEnabled, true}, {DcProtectEnabled, true},
}};

// Indices into kLists, not option words: list 22 holds VoxLevel.
constexpr int kVoxLevel = 22, kVoxTime = 23, kRxNc = 25, kNrBypass = 26;
// Check box 6, whose word is FeatureColumnsOn.
constexpr int kSingleChangeData = 6;
// Check boxes 0-5, the six mode boxes from LsbEnable to CwEnable.
constexpr int kFirstMode = 0, kLastMode = 5;
// Check boxes 9-15, from CommonBusy to CommonRb.
constexpr int kFirstCommon = 9, kLastCommon = 15;
// These boxes are built and bound but never shown; box 10 is also left out of the frame layout.
constexpr int kHiddenChecks[] = {7, 8, 10};

// Both ends are included: Series(30, 600, 30) gives 20 entries, 30 to 600.
QStringList Series(int first, int last, int step) {
    QStringList out;
    for (int v = first; v <= last; v += step) out << QString::number(v);
    return out;
}

// Values in tenths: Tenths(12, 200) gives 189 entries, "1.2" to "20.0".
QStringList Tenths(int first, int last) {
    QStringList out;
    for (int v = first; v <= last; ++v) out << QString::number(v / 10.0, 'f', 1);
    return out;
}

QStringList Words(std::initializer_list<const char*> keys, int language) {
    QStringList out;
    for (const char* k : keys) out << Cap(k, language);
    return out;
}

// The entries of list i, in list order, for a language.
QStringList Entries(int list, int language) {
    const QString off = Cap("FrmOptFeatures.Off", language);
    switch (list) {
    // Off takes position 0, so word 0 means Off and word 1 shows "30".
    case 0: return QStringList{off} + Series(30, 600, 30);
    case 1: case 3: case 15: return Series(300, 3000, 10);
    case 2: return Series(50, 1000, 50);
    // Fixed texts, the same in both languages.
    case 4: return {"10KHz", "5KHz", "1KHz", "100Hz", "10Hz"};
    case 5: case 24: case 25: case 26:
        return Words({"FrmOptFeatures.Off", "FrmOptFeatures.On"}, language);
    case 6: return Words({"FrmOptFeatures.ScanMode0", "FrmOptFeatures.ScanMode1"}, language);
    case 7: return Series(1, 60, 1);
    case 8:
        return Words({"FrmOptFeatures.LcdInTx0", "FrmOptFeatures.LcdInTx1", "FrmOptFeatures.LcdInTx2",
                      "FrmOptFeatures.LcdInTx3"}, language);
    case 9: return Tenths(12, 200);
    case 10: case 11: return Tenths(90, 170);
    case 12: case 13: return Series(5, 300, 5);
    case 14: return Series(5, 1000, 5);
    case 16:
        return Words({"FrmOptFeatures.Clarifier0", "FrmOptFeatures.Clarifier1", "FrmOptFeatures.Clarifier2"},
                     language);
    case 17: return Words({"FrmOptFeatures.Push0", "FrmOptFeatures.Push1", "FrmOptFeatures.Push2"}, language);
    // Off is word 0 and word n shows n, up to 63.
    case 18: case 19: case 20: case 21: return QStringList{off} + Series(1, 63, 1);
    case 22: return QStringList{off} + Series(1, 9, 1);
    // No Off entry here: the list is disabled instead while VoxLevel is 0.
    case 23: return Series(1, 9, 1);
    case 27: return {"EL", "DY"};
    // An empty list is left with no current entry by showOptFeat.
    default: return {};
    }
}

// Main column and second column of lists, top to bottom.
constexpr int kMainColumn[] = {18, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 27};
// Lists 22-26; with the 23 of kMainColumn every list is placed once.
constexpr int kSecondColumn[] = {22, 23, 24, 25, 26};

}  // namespace

struct FrmOptFeatures::Impl {
    FrmOptFeatures* q;
    rq::Document* doc;
    int language = 1;
    QComboBox* lists[kListCount]{};
    QLabel* labels[kListCount]{};
    QCheckBox* checks[kCheckCount]{};
    QGroupBox* frame1 = nullptr;
    QGroupBox* frame2 = nullptr;
    QPushButton* close = nullptr;
    QPushButton* help = nullptr;

    using Block = std::array<int16_t, OptionWordCount>;

    // Entry k of each list written at position k, so the lists hold exactly their entries.
    void initOptLists() {
        // Texts are rewritten in place, and entries past the list's own, such as a "? (n)" entry,
        // are removed, so showOptFeat must run afterwards to bring them back; each caller does so.
        for (int i = 0; i < kListCount; ++i) {
            const QStringList entries = Entries(i, language);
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
        for (int i = 0; i < kListCount; ++i)
            labels[i]->setText(Cap("FrmOptFeatures.Label1_" + std::to_string(i), language) +
                               QString::fromLatin1(kLists[i].unit));
        for (int i = 0; i < kCheckCount; ++i)
            checks[i]->setText(Cap("FrmOptFeatures.Check1_" + std::to_string(i), language));
        frame1->setTitle(Cap("FrmOptFeatures.Frame1", language));
        close->setText(Cap("editors.CommandClose", language));
        help->setText(Cap("editors.CommandHelp", language));
    }

    // Shows the record's words; writes nothing back, so opening never changes the record.
    // A word outside its list is shown as what it is, "? (512)", in an entry after the
    // list's own that stands for that value, so it is neither hidden behind another
    // entry nor replaced until the user picks one.
    void showOptFeat() {
        // A copy: the NrBypass adjustment below changes only what is shown, never the stored
        // record.
        Block block = doc->working.OptionalFeatures;
        if (block[RxNc] == 1) block[NrBypass] = 0;  // the two noise options exclude each other
        for (int i = 0; i < kListCount; ++i) {
            const int word = block[kLists[i].word];
            // A negative or too-large position means the word has no entry in the list.
            const int pos = word - kLists[i].offset;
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
        // VoxTime is usable only while VoxLevel is not Off, matching the rule saveOptFeat keeps.
        lists[kVoxTime]->setEnabled(block[VoxLevel] != 0);
        for (int i = 0; i < kCheckCount; ++i) {
            if (kChecks[i].word < 0) continue;
            const int word = block[kChecks[i].word];
            checks[i]->setChecked(word == 0 || word == 1 ? word == 1 : kChecks[i].fallback);
        }
        // Boxes 9-15 are disabled while box 6 is on, as saveOptFeat leaves them after it is
        // ticked.
        const bool single = block[FeatureColumnsOn] == 1;
        for (int i = kFirstCommon; i <= kLastCommon; ++i) checks[i]->setEnabled(!single);
    }

    // Stores one control: ids 0-27 are the lists, 100-117 the check boxes.
    void saveOptFeat(int id) {
        // The copy is edited and written back whole, so linked words change together.
        Block block = doc->working.OptionalFeatures;
        if (id >= 0 && id < kListCount) {
            const int p = lists[id]->currentIndex();
            // Data is set only on an added "? (n)" entry, so choosing it stores the value it shows
            // and leaves the word as it was.
            const QVariant held = lists[id]->currentData();  // the entry of a value outside the list
            if (held.isValid()) block[kLists[id].word] = static_cast<int16_t>(held.toInt());
            else if (p >= 0) block[kLists[id].word] = static_cast<int16_t>(p + kLists[id].offset);
            const int value = block[kLists[id].word];
            if (id == kVoxLevel) lists[kVoxTime]->setEnabled(value != 0);
            // RxNc and NrBypass exclude each other: turning one to 1 resets the other's list and
            // word to 0, in either direction.
            if (id == kRxNc && value == 1) {
                lists[kNrBypass]->setCurrentIndex(0);
                block[NrBypass] = 0;
            }
            if (id == kNrBypass && value == 1) {
                lists[kRxNc]->setCurrentIndex(0);
                block[RxNc] = 0;
            }
        } else if (id >= kCheckIdBase && id < kCheckIdBase + kCheckCount && kChecks[id - kCheckIdBase].word >= 0) {
            const int box = id - kCheckIdBase;
            block[kChecks[box].word] = checks[box]->isChecked() ? 1 : 0;
            // Ticking box 6 unticks and disables boxes 9-15 and zeroes the words CommonBusy
            // through CommonRb; unticking only re-enables the boxes, and their words stay 0.
            if (box == kSingleChangeData) {
                const bool on = checks[box]->isChecked();
                for (int i = kFirstCommon; i <= kLastCommon; ++i) {
                    if (on) checks[i]->setChecked(false);
                    checks[i]->setEnabled(!on);
                }
                if (on)
                    for (int w = CommonBusy; w <= CommonRb; ++w) block[w] = 0;
            }
            if (box >= kFirstMode && box <= kLastMode) {
                bool any = false;
                for (int i = kFirstMode; i <= kLastMode; ++i) any = any || checks[i]->isChecked();
                // At least one mode always stays enabled.
                if (!any) {
                    // Unticking the last mode box ticks it again and stores 1, so the record never
                    // has all six modes at 0.
                    checks[box]->setChecked(true);
                    block[kChecks[box].word] = 1;
                }
            }
        }
        doc->working.OptionalFeatures = block;
        // Only box 6 is announced, so an open channel grid of the same document shows or hides its
        // option columns at once.
        if (id == kCheckIdBase + kSingleChangeData) emit EditorHub::instance().featureColumnsChanged(doc);
    }
};

FrmOptFeatures::FrmOptFeatures(rq::Document& doc, int language, QWidget* parent)
    : EditorWindow(parent), d(new Impl) {
    d->q = this;
    d->doc = &doc;
    d->language = language;
    setObjectName("FrmOptFeatures");

    for (int i = 0; i < kListCount; ++i) {
        d->lists[i] = new QComboBox(this);
        d->lists[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        d->lists[i]->setMaxVisibleItems(20);
        d->labels[i] = new QLabel(this);
        d->labels[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        d->labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // activated fires only on a user choice, not on setCurrentIndex, so showOptFeat and the
        // exclusion resets never trigger a store.
        connect(d->lists[i], &QComboBox::activated, this, [this, i] { d->saveOptFeat(i); });
    }
    for (int i = 0; i < kCheckCount; ++i) {
        d->checks[i] = new QCheckBox(this);
        d->checks[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // clicked is not sent by setChecked, so the unticking done inside saveOptFeat does not
        // call it again.
        connect(d->checks[i], &QCheckBox::clicked, this, [this, i] { d->saveOptFeat(kCheckIdBase + i); });
    }

    auto* main = new QGridLayout;
    int row = 0;
    for (int i : kMainColumn) {
        main->addWidget(d->labels[i], row, 0);
        main->addWidget(d->lists[i], row, 1);
        ++row;
    }
    main->setRowStretch(row, 1);

    d->frame1 = new QGroupBox(this);
    d->frame1->setObjectName("Frame1");
    auto* modes = new QGridLayout(d->frame1);
    // Three rows of two: box i goes to row i / 2, column i % 2.
    for (int i = kFirstMode; i <= kLastMode; ++i) modes->addWidget(d->checks[i], i / 2, i % 2);

    d->frame2 = new QGroupBox(this);
    d->frame2->setObjectName("Frame2");
    auto* options = new QGridLayout(d->frame2);
    // Box 6 spans the first row; the narrow column 0 indents boxes 9-15 beneath it.
    options->addWidget(d->checks[kSingleChangeData], 0, 0, 1, 3);
    options->setColumnMinimumWidth(0, 20);
    int slot = 0;
    for (int i = kFirstCommon; i <= kLastCommon; ++i) {
        // With box 10 skipped, boxes 9 and 11-15 fill rows 1-3 of columns 1 and 2.
        if (i == 10) continue;
        options->addWidget(d->checks[i], 1 + slot / 2, 1 + slot % 2);
        ++slot;
    }
    for (int i : kHiddenChecks) d->checks[i]->setVisible(false);

    auto* second = new QGridLayout;
    row = 0;
    for (int i : kSecondColumn) {
        second->addWidget(d->labels[i], row, 0);
        second->addWidget(d->lists[i], row, 1);
        ++row;
    }

    d->help = new QPushButton(this);
    d->help->setObjectName("CommandHelp");
    d->help->setVisible(false);
    d->close = new QPushButton(this);
    d->close->setObjectName("CommandClose");
    connect(d->close, &QPushButton::clicked, this, [this] { CloseHostWindow(this); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(d->help);
    buttons->addWidget(d->close);

    auto* right = new QVBoxLayout;
    right->addWidget(d->frame1);
    right->addWidget(d->frame2);
    // Boxes 16 and 17, the SWR and DC protection words, sit outside both frames.
    right->addWidget(d->checks[16]);
    right->addWidget(d->checks[17]);
    right->addLayout(second);
    right->addStretch();
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(main, 3);
    layout->addSpacing(16);
    layout->addLayout(right, 2);

    // Lists must hold their entries before showOptFeat picks positions in them.
    d->initOptLists();
    d->showOptCaption();
    d->showOptFeat();
}

FrmOptFeatures::~FrmOptFeatures() { delete d; }

void FrmOptFeatures::applyLanguage(int language) {
    // Lists are refilled in the new language, which drops any "? (n)" entries, and showOptFeat
    // then shows the record again.
    d->language = language;
    d->initOptLists();
    d->showOptCaption();
    d->showOptFeat();
}

void FrmOptFeatures::commitPendingEdit() {
    // Every choice is stored the moment it is made.
}

// The language is unchanged, so captions stay; the lists are reset and the new record's words are
// shown.
void FrmOptFeatures::reloadFromDocument() {
    d->initOptLists();
    d->showOptFeat();
}

}  // namespace rq::editors
