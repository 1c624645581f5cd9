#pragma once
// The prompt service of the program's windows: message boxes and input
// boxes on QMessageBox and QInputDialog, the system beep and the hourglass.

#include "platform/ui/Prompt.h"

namespace th {

class WidgetPrompt : public Prompt {
public:
    void message(const QString& text, const QString& title, Icon icon) override;
    bool question(const QString& text, const QString& title, Buttons buttons) override;
    Answer ask(const QString& text, const QString& title) override;
    std::optional<QString> input(const QString& label, const QString& title, const QString& initial,
                                 bool secret) override;
    void beep() override;
    void setBusy(bool busy) override;
};

// Installs the widget implementation as the prompt service (once, in main).
void useWidgetPrompt();

} // namespace th
