// Which label each option word and each channel field shows, checked against a second,
// hand-written list of the labels. Nothing here reads the program's option or channel-field
// tables or its caption keys: every label below is the text the user reads, written out
// by hand, and each place that shows a label (the comparison, the printed report, the
// options window, the channel grid) is asked by behaviour which label goes with which word:
// change one word and see which row, control or column changes. So two caption keys
// swapped in the program's tables show up as a word shown under another word's label.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

#include "codeplug/defaults.h"
#include "codeplug/diff.h"
#include "codeplug/document.h"
#include "editors/editors.h"
#include "print/report.h"
#include "ui/scripted_prompter.h"

using namespace rq;

namespace {

struct Label {
    const char* english;
    const char* chinese;
    QString in(i18n::Language language) const {
        return QString::fromUtf8(language == i18n::English ? english : chinese);
    }
};

struct OptionLabel {
    OptionWord word;
    const char* name;  // for the failure message
    Label label;
};

// The label of every option word that has one, as the options window shows it.
const OptionLabel kOptionLabels[] = {
    {Tot, "Tot", {"Time Out Timer(TOT)[s]", "超时定时器(TOT)[秒]"}},
    {RbFrequency, "RbFrequency", {"RB Frequecy", "RB 频率"}},
    {RbTime, "RbTime", {"RB Time", "RB 时间"}},
    {CwSideTone, "CwSideTone", {"CW Side Tone", "CW 侧音"}},
    {FrequencyStep, "FrequencyStep", {"Frequency Step", "频率步进"}},
    {LcdDisplay, "LcdDisplay", {"LCD Display", "LCD 显示"}},
    {ScanMode, "ScanMode", {"Scan Mode", "扫描模式"}},
    {ScanResumeTime, "ScanResumeTime", {"Scan Resume Time", "扫描恢复时间"}},
    {LcdDisplayInTx, "LcdDisplayInTx", {"LCD Display In Tx", "发射时LCD显示"}},
    {SwrProtectValue, "SwrProtectValue", {"SWR Protect value", "驻波保护值"}},
    {BatteryProtectMin, "BatteryProtectMin", {"Battery Voltage Protect Value 1 -- Min", "电池电压保护值1--最低"}},
    {BatteryProtectMax, "BatteryProtectMax", {"Battery Voltage Protect Value 2 -- Max", "电池电压保护值2--最高"}},
    {LsbEnable, "LsbEnable", {"LSB Enable", "使用LSB"}},
    {UsbEnable, "UsbEnable", {"USB Enable", "使用USB"}},
    {FmEnable, "FmEnable", {"FM Enable", "使用FM"}},
    {AmEnable, "AmEnable", {"AM Enable", "使用AM"}},
    {PaEnable, "PaEnable", {"PA Enalbe", "使用PA"}},
    {CwEnable, "CwEnable", {"CW Enable", "使用CW"}},
    {FeatureColumnsOn, "FeatureColumnsOn", {"Single Change Data", "允许独立改变信道数据"}},
    {CommonOption, "CommonOption", {"Common Option", "信道设置公共信道"}},
    {SingleChangeRxTxFrequency,
     "SingleChangeRxTxFrequency",
     {"Single Change RX/TX Frequency", "允许独立改变收发频率"}},
    {FmSqCloseDelay, "FmSqCloseDelay", {"FM SQ Close Delay Time", "FM SQ关闭延时时间"}},
    {AmSqCloseDelay, "AmSqCloseDelay", {"AM SQ Close Delay Time", "AM SQ关闭延时时间"}},
    {CwUsbLsbSqCloseDelay,
     "CwUsbLsbSqCloseDelay",
     {"CW/USB/LSB SQ Close Delay Time", "CW/USB/LSB SQ关闭延时时间"}},
    {MicGain, "MicGain", {"MIC Gain", "MIC Gain"}},
    {MonGain, "MonGain", {"MON Gain", "MON Gain"}},
    {CommonBusy, "CommonBusy", {"BUSY", "BUSY"}},
    {CommonEcho, "CommonEcho", {"ECHO", "ECHO"}},
    {CommonHiCut, "CommonHiCut", {"HI-CUT", "HI-CUT"}},
    {CommonPlus10k, "CommonPlus10k", {"+10KHz", "+10KHz"}},
    {CommonNbAnl, "CommonNbAnl", {"NB/ANL", "NB/ANL"}},
    {CommonRb, "CommonRb", {"RB", "RB"}},
    {SwrProtectEnabled, "SwrProtectEnabled", {"SWR Protect Enabled", "驻波保护使能"}},
    {DcProtectEnabled, "DcProtectEnabled", {"DC Protect Enabled", "低电压保护使能"}},
    {SingleTone, "SingleTone", {"Single Tone", "单音"}},
    {ClarifierMode, "ClarifierMode", {"Clarifier Mode", "Clarifier Mode"}},
    {PushMode, "PushMode", {"Push Mode", "Push Mode"}},
    {CwSideVolume, "CwSideVolume", {"CW SIDE VOL", "CW SIDE VOL"}},
    {BeepVolume, "BeepVolume", {"BEEP VOL", "BEEP VOL"}},
    {VoxLevel, "VoxLevel", {"Vox Level", "声控等级"}},
    {VoxTime, "VoxTime", {"Vox Time", "声控时间"}},
    {TxGate, "TxGate", {"Tx Gate", "发射NG"}},
    {RxNc, "RxNc", {"Rx NC", "接收NC"}},
    {NrBypass, "NrBypass", {"NrBypass", "降噪NR"}},
    {MicType, "MicType", {"MicType", "MIC类型"}},
};

struct FieldLabel {
    const char* name;
    Label label;
    // Gives the first channel of group A a value of this field that reads differently.
    std::function<void(ChannelEntry&)> change;
};

const FieldLabel kFieldLabels[] = {
    {"RX", {"RX Frequency", "接收频率"}, [](ChannelEntry& c) { c.RxFreq.assign("28035000"); }},
    {"TX", {"TX FreQuency", "发射频率"}, [](ChannelEntry& c) { c.TxFreq.assign("28025000"); }},
    {"Busy", {"BUSY", "BUSY"}, [](ChannelEntry& c) { c.Busy = static_cast<int16_t>(1 - c.Busy); }},
    {"Echo", {"ECHO", "ECHO"}, [](ChannelEntry& c) { c.Echo = static_cast<int16_t>(1 - c.Echo); }},
    {"HiCut", {"HI-CUT", "HI-CUT"}, [](ChannelEntry& c) { c.HiCut = static_cast<int16_t>(1 - c.HiCut); }},
    {"Plus10k", {"+10KHz", "+10KHz"}, [](ChannelEntry& c) { c.Plus10k = static_cast<int16_t>(1 - c.Plus10k); }},
    {"NbAnl", {"NB/ANL", "NB/ANL"}, [](ChannelEntry& c) { c.NbAnl = static_cast<int16_t>(1 - c.NbAnl); }},
    {"Rb", {"RB", "RB"}, [](ChannelEntry& c) { c.Rb = static_cast<int16_t>(1 - c.Rb); }},
    {"Scan", {"Scan", "扫描"}, [](ChannelEntry& c) { c.ScanAdd = static_cast<int16_t>(1 - c.ScanAdd); }},
    {"Decode",
     {"CTCSS/DCS Decode", "CTCSS/DCS 解码"},
     [](ChannelEntry& c) {
         c.DecodeType = 1;
         c.DecodeCtcss = static_cast<int16_t>(c.DecodeCtcss == 12 ? 13 : 12);
     }},
    {"Encode",
     {"CTCSS/DCS Encode", "CTCSS/DCS 编码"},
     [](ChannelEntry& c) {
         c.EncodeType = 1;
         c.EncodeCtcss = static_cast<int16_t>(c.EncodeCtcss == 12 ? 13 : 12);
     }},
};

constexpr i18n::Language kLanguages[] = {i18n::English, i18n::Chinese};

Document DefaultDocument() {
    Document doc;
    BuildDefaultCodeplug(doc, "/nonexistent-rq-program", [] { return CivilDate{2024, 3, 5}; });
    return doc;
}

// Another value of the word, one the word can hold.
int16_t OtherValue(const CodeplugRecord& rec, OptionWord word) {
    const int16_t v = rec.option(word);
    return static_cast<int16_t>(v == 0 ? 1 : 0);
}

// The rows of the report's tables, each as its cells' texts.
QList<QStringList> Rows(const QString& html) {
    QList<QStringList> rows;
    static const QRegularExpression row("<tr>(.*?)</tr>"), cell("<t[hd][^>]*>(.*?)</t[hd]>");
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();) cells << c.next().captured(1);
        rows << cells;
    }
    return rows;
}

