#pragma once
// "Note": the text of a new note. "&Save": the text typed; "&Cancel",
// Escape and the close box: no text.

#include <QDialog>

#include <optional>

class QLineEdit;

namespace th {

class frmNoteText : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString text;
    };
    explicit frmNoteText(QWidget* parent = nullptr);
    const std::optional<Result>& result() const { return m_result; }
    QLineEdit* Text1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::optional<Result> m_result;
};

} // namespace th
