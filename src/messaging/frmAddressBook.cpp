/*
 * Shows the addresses the search answers for the typed text, and hands back the rows the user
 * selects together with the box they are meant for. Each edit restarts a 250 ms single-shot timer,
 * so fill runs only once the typing pauses, and Enter in the find box skips that pause through the
 * event filter. fill keeps m_shown in step with the list, one row per address and in the same
 * order. choose maps the selected rows back to m_shown by index and stores the result before
 * accepting.
 */
#include "messaging/frmAddressBook.h"
#include "messaging/MailDesk.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace th {

frmAddressBook::frmAddressBook(Search search, QWidget* parent)
    : QDialog(parent), m_search(std::move(search)) {
    setObjectName(QStringLiteral("frmAddressBook"));
    setWindowTitle(QStringLiteral("Address Book"));
    txtFind = new QLineEdit;
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("Part of a name or address"));
    lstAddresses = new QListWidget;
    lstAddresses->setObjectName(QStringLiteral("lstAddresses"));
    lstAddresses->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAddresses->setMinimumSize(420, 260);

    QPushButton* to = ui::button(QStringLiteral("cmdTo"), QStringLiteral("&To"));
    to->setDefault(true);
    QPushButton* cc = ui::button(QStringLiteral("cmdCc"), QStringLiteral("&Cc"));
    QPushButton* cancel = ui::button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    connect(to, &QPushButton::clicked, this, [this] { choose(Box::To); });
    connect(cc, &QPushButton::clicked, this, [this] { choose(Box::Cc); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click takes the selection for To, as the default button does.
    connect(lstAddresses, &QListWidget::itemDoubleClicked, this, [this] { choose(Box::To); });

    // the search runs once the typing pauses
    auto* pause = new QTimer(this);
    pause->setSingleShot(true);
    pause->setInterval(250);
    connect(pause, &QTimer::timeout, this, &frmAddressBook::fill);
    // textEdited fires for user edits only, not for setText, and each restart pushes the search
    // back another 250 ms; the no-argument start keeps the interval set above.
    connect(txtFind, &QLineEdit::textEdited, pause, qOverload<>(&QTimer::start));
    m_pause = pause;
    txtFind->installEventFilter(this);

    auto* l = new QVBoxLayout(this);
    l->addWidget(ui::buddyLabel(QStringLiteral("&Find:"), txtFind));
    l->addWidget(txtFind);
    l->addWidget(lstAddresses, 1);
    l->addLayout(ui::buttonRow({to, cc, cancel}));
    // The first fill runs with the empty find text, so the list opens with whatever the search
    // answers for "".
    fill();
}

// Enter in the find box searches and hands over to the list, where the user
// chooses: it never takes an address itself, however many match.
bool frmAddressBook::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtFind && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Stopping the pending timer keeps the same search from running again a moment later.
            m_pause->stop();
            fill();
            if (m_shown.isEmpty())
                prompt().beep();
            else
                lstAddresses->setFocus();
            // The key is consumed here, so it never reaches the dialog and presses the default
            // "&To" button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmAddressBook::fill() {
    lstAddresses->clear();
    try {
        // With no search set the list stays empty; a DbError also leaves it empty and is shown,
        // not thrown out of the slot.
        m_shown = m_search ? m_search(txtFind->text()) : QList<MailAddress>();
    } catch (const DbError& e) {
        m_shown.clear();
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
    }
    for (const MailAddress& a : m_shown)
        lstAddresses->addItem(messaging::addressLine({a}));
    if (!m_shown.isEmpty())
        lstAddresses->setCurrentRow(0);
}

void frmAddressBook::choose(Box box) {
    QList<MailAddress> chosen;
    for (int r = 0; r < lstAddresses->count(); ++r)
        if (lstAddresses->item(r)->isSelected() && r < m_shown.size())
            chosen << m_shown.at(r);
    if (chosen.isEmpty()) {
        // With nothing selected the dialog beeps and stays open.
        prompt().beep();
        return;
    }
    m_result = Result{box, chosen};
    accept();
}

} // namespace th
