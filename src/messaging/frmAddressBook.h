#pragma once
// "Address Book": the addresses of the accounts and their contact people,
// narrowed as the user types; Enter there searches at once and moves to the
// list, from which the user chooses. "&To" and "&Cc" close it with the selected
// addresses for that box (chosen(), box()); "&Cancel", Escape and the close
// box answer keywords::Cancel.

#include "core/DialogResult.h"
#include "platform/net/MailMessage.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QTimer;

namespace th {

class frmAddressBook : public QDialog {
    Q_OBJECT
public:
    using Search = std::function<QList<MailAddress>(const QString& typed)>;
    frmAddressBook(Search search, QWidget* parent = nullptr);

    QLineEdit* txtFind = nullptr;
    QListWidget* lstAddresses = nullptr;

    DialogResult answer() const { return m_answer; }
    // Which box the chosen addresses go to: 0 To, 1 Cc.
    int box() const { return m_box; }
    QList<MailAddress> chosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fill();
    void choose(int box);
    Search m_search;
    QList<MailAddress> m_shown;
    QList<MailAddress> m_chosen;
    DialogResult m_answer{keywords::Cancel, {}};
    int m_box = 0;
    QTimer* m_pause = nullptr; // the search once the typing pauses
};

} // namespace th
