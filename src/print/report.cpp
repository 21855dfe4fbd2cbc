#include "print/report.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QBuffer>
#include <QTextDocument>
#include <cctype>

#include "codeplug/channels.h"
#include "codeplug/datafile.h"
#include "codeplug/identity_fields.h"
#include "codeplug/option_table.h"
#include "i18n/captions.h"

namespace rq::print {

namespace {

QString Caption(const char* key, i18n::Language language) {
    return QString::fromStdString(i18n::Caption(key, language));
}

// Record text is single-byte; each byte stands for its Latin-1 character.
QString RecordText(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<int>(s.size())).toHtmlEscaped();
}

QString CutField(const std::string& raw) {
    const auto nul = raw.find('\0');
    std::string s = nul == std::string::npos ? raw : raw.substr(0, nul);
    return RecordText(s);
}

const QString kTable = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">";

// A frequency or a list value broken over two lines reads as two values.
QString Cell(const QString& s, bool header = false) {
    return header ? "<th style=\"white-space:nowrap\">" + s + "</th>"
                  : "<td style=\"white-space:nowrap\">" + s + "</td>";
}

void ChannelSection(QString& html, const Document& doc, const ChannelRange& r, i18n::Language language) {
    const CodeplugRecord& rec = doc.working;
    for (int g = r.firstGroup; g <= r.lastGroup; ++g) {
        const int from = r.eachGroup || g == r.firstGroup ? r.firstChannel : 1;
        const int to = r.eachGroup || g == r.lastGroup ? r.lastChannel : ChannelsPerGroup;
        html += "<h3>" + Caption("Report.Group", language) + " " + QChar('A' + g) + " (" + QString::number(from) +
                " - " + QString::number(to) + ")</h3>";
        std::vector<const ChannelEntry*> rows;
        for (int n = from; n <= to; ++n)
            if (const int s = FindSlotByChannelNo(rec, g, n)) rows.push_back(&rec.slot(g, s));
        if (rows.empty()) {
            html += "<p>" + Caption("Report.NoChannels", language) + "</p>";
            continue;
        }
        // The heading row in <thead>: a table that runs onto the next page repeats it there.
        html += kTable + "<thead><tr>";
        html += Cell(Caption("frmCommChInfo.Col0", language), true);
        for (int f = FieldRx; f < ChannelFieldEnd; ++f)
            html += Cell(Caption(FieldOf(static_cast<ChannelField>(f)).captionKey, language), true);
        html += "</tr></thead>";
        for (const ChannelEntry* ch : rows) {
            html += "<tr>" + Cell(QString::number(ch->ChannelNo));
            for (int f = 1; f < ChannelFieldEnd; ++f) {
                const CellText t = ChannelCellText(*ch, f, language, doc.band);
                html += Cell(QString::fromStdString(t.text).toHtmlEscaped());
            }
            html += "</tr>";
        }
        html += "</table>";
        const int emergency = rec.emergencyChannel(g);
        html += "<p>" + Caption("Report.Emergency", language) + " " + QChar('A' + g) + ": " +
                (emergency >= 0 ? QString::number(emergency + 1) : Caption("Report.None", language)) + "</p>";
    }
}

void OptionsSection(QString& html, const CodeplugRecord& rec, i18n::Language language) {
    html += "<h2>" + Caption("FrmOptFeatures.Caption", language) + "</h2>";
    html += kTable;
    // In the options window's reading order, so the paper and the screen can be read side
    // by side; the emergency channels are printed with their groups.
    for (const OptionWord w : OptionWindowOrder()) {
        const OptionDef& o = OptionOf(w);
        const QString label = o.captionKey ? Caption(o.captionKey, language) : QString::fromLatin1(o.name);
        const int value = rec.OptionalFeatures[static_cast<std::size_t>(w)];
        html += "<tr>" + Cell(label.toHtmlEscaped()) +
                Cell(QString::fromStdString(OptionValueText(w, value, language)).toHtmlEscaped()) + "</tr>";
    }
    html += "</table>";
}

void IdentitySection(QString& html, const Document& doc, const ManufacturingRecord& m, i18n::Language language) {
    html += "<h2>" + Caption("FrmEMG.Caption", language) + "</h2>";
    html += kTable;
    for (const IdentityFieldDef& f : IdentityFields()) {
        const std::string value = f.source == IdentitySource::Band ? doc.CurrentBand : ShownIdentityValue(m, f);
        html += "<tr>" + Cell(Caption(f.captionKey, language)) + Cell(RecordText(value)) + "</tr>";
    }
    html += "</table>";
}

// "A12", "a 12", "12" or "" into (group or -1 for any, channel or -1 for any).
bool ParseEnd(std::string_view t, int& group, int& channel) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    group = channel = -1;
    if (t.empty()) return true;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t.front())));
    if (c >= 'A' && c <= 'F') {
        group = c - 'A';
        t.remove_prefix(1);
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        if (t.empty()) return true;  // a whole group
    }
    if (t.empty() || t.size() > 2) return false;
    int n = 0;
    for (char d : t) {
        if (d < '0' || d > '9') return false;
        n = n * 10 + (d - '0');
    }
    if (n < 1 || n > ChannelsPerGroup) return false;
    channel = n;
    return true;
}

}  // namespace

