#pragma once
// A window that offers entries in a drop-down list to pick one from, under a
// label, with its buttons at the bottom: the collector and status choosers
// are made of it. Enter picks with the default button.

#include <QDialog>

#include <optional>

class QComboBox;
class QPushButton;

namespace th {

class PickList : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString entry; // the entry shown, or typed, when a pick button was pressed
    };

    // listName: the object name of the drop-down list; an editable list also
    // takes an entry typed by the user, up to maxLength characters.
    PickList(const QString& objectName, const QString& title, const QString& label,
             const QString& listName, bool editable = false, int maxLength = 0,
             QWidget* parent = nullptr);

    QComboBox* list() const { return m_list; }
    // A button at the bottom, in the order added; the first is the default.
    QPushButton* addButton(const QString& objectName, const QString& caption);
    // A button that picks: it answers the entry and closes the window.
    QPushButton* addPickButton(const QString& objectName, const QString& caption);

    // Shows the entry equal to text, and forgets an earlier pick. An
    // editable list shows any text; a list that does not hold the text
    // offers it first, for this time only. An empty text shows the
    // fallback, or the first entry.
    void showEntry(const QString& text, const QString& fallback = {});
    // The entry picked; empty until a pick button was pressed since the
    // entry was last shown, and when the window was left otherwise (another
    // button, Escape, the close box).
    std::optional<Result> result() const { return m_result; }

    // The entry shown now.
    QString entry() const;

    void reject() override;

private:
    QComboBox* m_list;
    QWidget* m_buttons;
    std::optional<Result> m_result;
};

} // namespace th
