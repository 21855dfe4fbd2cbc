// The channel grid window: one group of the working record at a time, the group and
// band selectors and the six emergency-channel selectors.
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/document.h"
#include "codeplug/tables.h"
#include "editors/channel_grid.h"
#include "editors/common.h"
#include "ui/accessible_name.h"
#include "editors/editors.h"
#include "ui/prompter.h"

namespace rq::editors {

namespace {
const char* const kGroupNames[GroupCount] = {"A", "B", "C", "D", "E", "F"};
}  // namespace

struct ChannelWindow::Impl {
    ChannelWindow* q;
    rq::Document* doc;
    i18n::Language language = i18n::English;
    int currentChannel = 1;
    bool firstShow = true;

    ChannelModel* model = nullptr;
    ChannelGrid* grid = nullptr;
    QLabel* groupLabel = nullptr;
    QComboBox* groupList = nullptr;
    QLabel* bandLabel = nullptr;
    QComboBox* bandList = nullptr;
    QLabel* emergencyLabels[GroupCount]{};
    QComboBox* emergencyLists[GroupCount]{};
    ButtonRow buttons;
    QPushButton* edit = nullptr;
    QWidget* findBar = nullptr;
    QLabel* findLabel = nullptr;
    QLineEdit* findText = nullptr;
    QLabel* findNote = nullptr;

    int group() const { return model->group(); }

    // The band, the group and the group's emergency channel, in a row above the grid.
    QHBoxLayout* makeSelectors() {
        bandLabel = new QLabel(q);
        bandLabel->setObjectName("Label3");
        bandList = new QComboBox(q);
        bandList->setObjectName("Combo2");
        bandList->addItem(QString::fromLatin1(kBand28));
        bandList->addItem(QString::fromLatin1(kBand24));
        groupLabel = new QLabel(q);
        groupLabel->setObjectName("Label1");
        groupList = new QComboBox(q);
        groupList->setObjectName("Combo6");
        for (const char* name : kGroupNames) groupList->addItem(QString::fromLatin1(name));

        auto* top = new QHBoxLayout;
        top->addWidget(bandLabel);
        top->addWidget(bandList);
        top->addSpacing(20);
        top->addWidget(groupLabel);
        top->addWidget(groupList);
        top->addSpacing(20);
        for (int g = 0; g < GroupCount; ++g) {
            emergencyLabels[g] = new QLabel(q);
            emergencyLabels[g]->setObjectName(QStringLiteral("Label2_%1").arg(g));
            emergencyLists[g] = new QComboBox(q);
            emergencyLists[g]->setObjectName(QStringLiteral("Combo1_%1").arg(g));
            emergencyLists[g]->setMinimumContentsLength(3);
            top->addWidget(emergencyLabels[g]);
            top->addWidget(emergencyLists[g]);
            QObject::connect(emergencyLists[g], &QComboBox::activated, q, [this, g] { storeEmergency(g); });
        }
        top->addStretch();
        return top;
    }

    // The find bar, hidden until Ctrl+F, beside the buttons under the grid.
    void makeFindBar() {
        findBar = new QWidget(q);
        findBar->setObjectName("FindBar");
        findLabel = new QLabel(findBar);
        findText = new QLineEdit(findBar);
        findText->setObjectName("txtFind");
        findText->setMaxLength(10);
        findText->setFixedWidth(findText->fontMetrics().horizontalAdvance("0000.000000") + 16);
        findNote = new QLabel(findBar);
        findNote->setObjectName("lblFindNote");
        auto* findRow = new QHBoxLayout(findBar);
        findRow->setContentsMargins(0, 0, 0, 0);
        findRow->addWidget(findLabel);
        findRow->addWidget(findText);
        findRow->addWidget(findNote, 1);
        findBar->setVisible(false);
        QObject::connect(findText, &QLineEdit::returnPressed, q, [this] { findNext(); });
    }

    void updateCaption() {
        q->setWindowTitle(Cap("frmCommChInfo.Caption", language) +
                          QStringLiteral(" %1]---%2").arg(currentChannel).arg(groupList->currentText()));
    }

    // The six emergency lists, each sorted by channel number.
    void initComboList() {
        const ChannelStore store(doc->working, doc->band);
        for (int g = 0; g < GroupCount; ++g) {
            std::vector<int> numbers;
            for (int s = 1; s <= store.ChannelCount(g); ++s) numbers.push_back(doc->working.slot(g, s).ChannelNo);
            std::sort(numbers.begin(), numbers.end());
            emergencyLists[g]->clear();
            for (int n : numbers) emergencyLists[g]->addItem(QString::number(n));
        }
    }

