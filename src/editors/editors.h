// The editor windows the main window opens: the channel grid, the optional features,
// the message lines and the manufacturing record.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>

#include "i18n/language.h"

namespace rq {
struct Document;
struct ManufacturingRecord;
}  // namespace rq

namespace rq::editors {

// Every editor window: captions, the pending in-place edit, and a redraw after the
// main window replaced the working record (file opened, radio read, new document).
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
public slots:
    virtual void applyLanguage(i18n::Language language) = 0;
    // Stores whatever is being typed into a cell or a field right now.
    virtual void commitPendingEdit() = 0;
    virtual void reloadFromDocument() = 0;
};

// The editor windows the main window opens by command or from its tree.
enum class Editor { Channels, Options, Messages };

// The object name the editor window carries (its caption keys start with it, and tests and
// screen readers find the window by it).
const char* ObjectName(Editor editor);

// Builds `editor` over `doc`, which must outlive it.
EditorWindow* CreateEditor(Editor editor, rq::Document& doc, i18n::Language language, QWidget* parent);

// The kind of `widget` when it is one of the editor windows.
std::optional<Editor> EditorOf(const QWidget* widget);

// Shortcuts for a QWidget that may be an editor window; no-ops for other widgets.
void CommitPendingEdit(QWidget* editor);
void ApplyLanguage(QWidget* editor, i18n::Language language);
void ReloadFromDocument(QWidget* editor);

// The channel grid of the working record's current group.
class ChannelWindow : public EditorWindow {
    Q_OBJECT
public:
    ChannelWindow(rq::Document& doc, i18n::Language language, QWidget* parent = nullptr);
    ~ChannelWindow() override;
public slots:
    void applyLanguage(i18n::Language language) override;
    void commitPendingEdit() override;
    void reloadFromDocument() override;
    // Shows channel `channelNo` of group `group` (0-5) with its RX cell current.
    void showChannel(int group, int channelNo);
    // Ctrl+F: the find bar under the selectors, its box ready for a frequency or part of one.
    void showFindBar();
signals:
    // The user chose another band and agreed to "All data will be cleared."; the main
    // window makes the new document for band `bandIndex` and calls reloadFromDocument().
    void newDocumentRequested(int bandIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;
};

// The optional features.
class OptionsWindow : public EditorWindow {
    Q_OBJECT
public:
    OptionsWindow(rq::Document& doc, i18n::Language language, QWidget* parent = nullptr);
    ~OptionsWindow() override;
    QSize sizeHint() const override;
public slots:
    void applyLanguage(i18n::Language language) override;
    void commitPendingEdit() override;
    void reloadFromDocument() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;
};

// The two message lines.
class MessagesWindow : public EditorWindow {
    Q_OBJECT
public:
    MessagesWindow(rq::Document& doc, i18n::Language language, QWidget* parent = nullptr);
    ~MessagesWindow() override;
public slots:
    void applyLanguage(i18n::Language language) override;
    void commitPendingEdit() override;
    void reloadFromDocument() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;
};

// A text of the radio's identity area for the screen. The bytes are whatever code page
// the dealer's tool wrote: UTF-8 when they are valid UTF-8, else GB18030 (the code page
// of the Chinese-language radios' dealers) when they are valid there, else Latin-1, which
// shows every byte as some character.
QString IdentityText(std::string_view bytes);

// The manufacturing record, display-only, shown modally after an identity-area read.
class IdentityWindow : public QDialog {
    Q_OBJECT
public:
    // `bandText` is the current band, shown as the frequency band (the identity area
    // does not hold one); the first form shows none.
    IdentityWindow(const rq::ManufacturingRecord& record, i18n::Language language, QWidget* parent = nullptr);
    IdentityWindow(const rq::ManufacturingRecord& record, const QString& bandText, i18n::Language language,
                   QWidget* parent = nullptr);
    ~IdentityWindow() override;
    void applyLanguage(i18n::Language language);
    // Fills every box from the record given at construction.
    void showByData();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace rq::editors
