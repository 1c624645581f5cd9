#pragma once
// "Address Book": the addresses of the accounts and their contact people,
// narrowed as the user types; Enter there searches at once and moves to the
// list, from which the user chooses. "&To" and "&Cc" close it with the selected
// addresses for that box; "&Cancel", Escape and the close box answer nothing.

#include "platform/net/MailMessage.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QTimer;

namespace th {

class frmAddressBook : public QDialog {
    Q_OBJECT
public:
    using Search = std::function<QList<MailAddress>(const QString& typed)>;
    // The box the chosen addresses go to.
    enum class Box { To, Cc };
    struct Result {
        Box box = Box::To;
        QList<MailAddress> addresses; // in the list's order
    };

    frmAddressBook(Search search, QWidget* parent = nullptr);

    QLineEdit* txtFind = nullptr;
    QListWidget* lstAddresses = nullptr;

    std::optional<Result> result() const { return m_result; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fill();
    void choose(Box box);
    Search m_search;
    QList<MailAddress> m_shown;
    std::optional<Result> m_result;
    QTimer* m_pause = nullptr; // the search once the typing pauses
};

} // namespace th
