/*
 * Builds the account edit dialog: one line edit per entry of fields(), laid out in a grid, filled
 * from the texts given and read back in that same indexing. Update runs its checks in a fixed
 * order: account, zip, balance, a start refused earlier, the start date, then the collector. It
 * then hands the texts, with the balance rewritten from its parsed amount, to the commit callback,
 * and keeps the result and accepts only when that succeeds. The start box is also checked when it
 * is left and on Enter, and m_startRefused carries that refusal over to Update.
 */
#include "workbench/frmEditAccount.h"
#include "admin/AccountAdmin.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace th {

const std::array<Field, 13>& frmEditAccount::fields() {
    // A function-local static, built on the first call and shared by every later call; its order
    // is the order the boxes are created in, not the order of the grid.
    static const std::array<Field, 13> f{
        Field::Account,   Field::Company, Field::Address1,  Field::Address2, Field::City,
        Field::State,     Field::Zip,     Field::Portfolio, Field::Email,    Field::Contact,
        Field::Collector, Field::Start,   Field::Balance};
    return f;
}

frmEditAccount::frmEditAccount(const QStringList& texts, const QStringList& collectors,
                               Commit commit, QWidget* parent)
    : QDialog(parent), m_commit(std::move(commit)), m_collectors(collectors),
      m_ownCollector(texts.value(index(Field::Collector)).trimmed()) {
    setObjectName(QStringLiteral("frmEditAccount"));
    setWindowTitle(QStringLiteral("Edit Account"));
    for (Field f : fields()) {
        // QStringList::value gives an empty string past the end, so a texts list shorter than a
        // field's index leaves that box empty instead of failing.
        auto* e = new QLineEdit(texts.value(index(f)));
        e->setObjectName(QStringLiteral("txtFields_%1").arg(index(f)));
        // A maxLength of zero or less leaves the box at QLineEdit's own default limit.
        if (fieldSpec(f).maxLength > 0)
            e->setMaxLength(fieldSpec(f).maxLength);
        // Only these thirteen fields get boxes; the other entries of txtFields stay null, which
        // texts() turns into empty strings.
        txtFields[index(f)] = e;
    }
    QLineEdit* start = box(Field::Start);
    // a start typed is checked when the box is left
    connect(start, &QLineEdit::editingFinished, this, [this] { checkStart(); });
    // Any typing clears the refusal, so Update checks the new text instead of repeating the old
    // refusal.
    connect(start, &QLineEdit::textEdited, this, [this] { m_startRefused = false; });
    // The filter lets eventFilter refuse a bad start on Enter before the key goes any further.
    start->installEventFilter(this);
    // the collectors are the choice: the box offers them as one types
    auto* choices = new QCompleter(m_collectors, this);
    // Completion ignores letter case, as checkCollector does when it compares.
    choices->setCaseSensitivity(Qt::CaseInsensitive);
    box(Field::Collector)->setCompleter(choices);

    cmdUpdate = ui::button(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    // As the default button, Update is what Enter presses from the other boxes.
    cmdUpdate->setDefault(true);
    cmdCancel = ui::button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    connect(cmdUpdate, &QPushButton::clicked, this, &frmEditAccount::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditAccount::reject);
    // Back and Cancel both end in reject(), so both clear the result.
    connect(cmdBack, &QPushButton::clicked, this, &frmEditAccount::reject);

    // label, field, row, column, columns spanned
    struct Place {
        const char* label;
        Field field;
        int row, column, span;
    };
    // Each label takes its column and its box the next one, spanning span columns: Portfolio's
    // label sits at column 2 and its box at columns 3 to 5. Address2 has no label and lines up
    // under Address1.
    const Place places[] = {
        {"Account:", Field::Account, 0, 0, 1},    {"Portfolio", Field::Portfolio, 0, 2, 3},
        {"Company:", Field::Company, 1, 0, 5},    {"Address:", Field::Address1, 2, 0, 5},
        {nullptr, Field::Address2, 3, 0, 5},      {"City", Field::City, 4, 0, 1},
        {"State", Field::State, 4, 2, 1},         {"Zip", Field::Zip, 4, 4, 1},
        {"Email", Field::Email, 5, 0, 5},         {"Contact", Field::Contact, 6, 0, 5},
        {"Collector", Field::Collector, 7, 0, 1}, {"Start", Field::Start, 7, 2, 3},
        {"Balance", Field::Balance, 8, 0, 1},
    };
    auto* g = new QGridLayout;
    for (const Place& p : places) {
        if (p.label)
            g->addWidget(ui::buddyLabel(QString::fromLatin1(p.label), box(p.field)), p.row,
                         p.column);
        g->addWidget(box(p.field), p.row, p.column + 1, 1, p.span);
    }
    // Columns 1 and 5, the first and last box columns, take the spare width in a 3 to 2 ratio.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(5, 2);
    const QFontMetrics fm = fontMetrics();
    // The State box is kept to the width of three W's plus 12 pixels.
    box(Field::State)->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("WWW")) + 12);
    box(Field::Company)->setMinimumWidth(360);

    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addStretch();
    l->addLayout(ui::buttonRow({cmdUpdate, cmdCancel, cmdBack}));
}