    // Each selector shows its group's stored emergency channel and stores nothing:
    // looking at a file never changes it. A stored channel the group does not have is
    // shown as what it is, after the group's channels, and stays stored until the user
    // picks a channel or a channel of the record comes or goes (the store then points
    // it at a channel the group has).
    void syncEmergency() {
        for (int g = 0; g < GroupCount; ++g) {
            QComboBox* list = emergencyLists[g];
            if (list->count() == 0) continue;
            const int stored = doc->working.emergencyChannel(g) + 1;
            int i = list->findText(QString::number(stored));
            if (i < 0) i = list->findData(stored);
            if (i < 0) {
                list->addItem(QStringLiteral("? (%1)").arg(stored), stored);
                i = list->count() - 1;
            }
            list->setCurrentIndex(i);
        }
    }

    void storeEmergency(int g) {
        // The entry of a channel the group does not have stands for the value it shows.
        const QVariant shown = emergencyLists[g]->currentData();
        bool ok = false;
        const int n = shown.isValid() ? shown.toInt(&ok) : emergencyLists[g]->currentText().toInt(&ok);
        if (!ok) return;
        const RecordChange change = ChannelStore(doc->working, doc->band).StoreEmergencyChannel(g, n);
        ReportChange(doc, change, [g, n](i18n::Language language) {
            return Cap("Undo.Emergency", language)
                .replace("%1", QString(QChar('A' + g)))
                .replace("%2", QString::number(n));
        });
    }

    void showGroupSelectors() {
        for (int g = 0; g < GroupCount; ++g) {
            emergencyLabels[g]->setVisible(g == group());
            emergencyLists[g]->setVisible(g == group());
        }
    }

    void applyFeatureColumns() {
        const bool on = doc->working.option(FeatureColumnsOn) != 0;
        for (int c = 0; c < kGridColumns; ++c)
            if (IsSwitchField(c)) grid->setColumnHidden(c, !on);
        if (!on && grid->editor() && IsSwitchField(grid->currentIndex().column())) grid->commitPending();
    }

    void setGridData() {
        model->refreshAll();
        initComboList();
        syncEmergency();
        showGroupSelectors();
    }

    void selectBandOfDocument() {
        const int i = bandList->findText(QString::fromStdString(doc->CurrentBand));
        bandList->setCurrentIndex(i >= 0 ? i : 0);
    }

    void groupChosen(int index) {
        grid->commitPending();
        grid->selectionModel()->clearCurrentIndex();
        if (index < 0 || index >= GroupCount) return;
        doc->working.CurrentGroup = static_cast<int16_t>(index);
        setGridData();
        updateCaption();
    }

    // Enter in the find box: the next channel after the current one, in this group or
    // the groups after it, whose RX or TX has the text.
    void findNext() {
        const QString text = findText->text().trimmed();
        const int row = std::max(grid->currentIndex().row(), 0);
        const auto found =
            ChannelStore(doc->working, doc->band).FindFrequency(text.toStdString(), group(), row + 1);
        if (!found) {
            findNote->setText(text.isEmpty() ? QString() : Cap("Grid.FindNone", language).replace("%1", text));
            return;
        }
        findNote->clear();
        q->showChannel(found->first, found->second);
        findText->setFocus();
    }

