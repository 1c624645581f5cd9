#pragma once
// Every message box, question, input box, beep and hourglass of the program
// goes through the prompt service, so tests can read what was shown and
// script the answers, and logic that asks the user needs no window library.

#include <QString>

#include <optional>

namespace th {

class Prompt {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { YesNo, OkCancel, YesNoCancel };
    enum class Answer { Yes, No, Cancel };
    virtual ~Prompt() = default;

    // A message with an OK button. An empty title shows the program's name.
    virtual void message(const QString& text, const QString& title = {},
                         Icon icon = Icon::None) = 0;
    // A question answered Yes or No (or OK or Cancel); true for Yes (OK).
    // Escape and the close box answer No (Cancel).
    virtual bool question(const QString& text, const QString& title = {},
                          Buttons buttons = Buttons::YesNo) = 0;
    // A question answered Yes, No or Cancel ("Save the changes?": Yes
    // saves, No drops them, Cancel stays). Escape and the close box answer
    // Cancel; so does a service that cannot ask.
    virtual Answer ask(const QString& text, const QString& title = {});
    // A line of text; nullopt when cancelled. A secret is not echoed.
    virtual std::optional<QString> input(const QString& label, const QString& title = {},
                                         const QString& initial = {}, bool secret = false) = 0;
    virtual void beep() = 0;
    // The hourglass pointer, counted: shown while any BusyCursor lives.
    virtual void setBusy(bool busy) = 0;
};

// The service in use: the one installed, else a fallback for code run
// without windows that writes every message to the standard error, answers
// every question No (Cancel) and every input box as cancelled, and never waits.
// The program installs the window implementation (WidgetPrompt.h).
Prompt& prompt();
// Installs a service (not owned); nullptr restores the fallback.
void setPrompt(Prompt* p);

// Shows the hourglass for the life of the object.
class BusyCursor {
public:
    BusyCursor() { prompt().setBusy(true); }
    ~BusyCursor() { prompt().setBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace th
