// The print list dialog of the toolbar's print button: which parts of the document to
// print, then a print preview of them, printed from there or saved as PDF.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "i18n/language.h"

class QCheckBox;
class QLineEdit;
class QPrintPreviewDialog;
class QPushButton;

namespace rq::app {

class MainWindow;

// The dialog's check boxes, top to bottom. Their captions and object names
// ("Check1_0" ...) keep this order.
enum class PrintPart { ChannelsFirst, ChannelsSecond, Options, Messages, Identity };
constexpr int kPrintPartCount = 5;

// Its buttons, left to right.
enum class PrintButton { SelectAll, ClearAll, Setup, Ok, Cancel };
constexpr int kPrintButtonCount = 5;

class PrintListDialog final : public QDialog {
    Q_OBJECT
public:
    // Every part starts ticked; the manufacturing record only when one was read from a
    // radio (`identityRead`), which is the only time it can be printed.
    PrintListDialog(MainWindow& w, bool identityRead, QWidget* parent = nullptr);

    QCheckBox* part(PrintPart p) const { return parts_[static_cast<std::size_t>(p)]; }
    QPushButton* button(PrintButton b) const { return buttons_[static_cast<std::size_t>(b)]; }
    // Start and end boxes of the first (0) or second (1) channel line.
    QLineEdit* rangeStart(int line) const { return ranges_[static_cast<std::size_t>(2 * line)]; }
    QLineEdit* rangeEnd(int line) const { return ranges_[static_cast<std::size_t>(2 * line + 1)]; }

private:
    void build(i18n::Language language);
    void connectButtons();
    void setAll(bool on);
    void printChosen();

    MainWindow& window_;
    bool identityRead_;
    std::array<QCheckBox*, kPrintPartCount> parts_{};
    std::array<QPushButton*, kPrintButtonCount> buttons_{};
    std::array<QLineEdit*, 4> ranges_{};
};

// The preview of a report, sized to `available` (a screen's free area) with its page
// shown across the full width, so that its text reads at the size it prints.
std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(const QString& html, const QRect& available,
                                                      QWidget* parent);

// Shows the report for printing; the preview dialog, run modally, unless a test replaced it.
extern std::function<void(const QString& html, QWidget* parent)> ShowPrintPreview;

}  // namespace rq::app
