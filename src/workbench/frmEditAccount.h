#pragma once
// "Edit Account": every field of the account that a supervisor edits,
// checked and handed to the workbench, which writes the row.

#include "core/Exchange.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace th {

class frmEditAccount : public QDialog {
    Q_OBJECT
public:
    static constexpr int FieldCount = 17;
    // Writes the fields (indexes as the workbench's) into the account;
    // returns "error" when that failed, an empty text otherwise.
    using Commit = std::function<QString(const QStringList& fields)>;

    frmEditAccount(Exchange& exchange, Commit commit, QWidget* parent = nullptr);

    // Fields 0 to 11 and 15, as the workbench numbers them; the others are
    // not part of this window and stay null.
    std::array<QLineEdit*, FieldCount> txtFields{};
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;

    // The seventeen field texts, empty where the window has no field.
    QStringList fields() const;
    void cmdUpdate_Click();

protected:
    // "&Cancel", "&Back", Escape and the close box: "Cancel" in value slot 0.
    void reject() override;
    // Enter on a start that is refused goes no further than the refusal.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // A start that is neither empty nor a date is refused (the box is
    // emptied); false then.
    bool checkStart();
    void refuse(QLineEdit* box, const QString& message, const QString& title);

    Exchange& m_x;
    Commit m_commit;
    // The start was refused and emptied, and nothing was typed there since:
    // "&Update" does not store the emptied box.
    bool m_startRefused = false;
};

} // namespace th
