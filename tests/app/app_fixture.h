// A program started for a test: its own settings root in a temporary folder, a scripted
// message prompter, and the main window with its file dialogs and program starts replaced
// so nothing modal ever blocks.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/app_context.h"
#include "app/document_commands.h"
#include "app/main_window.h"
#include "app/radio_commands.h"
#include "ui/scripted_prompter.h"

namespace rq::test {

inline void SetUpApplication() {
    QApplication::setApplicationName(rq::app::kApplicationTitle);
    QApplication::setApplicationDisplayName(rq::app::kApplicationTitle);
}

inline void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

inline QByteArray ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

struct AppFixture {
    QTemporaryDir dir;
    ui::ScriptedPrompter prompter;
    app::AppContext ctx;
    std::unique_ptr<app::MainWindow> main;
    // What the file dialogs answer (empty: cancelled) and what they were offered, with
    // the title each was given (empty: the toolkit's own).
    QString openAnswer, saveAnswer;
    QStringList dialogs;
    QStringList titles;  // the file dialogs' titles, in the same order
    QStringList started;
    int ended = 0;

    // `settingsIni`, when given, is written to language/mysetup.ini before start-up.
    explicit AppFixture(int systemLanguage = 1, const QByteArray& settingsIni = {}) {
        if (!settingsIni.isEmpty()) WriteText(root() + "/language/mysetup.ini", settingsIni);
        QDir().mkpath(programDir());
        app::StartupOptions o;
        o.programDir = programDir();
        o.rootOverride = root();
        o.systemLanguage = i18n::LanguageOf(systemLanguage);
        app::Startup(ctx, o);
        ctx.simMemoryPath = root() + "/sim-radio.bin";
    }

    QString root() const { return dir.path(); }
    QString programDir() const { return dir.path() + "/bin"; }

    app::MainWindow& window() {
        if (!main) {
            main = std::make_unique<app::MainWindow>(ctx);
            main->chooseOpenFile = [this](const QString& title, const QString& filter, const QString& current) {
                titles << title;
                dialogs << "open:" + filter + ":" + current;
                return openAnswer;
            };
            main->chooseSaveFile = [this](const QString& title, const QString& filter, const QString& current) {
                titles << title;
                dialogs << "save:" + filter + ":" + current;
                return saveAnswer;
            };
            main->startProgram = [this](const QString& program) {
                started << program;
                return true;
            };
            main->endProgram = [this] { ++ended; };
        }
        return *main;
    }
};

}  // namespace rq::test
