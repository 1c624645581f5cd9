#include "platform/ui/Prompt.h"

#include <cstdio>

namespace th {

namespace {

// Without windows: shown on the standard error, nothing is waited for.
class FallbackPrompt : public Prompt {
public:
    void message(const QString& text, const QString& title, Icon) override { show(title, text); }
    // The refused answer is written after the question, so the log shows what the caller got back.
    bool question(const QString& text, const QString& title, Buttons buttons) override {
        show(title, text + (buttons == Buttons::OkCancel ? QStringLiteral(" (Cancel)")
                                                         : QStringLiteral(" (No)")));
        return false;
    }
    Answer ask(const QString& text, const QString& title) override {
        show(title, text + QStringLiteral(" (Cancel)"));
        return Answer::Cancel;
    }
    std::optional<QString> input(const QString& label, const QString& title, const QString&,
                                 bool) override {
        show(title, label + QStringLiteral(" (cancelled)"));
        return std::nullopt;
    }
    void beep() override {}
    void setBusy(bool) override {}

private:
    static void show(const QString& title, const QString& text) {
        const QByteArray line =
            (title.isEmpty() ? text : title + QStringLiteral(": ") + text).toLocal8Bit();
        fprintf(stderr, "%s\n", line.constData());
        // Flushed at once so each line reaches the standard error as it is shown.
        fflush(stderr);
    }
};

FallbackPrompt g_fallback;
Prompt* g_prompt = nullptr;

} // namespace

// A service that does not override ask() answers Cancel, the answer that changes nothing.
Prompt::Answer Prompt::ask(const QString&, const QString&) {
    return Answer::Cancel;
}

Prompt& prompt() {
    return g_prompt ? *g_prompt : g_fallback;
}
void setPrompt(Prompt* p) {
    g_prompt = p;
}

} // namespace th
