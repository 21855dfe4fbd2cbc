// A Prompter for tests: records every text and answers from a queue (or a default),
// installing itself for its lifetime.
#pragma once

#include <QStringList>
#include <deque>

#include "ui/prompter.h"

namespace rq::ui {

class ScriptedPrompter final : public Prompter {
public:
    ScriptedPrompter() { setPrompter(this); }
    ~ScriptedPrompter() override { setPrompter(nullptr); }

    // Answers given in order; when the queue is empty, `fallback` if it was among the
    // buttons offered, otherwise the first of Ok, Yes, Retry offered.
    std::deque<int> answers;
    int fallback = Ok;
    QStringList texts;
    QList<int> offered;

    int show(QWidget*, const QString& text, int buttons, Icon) override {
        texts << text;
        offered << buttons;
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        if (buttons & fallback) return fallback;
        for (int b : {Ok, Yes, Retry, No, Cancel})
            if (buttons & b) return b;
        return Ok;
    }
};

}  // namespace rq::ui
