#pragma once
// "Edit Account": every field of the account that a supervisor edits,
// checked and handed to the workbench, which writes the row.

#include "core/AccountFields.h"

#include <QDialog>

#include <optional>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace th {

class frmEditAccount : public QDialog {
    Q_OBJECT
public:
    // The fields the window edits: the account's fields but phone, fax,
    // status and last worked.
    static const std::array<Field, 13>& fields();
    // Writes the field texts (indexed as the workbench's fields) into the
    // account; false when that failed (the messages have been shown).
    using Commit = std::function<bool(const QStringList& texts)>;

    // texts: the account's fields as the workbench shows them; collectors:
    // the collectors an account may be given (the box offers them).
    frmEditAccount(const QStringList& texts, const QStringList& collectors, Commit commit,
                   QWidget* parent = nullptr);

    struct Result {
        QStringList texts; // indexed as the workbench's fields
        QString text(Field f) const { return texts.value(index(f)); }
    };
    // The texts written; empty when left without effect.
    const std::optional<Result>& result() const { return m_result; }

    // Indexed as the workbench's fields; null where the window has no box.
    std::array<QLineEdit*, FieldCount> txtFields{};
    QLineEdit* box(Field f) const { return txtFields[index(f)]; }
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;

    void cmdUpdate_Click();

protected:
    // "&Cancel", "&Back", Escape and the close box: "Cancel".
    void reject() override;
    // Enter on a start that is refused goes no further than the refusal.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The seventeen field texts, empty where the window has no box.
    QStringList texts() const;
    // A start that is neither empty nor a date is refused (the box is
    // emptied); false then.
    bool checkStart();
    void refuse(QLineEdit* box, const QString& message, const QString& title);
    // A collector typed that is not one of the collectors is refused; the
    // account's own collector, or none, stays acceptable.
    bool checkCollector();

    Commit m_commit;
    QStringList m_collectors;
    QString m_ownCollector;
    std::optional<Result> m_result;
    // The start was refused and emptied, and nothing was typed there since:
    // "&Update" does not store the emptied box.
    bool m_startRefused = false;
};

} // namespace th
