#pragma once
// A window that shows the rows of a keyed list one at a time in bound
// fields, with the buttons of a data form: "&Add", "&Edit", "&Update",
// "&Cancel", "&Delete", "&Refresh", "&Close" and the four moves beside the
// record's position. The fields take typed text only while a row is added
// or edited, and Enter in one of them is "&Update"; Esc and the moving keys
// work the list while browsing.
// A window built on it makes its fields and its grid, lays out the page
// with buttonRow() and navigationRow(), hands its list to setList(), and
// stores and removes rows through its subsystem's logic (store(), remove()).

#include "platform/db/ListMoves.h"
#include "platform/db/Recordset.h"

#include <QDialog>

#include <memory>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class FieldBinder;

class RecordEditor : public QDialog {
    Q_OBJECT
public:
    ~RecordEditor() override;

    Recordset* recordset() const { return m_rs.get(); }
    bool adding() const { return m_mode == Mode::Add; }
    bool editing() const { return m_mode == Mode::Edit; }

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void moveTo(moves::Move m);

    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    enum class Mode { Browse, Add, Edit };

    // rowName names a row in the moves' tips ("adjustment": "First
    // adjustment (Home)"); with addAtEnd a new row is added after the last.
    RecordEditor(const QString& objectName, const QString& rowName, bool addAtEnd, QWidget* parent);

    // The edit buttons in a row (extra buttons first), and the moves with the
    // record's position between them.
    QBoxLayout* buttonRow(const std::vector<QPushButton*>& extra = {}) const;
    QHBoxLayout* navigationRow() const;
    // The list shown, each field bound to the column of the same place.
    void setList(std::unique_ptr<Recordset> rs, const std::vector<QLineEdit*>& fields,
                 const QStringList& columns);
    // Lets go of the list; a window whose grid or connection goes before the
    // list calls it first.
    void closeList();
    Mode mode() const { return m_mode; }
    void setMode(Mode m);
    void showPosition();

    // A failed statement or a refused row, as the window shows it.
    virtual void failed(const QString& message);
    // "&Update" and "&Delete" hand the row to the subsystem's logic: store
    // writes the row added or edited in the list's edit buffer, remove
    // deletes the list's current row, each checking it first and writing in
    // one transaction (throw DbError with the message the window shows;
    // nothing is written then).
    virtual void store(Recordset& list) = 0;
    virtual void remove(Recordset& list) = 0;
    // What else follows the mode (buttons and grids of the window's own).
    virtual void modeChanged(bool browsing) { Q_UNUSED(browsing); }
    // Around "&Refresh": before the list is read again, and after (read or
    // not).
    virtual void refreshing() {}
    virtual void refreshed(bool read) { Q_UNUSED(read); }
    // Around "&Delete": whether the current row may go (a window that asks
    // first answers with the user's answer), and the row to show once it
    // is gone (by default the row that followed it, else the new last row).
    virtual bool confirmDelete() { return true; }
    virtual void moveAfterDelete();

    bool eventFilter(QObject* watched, QEvent* e) override;

    std::unique_ptr<Recordset> m_rs;
    FieldBinder* m_binder = nullptr;

private:
    bool m_addAtEnd;
    std::vector<QLineEdit*> m_fields;
    Mode m_mode = Mode::Browse;
    Recordset::Bookmark m_mark; // the row to go back to when an add or edit is cancelled
};

} // namespace th