    void bandChosen(int index) {
        const QString chosen = bandList->itemText(index);
        if (chosen == QString::fromStdString(doc->CurrentBand)) return;
        const int answer = rq::ui::ask(q, QString::fromStdString(i18n::Text(i18n::Msg::ClearAll, language)),
                                       rq::ui::Ok | rq::ui::Cancel, rq::ui::Icon::Warning);
        if (answer == rq::ui::Ok) {
            emit q->newDocumentRequested(BandIndexOf(chosen.toStdString()));
        } else {
            // The band in force stays shown: the selector never names a band not in use.
            selectBandOfDocument();
        }
    }
};

ChannelWindow::ChannelWindow(rq::Document& doc, i18n::Language language, QWidget* parent)
    : EditorWindow(parent), d(new Impl) {
    d->q = this;
    d->doc = &doc;
    d->language = language;
    setObjectName(ObjectName(Editor::Channels));

    d->model = new ChannelModel(doc, language, this);
    d->grid = new ChannelGrid(d->model, language, this);

    QHBoxLayout* top = d->makeSelectors();

    d->makeFindBar();
    auto* find = new QShortcut(QKeySequence::Find, this, this, &ChannelWindow::showFindBar);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    auto* hideFind = new QShortcut(QKeySequence(Qt::Key_Escape), d->findText, [this] {
        d->findBar->setVisible(false);
        d->grid->setFocus();
    });
    hideFind->setContext(Qt::WidgetShortcut);

    d->edit = new QPushButton(this);
    d->edit->setObjectName("CommandCHInfoEdit");
    d->edit->setVisible(false);
    d->buttons = MakeButtonRow(this);
    QHBoxLayout* buttons = d->buttons.layout;
    // The find bar and the buttons share the selectors' row: a row of their own under the
    // grid would take the 25th channel row from a 1366x768 screen.
    buttons->insertWidget(0, d->findBar, 1);
    buttons->insertWidget(2, d->edit);
    top->addLayout(buttons, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(d->grid, 1);

    // The window's size is its layout's: the grid asks for every column and 25 rows.

    connect(d->groupList, &QComboBox::activated, this, [this](int i) { d->groupChosen(i); });
    connect(d->bandList, &QComboBox::activated, this, [this](int i) { d->bandChosen(i); });
    connect(d->buttons.close, &QPushButton::clicked, this, [this] { CloseHostWindow(this); });
    connect(d->model, &ChannelModel::channelsChanged, this, [this] {
        d->initComboList();
        d->syncEmergency();
    });
    connect(d->grid, &ChannelGrid::channelEntered, this, [this](int channel) {
        d->currentChannel = channel;
        d->updateCaption();
    });
    connect(&EditorHub::instance(), &EditorHub::featureColumnsChanged, this, [this](rq::Document* changed) {
        if (changed == d->doc) d->applyFeatureColumns();
    });

    d->selectBandOfDocument();
    applyLanguage(language);
    d->setGridData();
    d->applyFeatureColumns();
}

ChannelWindow::~ChannelWindow() = default;

void ChannelWindow::applyLanguage(i18n::Language language) {
    d->language = language;
    d->model->setLanguage(language);
    d->grid->setLanguage(language);
    d->groupList->setCurrentIndex(d->group());
    d->bandLabel->setText(Cap("frmCommChInfo.Label3", language));
    d->groupLabel->setText(Cap("frmCommChInfo.Label1", language));
    const QString emergency = Cap("FrmOptFeatures.EmergencyChannel", language);
    for (int g = 0; g < GroupCount; ++g) {
        d->emergencyLabels[g]->setText(emergency + ' ' + d->groupList->itemText(g));
        ui::NameFromLabel(d->emergencyLabels[g], d->emergencyLists[g]);
    }
    ui::NameFromLabel(d->bandLabel, d->bandList);
    ui::NameFromLabel(d->groupLabel, d->groupList);
    CaptionButtonRow(d->buttons, language);
    d->findLabel->setText(Cap("Grid.FindLabel", language));
    ui::NameFromLabel(d->findLabel, d->findText);
    d->updateCaption();
}

void ChannelWindow::commitPendingEdit() {
    // The editor stays where it is, so typing can go on after a save or a write.
    d->grid->storePending();
}

void ChannelWindow::reloadFromDocument() {
    d->grid->discardPending();
    d->grid->selectionModel()->clearCurrentIndex();
    d->selectBandOfDocument();
    d->groupList->setCurrentIndex(d->group());
    d->setGridData();
    d->applyFeatureColumns();
    d->currentChannel = 1;
    d->updateCaption();
    if (isVisible()) d->grid->goTo(0, FieldRx);
}

void ChannelWindow::showChannel(int group, int channelNo) {
    d->grid->discardPending();
    if (group >= 0 && group < GroupCount && group != d->group()) {
        d->grid->selectionModel()->clearCurrentIndex();
        d->doc->working.CurrentGroup = static_cast<int16_t>(group);
        d->groupList->setCurrentIndex(group);
        d->setGridData();
    }
    d->grid->goTo(std::clamp(channelNo, 1, kGridRows) - 1, FieldRx);
    d->updateCaption();
}

void ChannelWindow::showFindBar() {
    d->findBar->setVisible(true);
    d->findText->setFocus();
    d->findText->selectAll();
}

void ChannelWindow::showEvent(QShowEvent* event) {
    EditorWindow::showEvent(event);
    if (d->firstShow) {
        // The editor starts on channel 1's RX cell.
        d->firstShow = false;
        d->grid->goTo(0, FieldRx);
    }
}

void ChannelWindow::closeEvent(QCloseEvent* event) {
    d->grid->commitPending();
    EditorWindow::closeEvent(event);
}

}  // namespace rq::editors