// The first row of `a` that differs from the same row of `b`, or -1.
int DifferingRow(const QList<QStringList>& a, const QList<QStringList>& b) {
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return i;
    return -1;
}

QString Html(const Document& doc, i18n::Language language) {
    print::Selection sel;
    sel.channels.push_back(print::ChannelRange{0, 1, 0, ChannelsPerGroup});
    sel.options = true;
    return print::ReportHtml(doc, sel, nullptr, language);
}

// A control's label as shown: the label itself, then only a unit in brackets.
bool ShowsLabel(const QString& shown, const QString& label) {
    return shown == label || (shown.startsWith(label) && shown.mid(label.size()).startsWith('['));
}

}  // namespace

class CaptionTest : public QObject {
    Q_OBJECT
    ui::ScriptedPrompter prompter;
private slots:
    // The comparison names a word by its label in Chinese (in English by its field name).
    void comparisonLabelsEachWordAndField() {
        const Document doc = DefaultDocument();
        for (const OptionLabel& o : kOptionLabels) {
            CodeplugRecord other = doc.working;
            other.option(o.word) = OtherValue(other, o.word);
            const auto diffs = diff::Compare(doc.working, doc.band, other, doc.band, i18n::Chinese);
            QCOMPARE(diffs.size(), std::size_t{1});
            const QString field = QString::fromStdString(diffs[0].field);
            QVERIFY2(field.contains(o.label.in(i18n::Chinese)),
                     qPrintable(QString("%1: the comparison names it \"%2\", not \"%3\"")
                                    .arg(o.name, field, o.label.in(i18n::Chinese))));
        }
        for (const FieldLabel& f : kFieldLabels) {
            CodeplugRecord other = doc.working;
            f.change(other.slot(0, 1));
            const auto diffs = diff::Compare(doc.working, doc.band, other, doc.band, i18n::Chinese);
            QCOMPARE(diffs.size(), std::size_t{1});
            const QString field = QString::fromStdString(diffs[0].field);
            QVERIFY2(field == f.label.in(i18n::Chinese),
                     qPrintable(QString("channel field %1: the comparison names it \"%2\", not \"%3\"")
                                    .arg(f.name, field, f.label.in(i18n::Chinese))));
        }
    }

