#pragma once
// A window that offers entries in a drop-down list to pick one from, under a
// label, with its buttons at the bottom: the collector and status choosers
// and the collector filter are made of it. Enter picks with the default
// button.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace th {

class PickList : public QDialog {
    Q_OBJECT
public:
    // listName: the object name of the drop-down list; an editable list also
    // takes an entry typed by the user, up to maxLength characters.
    PickList(const QString& objectName, const QString& title, const QString& label,
             const QString& listName, bool editable = false, int maxLength = 0,
             QWidget* parent = nullptr);

    QComboBox* list() const { return m_list; }
    // A button at the bottom, in the order added; the first is the default.
    QPushButton* addButton(const QString& objectName, const QString& caption);

    // Shows the entry equal to text. An editable list shows any text; a
    // list that does not hold the text offers it first, for this time only.
    // An empty text shows the fallback, or the first entry.
    void showEntry(const QString& text, const QString& fallback = {});
    QString entry() const;

private:
    QComboBox* m_list;
    QWidget* m_buttons;
};

} // namespace th