std::optional<ChannelRange> ParseChannelRange(std::string_view from, std::string_view to) {
    int g1, c1, g2, c2;
    if (!ParseEnd(from, g1, c1) || !ParseEnd(to, g2, c2)) return std::nullopt;
    ChannelRange r;
    r.firstGroup = g1 >= 0 ? g1 : 0;
    r.firstChannel = c1 >= 0 ? c1 : 1;
    // "B" alone as the end means all of B; a bare number ends in the start's group when the
    // start named one, so "A1".."30" is A1 to A30.
    r.lastGroup = g2 >= 0 ? g2 : (g1 >= 0 && c2 >= 0 ? g1 : GroupCount - 1);
    r.lastChannel = c2 >= 0 ? c2 : ChannelsPerGroup;
    // Neither end names a group: the same channels in every group.
    r.eachGroup = g1 < 0 && g2 < 0;
    const bool backwards = r.eachGroup ? r.lastChannel < r.firstChannel
                                       : r.lastGroup < r.firstGroup ||
                                             (r.lastGroup == r.firstGroup && r.lastChannel < r.firstChannel);
    if (backwards) return std::nullopt;
    return r;
}

QString ReportHtml(const Document& doc, const Selection& sel, const ManufacturingRecord* identity,
                   i18n::Language language) {
    QString html = "<html><head><meta charset=\"utf-8\"></head><body>";
    const QString file = QString::fromStdString(doc.fileName).toHtmlEscaped();
    html += "<h1>" + QString::fromStdString(doc.CurrentModel).toHtmlEscaped() + "</h1>";
    html += "<p>" + Caption("Report.Model", language) + ": " + RecordText(doc.CurrentModelType) + "<br>" +
            Caption("Report.Band", language) + ": " + QString::fromStdString(doc.CurrentBand) + "<br>" +
            Caption("Report.File", language) + ": " + file + "</p>";
    for (const ChannelRange& r : sel.channels) {
        html += "<h2>" + Caption("Report.Channels", language) + "</h2>";
        ChannelSection(html, doc, r, language);
    }
    if (sel.options) OptionsSection(html, doc.working, language);
    if (sel.messages) {
        html += "<h2>" + Caption("FrmEmbMsg.Caption", language) +
                "</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">";
        html += "<tr>" + Cell(Caption("Report.Line1", language)) +
                Cell(CutField(doc.working.EmbeddedMessage.Line1.raw())) + "</tr>";
        html += "<tr>" + Cell(Caption("Report.Line2", language)) +
                Cell(CutField(doc.working.EmbeddedMessage.Line2.raw())) + "</tr>";
        html += "</table>";
    }
    if (sel.identity && identity) IdentitySection(html, doc, *identity, language);
    html += "</body></html>";
    return html;
}

void Render(const QString& html, QPagedPaintDevice& device) {
    QTextDocument text;
    text.setHtml(html);
    // Cells never wrap, so a table wider than the page (portrait paper, a large margin)
    // gets a smaller font rather than losing its right-hand columns.
    // The document lays out in screen pixels; printing scales them to the paper.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchX() : 96;
    const qreal pageWidth = device.pageLayout().paintRect(QPageLayout::Inch).width() * dpi;
    text.setTextWidth(pageWidth);
    QFont font = text.defaultFont();
    for (qreal size = 8; size >= 5; size -= 0.5) {
        font.setPointSizeF(size);
        text.setDefaultFont(font);
        if (text.documentLayout()->documentSize().width() <= pageWidth + 0.5) break;
    }
    text.print(&device);
}

QByteArray PdfBytes(const QString& html) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);  // twelve channel columns side by side
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle("RQ-7700");
        writer.setCreator("RQ-7700 Programmer");
        Render(html, writer);
    }
    return bytes;
}

bool WritePdf(const std::string& path, const QString& html, std::error_code* error) {
    // Written the way a data file is: a device or a pipe (/dev/stdout) is written into,
    // never replaced by a regular file of its name, and a full disk is told as such.
    const QByteArray bytes = PdfBytes(html);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return WriteFileAtomically(path, std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes.size())),
                               error);
}

}  // namespace rq::print