    // The report's option row that changes with a word carries that word's label; the
    // channel column that changes with a field is headed by that field's label.
    void reportLabelsEachWordAndField() {
        const Document doc = DefaultDocument();
        for (i18n::Language language : kLanguages) {
            const QList<QStringList> before = Rows(Html(doc, language));
            for (const OptionLabel& o : kOptionLabels) {
                Document other = doc;
                other.working.option(o.word) = OtherValue(other.working, o.word);
                const QList<QStringList> after = Rows(Html(other, language));
                const int row = DifferingRow(before, after);
                QVERIFY2(row >= 0, o.name);
                QVERIFY2(after[row].value(0) == o.label.in(language),
                         qPrintable(QString("%1: the report labels it \"%2\", not \"%3\"")
                                        .arg(o.name, after[row].value(0), o.label.in(language))));
            }
            for (const FieldLabel& f : kFieldLabels) {
                Document other = doc;
                f.change(other.working.slot(0, 1));
                const QList<QStringList> after = Rows(Html(other, language));
                const int row = DifferingRow(before, after);
                QVERIFY2(row > 0, f.name);
                int column = 0;
                while (before[row].value(column) == after[row].value(column)) ++column;
                QVERIFY2(before[0].value(column) == f.label.in(language),
                         qPrintable(QString("channel field %1: the report heads its column \"%2\", not \"%3\"")
                                        .arg(f.name, before[0].value(column), f.label.in(language))));
            }
        }
    }

