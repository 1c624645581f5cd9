/*
 * Stands in for the program's prompt service while the object lives: every message and question is
 * appended to a vector the test reads afterwards, and replies come from three queues the test
 * fills beforehand, taken front first. An empty queue gives the negative outcome: false from
 * question, Cancel from ask, nullopt from input. Beeps are counted, and each setBusy call adds or
 * subtracts one from busyDepth, so a balanced pair of calls brings it back to zero.
 */
#pragma once
// The prompt service for tests: records every message, answers questions and
// input boxes from a script, counts beeps.

#include "platform/ui/Prompt.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace th::test {

class RecordingPrompt : public Prompt {
public:
    // One recorded prompt; buttons only matters for questions, and input entries keep the default
    // YesNo.
    struct Shown {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons = Buttons::YesNo; // questions
    };
    // Installs itself with setPrompt and sets the prompt back to null when destroyed.
    RecordingPrompt() { setPrompt(this); }
    ~RecordingPrompt() override { setPrompt(nullptr); }

    void message(const QString& text, const QString& title, Icon icon) override {
        messages.push_back({text, title, icon});
    }
    bool question(const QString& text, const QString& title, Buttons buttons) override {
        questions.push_back({text, title, Icon::Question, buttons});
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    Answer ask(const QString& text, const QString& title) override {
        questions.push_back({text, title, Icon::Question, Buttons::YesNoCancel});
        if (choices.empty())
            return Answer::Cancel;
        const Answer a = choices.front();
        choices.pop_front();
        return a;
    }
    std::optional<QString> input(const QString& label, const QString& title, const QString&,
                                 bool) override {
        questions.push_back({label, title, Icon::None});
        if (inputs.empty())
            return std::nullopt;
        // An entry may itself be nullopt, which plays back as Cancel; the entry is consumed either
        // way.
        const bool given = inputs.front().has_value();
        const QString text = inputs.front().value_or(QString());
        inputs.pop_front();
        return given ? std::optional<QString>(text) : std::nullopt;
    }
    void beep() override { ++beeps; }
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }

    QStringList texts() const {
        QStringList t;
        for (const Shown& s : messages)
            t << s.text;
        return t;
    }
    QString last() const { return messages.empty() ? QString() : messages.back().text; }
    // Resets only the records and the beep count; scripted answers, choices, inputs and busyDepth
    // stay as they are.
    void clear() {
        messages.clear();
        questions.clear();
        beeps = 0;
    }

    std::vector<Shown> messages;
    std::vector<Shown> questions;
    std::deque<bool> answers;                  // Yes = true
    std::deque<Answer> choices;                // of ask(); none left: Cancel
    std::deque<std::optional<QString>> inputs; // nullopt = Cancel
    int beeps = 0;
    int busyDepth = 0;
};

} // namespace th::test
