#pragma once
// "Codes": the code of a new note. Opens with the first code current and
// selected. "&OK", a double click or Enter: the selected code; without a
// selection the list beeps and stays open. "&Cancel", Escape and the close
// box: no code.

#include <QDialog>

#include <optional>

class QListWidget;

namespace th {

class frmCodes : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString code;
    };
    explicit frmCodes(QWidget* parent = nullptr);
    // The code chosen; empty when the window was left without one.
    const std::optional<Result>& result() const { return m_result; }
    QListWidget* lstCodes = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void cmdOK();
    std::optional<Result> m_result;
};

} // namespace th
