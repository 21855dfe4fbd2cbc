// The printed report of a codeplug: the sections the print list dialog offers, laid out
// as one rich-text document that goes to a printer, a print preview or a PDF file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <system_error>
#include <string_view>
#include <vector>

#include "codeplug/document.h"
#include "i18n/language.h"

class QPagedPaintDevice;

namespace rq::print {

// Channels from (firstGroup, firstChannel) to (lastGroup, lastChannel), groups 0-5 and
// channel numbers 1-60, walking the groups in order; with eachGroup, channels
// firstChannel to lastChannel of every group from firstGroup to lastGroup.
struct ChannelRange {
    int firstGroup = 0;
    int firstChannel = 1;
    int lastGroup = GroupCount - 1;
    int lastChannel = ChannelsPerGroup;
    bool eachGroup = false;
    bool operator==(const ChannelRange&) const = default;
};

// The start and end boxes of the dialog (or --channels FROM-TO): "A1", "c 12" (group and
// channel), "12" (that channel of every group), or empty (from the first, to the last).
// No value when a text is none of these or the end comes before the start.
std::optional<ChannelRange> ParseChannelRange(std::string_view from, std::string_view to);

struct Selection {
    std::vector<ChannelRange> channels;  // one channel table per range, in order
    bool options = false;
    bool messages = false;
    bool identity = false;  // only printed when a manufacturing record was read
};

// The report as HTML in the given language (1 English, 2 Chinese). `identity` is the
// manufacturing record last read from a radio, or null when none was.
QString ReportHtml(const Document& doc, const Selection& sel, const ManufacturingRecord* identity,
                   i18n::Language language);

// Lays the report out on the pages of a printer or a PDF writer.
void Render(const QString& html, QPagedPaintDevice& device);

// The report as the bytes of a PDF file. Needs a QGuiApplication.
QByteArray PdfBytes(const QString& html);

// Writes the report as a PDF file, through a temporary file so that a failure leaves
// an older file of that name as it was; a pipe or a device is written into as it is.
// The path is taken by its bytes: a name that is not UTF-8 would not survive a QString.
// Needs a QGuiApplication. False with `error` set when the file cannot be written.
bool WritePdf(const std::string& path, const QString& html, std::error_code* error = nullptr);

}  // namespace rq::print
