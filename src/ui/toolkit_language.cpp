#include "ui/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "i18n/messages.h"

namespace rq::ui {
namespace {

i18n::Language g_language = i18n::English;

QTranslator& qtTranslator() {
    static QTranslator* translator = new QTranslator(QCoreApplication::instance());
    return *translator;
}

}  // namespace

void SetToolkitLanguage(i18n::Language language) {
    // Every change relabels every window; the main window asks on each new document.
    static bool installed = false;
    g_language = language;
    if (!QCoreApplication::instance() || installed == (language == i18n::Chinese)) return;
    QTranslator& translator = qtTranslator();
    QCoreApplication::removeTranslator(&translator);
    installed = false;
    if (language != i18n::Chinese) return;
    // Debian's qt6-translations-l10n puts them where QLibraryInfo says; a program carried
    // elsewhere may bring its own beside it.
    const QString system = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString own = QCoreApplication::applicationDirPath() + "/translations";
    if (translator.load("qtbase_zh_CN", system) || translator.load("qtbase_zh_CN", own))
        installed = QCoreApplication::installTranslator(&translator);
}

i18n::Language ToolkitLanguage() { return g_language; }

}  // namespace rq::ui
