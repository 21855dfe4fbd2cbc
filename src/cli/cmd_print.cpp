// rq7700-cli print: the printed report of a data file as a PDF file, without a display.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cerrno>
#include <iostream>

#include "cli/cli_util.h"
#include "cli/command.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "print/report.h"

namespace rq::cli {
namespace {

// Qt Gui lays the text out; it needs a platform, and a terminal has no display.
void EnsureGuiApplication() {
    // When an application object already exists, it is reused and no second one is made.
    if (QCoreApplication::instance()) return;
    // offscreen is set only when the user has not chosen a platform, so a QT_QPA_PLATFORM that is
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication holds on to argc and argv for its whole life, so
    // they must outlive this function.
    static int argc = 1;
    static char name[] = "rq7700-cli";
    static char* argv[] = {name, nullptr};
    // The object is never deleted; it stays for the rest of the process.
    new QGuiApplication(argc, argv);
}

// "A1-A30,C,12-20": ranges separated by commas, each FROM-TO or a single item.
bool ParseRanges(const std::string& text, std::vector<print::ChannelRange>& out) {
    // The loop condition start <= size lets an empty last item be examined. "A1," yields an empty
    // item, and an empty text yields one empty item; both are refused.
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Only the first dash splits an item. "A1-A30" is passed as "A1" and "A30"; "C" has no
        // dash and is passed as both ends, ("C", "C").
        const auto dash = item.find('-');
        const auto r = dash == std::string::npos
                           ? print::ParseChannelRange(item, item)
                           : print::ParseChannelRange(item.substr(0, dash), item.substr(dash + 1));
        if (!r || item.empty()) return false;
        // out is appended to and never cleared here; the caller empties it first.
        out.push_back(*r);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

int runPrint(const std::vector<std::string>& args) {
    CliOptions o;
    std::string error;
    // --pdf, --channels and --sections are the options of print that take a value.
    if (!ParseCliOptions(args, {"--pdf", "--channels", "--sections"}, {}, o, error))
        return BadUsage("print", error);
    if (o.positional.size() != 1) return BadUsage("print", "one data file is needed");
    const auto pdf = o.values.find("--pdf");
    // --pdf is required, and an empty value counts as missing.
    if (pdf == o.values.end() || pdf->second.empty()) return BadUsage("print", "--pdf OUT.pdf is needed");

    print::Selection sel;
    std::string sections = "channels,options,messages";
    if (auto it = o.values.find("--sections"); it != o.values.end()) sections = it->second;
    // Sections are split on commas in the same way as ranges, so an empty item (for example from
    // "channels,") is reported as an unknown section.
    for (std::size_t start = 0; start <= sections.size();) {
        const auto comma = sections.find(',', start);
        const std::string s =
            sections.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (s == "channels") {
            // "channels" adds one default-constructed range; a repeated "channels" adds another.
            sel.channels.push_back({});
        } else if (s == "options") {
            sel.options = true;
        } else if (s == "messages") {
            sel.messages = true;
        } else {
            return BadUsage("print", "unknown section '" + s + "' (channels, options, messages)");
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (auto it = o.values.find("--channels"); it != o.values.end()) {
        // --channels replaces whatever the sections put into sel.channels. Ranges given here add
        // channel tables even when --sections leaves channels out.
        sel.channels.clear();
        if (!ParseRanges(it->second, sel.channels))
            return BadUsage("print", "--channels takes ranges such as A1-A30,C,12-20");
    }

    Document doc;
    // The data file is loaded before Qt Gui starts, so a refused file fails without creating the
    // application.
    if (!LoadDataFileOrReport(doc, o.positional[0], o)) return 1;
    // The application has to exist before ReportHtml lays out the text.
    EnsureGuiApplication();
    const QString html = print::ReportHtml(doc, sel, nullptr, o.language);
    if (IsStandardStream(pdf->second)) {
        // Writing to a terminal is refused before any PDF is produced, with status 1.
        if (StandardOutputIsTerminal()) {
            std::cerr << i18n::Text(i18n::Msg::FileError, o.language) << "\n"
                      << "-: " << i18n::Caption("Cli.PdfToTerminal", o.language) << "\n";
            return 1;
        }
        // The whole PDF is built in memory and written in one call.
        const QByteArray bytes = print::PdfBytes(html);
        std::cout.write(bytes.constData(), bytes.size());
        std::cout.flush();
        // A stream failure after the flush turns into a file error for "-", using errno when it is
        // set and EIO otherwise.
        if (!std::cout)
            return FileErrorFor("-", o.language, true,
                                std::error_code(errno ? errno : EIO, std::generic_category()));
        return 0;
    }
    std::error_code failed;
    // WritePdf sets failed, and that becomes the reason in the error message; the status is
    // whatever FileErrorFor returns.
    if (!print::WritePdf(pdf->second, html, &failed)) return FileErrorFor(pdf->second, o.language, true, failed);
    return 0;
}

const Register reg({
    "print",
    "print a data file's channels, options and message lines to a PDF file",
    "usage: rq7700-cli print FILE.dat --pdf OUT.pdf [--channels RANGES] [--sections LIST]\n"
    "                        [--lang en|zh] [--root DIR]\n"
    "\n"
    "Writes the same report as the print list dialog of the desktop program, without a\n"
    "display: the channel tables of each group, the optional features and the message\n"
    "lines. Captions follow --lang. OUT.pdf \"-\" writes the PDF to standard output (not to\n"
    "a terminal); a pipe or a device is written into as it is, a regular file is replaced\n"
    "whole or left as it was.\n"
    "\n"
    "  --channels RANGES  channel tables for these ranges, comma separated: A1-A30 (group A\n"
    "                     channels 1-30), C (all of group C), 12-20 (channels 12-20 of every\n"
    "                     group), A-B; default: every channel\n"
    "  --sections LIST    any of channels,options,messages; default: all three\n"
    "  --lang zh          captions and messages in Chinese (default: from the locale)\n"
    "  --root DIR         the folder that holds Version.ini\n",
    runPrint,
});

}  // namespace
}  // namespace rq::cli