    // The options window control that shows a word is labelled with that word's label.
    void optionsWindowLabelsEachWord() {
        for (i18n::Language language : kLanguages) {
            Document doc = DefaultDocument();
            // With Rx NC on, the window shows NR bypass off whatever is stored.
            doc.working.option(RxNc) = 0;
            editors::OptionsWindow w(doc, language);
            const QList<QComboBox*> lists = w.findChildren<QComboBox*>();
            const QList<QCheckBox*> checks = w.findChildren<QCheckBox*>();
            for (const OptionLabel& o : kOptionLabels) {
                const int16_t old = doc.working.option(o.word);
                QList<int> listsBefore;
                QList<bool> checksBefore;
                for (QComboBox* l : lists) listsBefore << l->currentIndex();
                for (QCheckBox* c : checks) checksBefore << c->isChecked();
                doc.working.option(o.word) = OtherValue(doc.working, o.word);
                w.reloadFromDocument();
                QStringList shown;
                for (int i = 0; i < lists.size(); ++i)
                    if (lists[i]->currentIndex() != listsBefore[i]) shown << lists[i]->accessibleName();
                for (int i = 0; i < checks.size(); ++i)
                    if (checks[i]->isChecked() != checksBefore[i]) shown << checks[i]->text();
                doc.working.option(o.word) = old;
                w.reloadFromDocument();
                QVERIFY2(shown.size() == 1 && ShowsLabel(shown[0], o.label.in(language)),
                         qPrintable(QString("%1: the options window shows it under \"%2\", not \"%3\"")
                                        .arg(o.name, shown.join("\", \""), o.label.in(language))));
            }
        }
    }

    // The grid column that changes with a field is headed by that field's label.
    void gridHeadsEachField() {
        for (i18n::Language language : kLanguages) {
            Document doc = DefaultDocument();
            editors::ChannelWindow w(doc, language);
            QAbstractItemModel* model = w.findChild<QTableView*>("MSFlexGrid1")->model();
            const auto row = [model] {
                QStringList cells;
                for (int c = 0; c < model->columnCount(); ++c) cells << model->index(0, c).data().toString();
                return cells;
            };
            for (const FieldLabel& f : kFieldLabels) {
                const ChannelEntry old = doc.working.slot(0, 1);
                const QStringList before = row();
                f.change(doc.working.slot(0, 1));
                w.reloadFromDocument();
                const QStringList after = row();
                doc.working.slot(0, 1) = old;
                w.reloadFromDocument();
                int column = 0;
                while (column < before.size() && before[column] == after[column]) ++column;
                QVERIFY2(column < before.size(), f.name);
                const QString heading = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
                QVERIFY2(heading == f.label.in(language),
                         qPrintable(QString("channel field %1: the grid heads its column \"%2\", not \"%3\"")
                                        .arg(f.name, heading, f.label.in(language))));
            }
        }
    }
};

QTEST_MAIN(CaptionTest)
#include "test_captions.moc"