QStringList frmEditAccount::texts() const {
    QStringList f;
    // One string per txtFields entry, so the list is FieldCount long, with empty strings at the
    // null entries.
    for (const QLineEdit* e : txtFields)
        f << (e ? e->text() : QString());
    return f;
}

// Shows the message as information, then puts focus back in the refused box.
void frmEditAccount::refuse(QLineEdit* box, const QString& message, const QString& title) {
    prompt().message(message, title, Prompt::Icon::Information);
    box->setFocus();
}

bool frmEditAccount::checkStart() {
    QLineEdit* start = box(Field::Start);
    const QString typed = start->text().trimmed();
    // An empty start is accepted, as is any text that format::parseDate turns into a valid date.
    if (typed.isEmpty() || format::parseDate(typed).isValid())
        return true;
    prompt().message(QStringLiteral("Must be a date such as 10/10/03"));
    // The box is emptied and flagged, so a later Update knows the empty box was not typed that
    // way.
    start->clear();
    m_startRefused = true;
    start->setFocus();
    return false;
}

bool frmEditAccount::checkCollector() {
    QLineEdit* collector = box(Field::Collector);
    const QString typed = collector->text().trimmed();
    // Both comparisons ignore case: with an own collector of "ABC", typing "abc" passes even when
    // the list lacks it.
    if (typed.isEmpty() || typed.compare(m_ownCollector, Qt::CaseInsensitive) == 0 ||
        m_collectors.contains(typed, Qt::CaseInsensitive))
        return true;
    refuse(collector,
           QStringLiteral("There is no collector %1. Choose one of the collectors the box offers.")
               .arg(typed),
           windowTitle());
    // The refused text is selected so that typing replaces it.
    collector->selectAll();
    return false;
}

bool frmEditAccount::eventFilter(QObject* o, QEvent* e) {
    if (o == box(Field::Start) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Returning true stops the Enter before the box or the dialog's default Update button sees
        // it; a valid start lets Enter go on as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !checkStart())
            return true; // the refusal is all this Enter does
    }
    return QDialog::eventFilter(o, e);
}

void frmEditAccount::cmdUpdate_Click() {
    // The account number is checked first; a refusal here skips all the later checks.
    if (!admin::wholeNumber(box(Field::Account)->text())) {
        refuse(box(Field::Account), QStringLiteral("Account Number is numeric field only"),
               QString());
        return;
    }
    // a zip and a balance are numbers: an emptied box is refused like any
    // other text that is not one, so a balance is never replaced by nothing
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QString zip = box(Field::Zip)->text().trimmed();
    const std::optional<Money> amount =
        admin::typedAmount(box(Field::Balance)->text().trimmed()); // commas dropped
    // what was typed stays, selected, to be corrected rather than retyped
    const auto numeric = [this](Field f, const QString& label) {
        refuse(box(f), QStringLiteral("The field ") + label + QStringLiteral(" is numeric only!"),
               windowTitle());
        box(f)->selectAll();
    };
    if (!digits.match(zip).hasMatch())
        return numeric(Field::Zip, QStringLiteral("Zip"));
    if (!amount)
        return numeric(Field::Balance, QStringLiteral("Balance"));
    // A start emptied by a refusal and not retyped stops Update with the same message instead of
    // storing the empty box.
    if (m_startRefused) {
        // the start was refused: the emptied box is not what is to be stored
        prompt().message(QStringLiteral("Must be a date such as 10/10/03"));
        box(Field::Start)->setFocus();
        return;
    }
    // The start and collector are checked here as well, so text never checked on leaving its box
    // is still verified before storing.
    if (!checkStart() || !checkCollector())
        return;
    QLineEdit* company = box(Field::Company);
    // Single quotes become backquotes in the box itself, so texts() below and the box agree.
    company->setText(company->text().replace(u'\'', u'`'));

    QStringList values = texts();
    // The balance is stored from the parsed amount rather than the typed text, so its commas are
    // gone.
    values[index(Field::Balance)] = amount->toString();
    // Without a commit callback the values are accepted as they are.
    if (m_commit && !m_commit(values))
        return; // the message has been shown; the window stays open
    m_result = Result{values};
    accept();
}

void frmEditAccount::reject() {
    // Clears any earlier result so that result() is empty after Cancel, Back, Escape or the close
    // box.
    m_result.reset();
    QDialog::reject();
}

} // namespace th
