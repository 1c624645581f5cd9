/*
 * Holds the payment screen's state and commands apart from its widgets: the four search boxes, the
 * found lines, the batch recordset, the ticker of lines paid in this window and the page new lines
 * go to. Widgets read this state and react to the changed, linesChanged, batchChanged,
 * auditChanged and focusRequested signals. Load opens the batch recordset, and Activate refreshes
 * the page, the batch and the total. A search fills the lines, CheckForPayment fills the Paid
 * dates, the user tags lines with Pay, and CmdPayAll adds each tagged line to the shared batch
 * through addLine. Each command catches its own database and file errors and shows them through
 * prompt().
 */
#include "payments/PaymentDesk.h"
#include "payments/PaymentFiles.h"
#include "platform/format/Clock.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TextEditor.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace th::payments {

namespace {

// Questions of the page and tools commands: No shows "Canceled".
bool confirmed(const QString& question) {
    // A No answer reports "Canceled" here, so callers only return.
    if (prompt().question(question))
        return true;
    prompt().message(QStringLiteral("Canceled"));
    return false;
}

// An input box with an empty default; nullopt for Cancel or a blank answer.
std::optional<QString> asked(const QString& label) {
    // An answer of blanks only counts as a cancel; a kept answer is returned untrimmed.
    const std::optional<QString> a = prompt().input(label);
    if (!a || a->trimmed().isEmpty())
        return std::nullopt;
    return a;
}

// A page typed into an input box: a number from 0 (the first page) to the
// highest the batch's 16-bit page column holds; else nullopt after a message.
std::optional<double> typedPage(const QString& typed) {
    // Only the leading number counts, so "12abc" is page 12 and "abc" is page 0. A fraction such
    // as 3.5 passes this check. 32767 is the largest SMALLINT value.
    const double n = leadingNumber(typed);
    if (std::isfinite(n) && n >= 0 && n <= 32767)
        return n;
    prompt().message(QStringLiteral("There is no page %1: a page is a number from 0 to 32767.")
                         .arg(typed.trimmed()));
    return std::nullopt;
}

void openInEditor(const QString& path) {
    QString error;
    if (!textEditor().open(path, &error))
        prompt().message(error);
}

QString errorText(const std::exception& e) {
    // DbError and FileError carry their own message; any other exception uses what() read as local
    // 8-bit text.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    if (const auto* file = dynamic_cast<const FileError*>(&e))
        return file->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

PaymentDesk::PaymentDesk(Connection& c, const QString& workDir, const QString& dbDirectory,
                         QObject* parent)
    : QObject(parent), m_c(c), m_workDir(workDir), m_dbDirectory(dbDirectory) {}

PaymentDesk::~PaymentDesk() = default;

void PaymentDesk::showError(const std::exception& e) const {
    prompt().message(errorText(e));
}

// ---------------------------------------------------------------- opening

void PaymentDesk::GetDataPath() {
    const FirstLine f = readDataPath(m_workDir);
    // When the first line cannot be read, the data path is emptied, and an archive name later made
    // from it is the stamp alone.
    if (f.status == FirstLine::Ok) {
        m_dataPath = f.line;
        m_caption = QStringLiteral("Payment Screen - ") + f.line;
    } else {
        m_dataPath.clear();
        m_caption = QStringLiteral("Aerovell Payment Screen");
    }
}

void PaymentDesk::Load() {
    GetDataPath();
    // finishUndo runs before the batch is opened, so undo lines left by a close that committed
    // reach their file first.
    finishUndo();
    TableQuery q;
    q.table = BatchTable;
    q.columns = QStringList{
        QStringLiteral("account"),    QStringLiteral("Invoice"),     QStringLiteral("Airline"),
        QStringLiteral("Origin"),     QStringLiteral("Destination"), QStringLiteral("AirBill"),
        QStringLiteral("Payment"),    QStringLiteral("Company"),     QStringLiteral("Page"),
        QStringLiteral("Adjustment"), QStringLiteral("Y"),           QStringLiteral("ID")};
    // Ordered and keyed by ID, which lets setBookmark position the recordset on an ID returned by
    // findAirbill.
    q.orderBy = QStringLiteral("ID");
    q.key = QStringLiteral("ID");
    m_paid = std::make_unique<Recordset>(m_c, q, LockType::Optimistic);
    m_status2 = QStringLiteral("Ready.");
    ClearCounters();
    SetTitles();
    emit batchChanged();
    emit changed();
}

void PaymentDesk::ClearCounters() {
    m_mode = SearchMode::None;
    m_found = 0;
}

void PaymentDesk::SetTitles() {
    m_lines.clear();
    m_titles = true;
    // With no lines, no current line is possible, so it is set to -1.
    m_current = -1;
    emit linesChanged();
}

void PaymentDesk::Activate() {
    // The page becomes one past the highest in the batch.
    GetMaxPage();
    requeryBatch();
    GetTotal();
    emit changed();
    emit focusRequested(Box::Account);
}

void PaymentDesk::GetMaxPage() {
    try {
        // A batch with no page keeps the page already held, so a page from PageNew survives an
        // empty batch.
        if (const std::optional<int> p = maxPage(m_c))
            m_page = *p + 1;
    } catch (const DbError& e) {
        showError(e);
    }
}

void PaymentDesk::GetTotal() {
    try {
        const std::optional<Money> t = batchTotal(m_c);
        // an emptied batch holds nothing: it shows 0, not what it held
        m_total = t ? format::plainAmount(*t) : QStringLiteral("0");
    } catch (const DbError& e) {
        showError(e);
    }
    emit changed();
}

void PaymentDesk::requeryBatch() {
    // Before Load there is no recordset and nothing happens. A failed requery still emits
    // batchChanged, so views redraw what they hold.
    if (!m_paid)
        return;
    try {
        m_paid->requery();
    } catch (const DbError& e) {
        showError(e);
    }
    emit batchChanged();
}

// ---------------------------------------------------------------- boxes

QString PaymentDesk::box(Box b) const {
    switch (b) {
    case Box::Account:
        return m_account;
    case Box::Invoice:
        return m_invoice;
    case Box::AirBill:
        return m_airBill;
    case Box::Name:
        return m_name;
    // Grid holds no text: box returns empty and setBox ignores it.
    case Box::Grid:
        break;
    }
    return {};
}

void PaymentDesk::setBox(Box b, const QString& text) {
    switch (b) {
    case Box::Account:
        m_account = text;
        break;
    case Box::Invoice:
        m_invoice = text;
        break;
    case Box::AirBill:
        m_airBill = text;
        break;
    case Box::Name:
        m_name = text;
        break;
    case Box::Grid:
        break;
    }
}

void PaymentDesk::setCurrentLine(int line) {
    // Any index outside the lines, -1 included, leaves no current line.
    m_current = line >= 0 && line < int(m_lines.size()) ? line : -1;
}

void PaymentDesk::EnableButtons() {
    m_findEnabled = true;
    m_payEnabled = true;
    emit changed();
}

// ---------------------------------------------------------------- searching

void PaymentDesk::CmdFindAccount() {
    // Each search clears the subtotal, because the tagged lines it summed are about to be
    // replaced.
    m_subTotal.clear();
    if (m_account.trimmed().isEmpty()) {
        prompt().message(QStringLiteral("Enter Account Number for search!"),
                         QStringLiteral("Search Account"), Prompt::Icon::Information);
        emit changed();
        emit focusRequested(Box::Account);
        return;
    }
    // Only a search that found lines goes on to look up their payments.
    if (FindRecords(SearchMode::Account))
        CheckForPayment();
}

void PaymentDesk::CmdFindInvoice() {
    m_subTotal.clear();
    if (FindRecords(SearchMode::Invoice))
        CheckForPayment();
}

bool PaymentDesk::CmdFindAirBill() {
    m_subTotal.clear();
    if (m_airBill.trimmed().isEmpty()) {
        prompt().message(QStringLiteral("Enter Item Number!"), QStringLiteral("Search Item"),
                         Prompt::Icon::Information);
        emit changed();
        emit focusRequested(Box::AirBill);
        // false only for a blank box, which stops ItemEntered. A search that finds nothing still
        // returns true, and ItemEntered then sees m_found.
        return false;
    }
    if (FindRecords(SearchMode::Item))
        CheckForPayment();
    return true;
}

void PaymentDesk::CmdFindName() {
    // The name search skips CheckForPayment, so its lines keep empty Paid cells.
    FindRecords(SearchMode::Name);
}

bool PaymentDesk::FindRecords(SearchMode mode) {
    m_mode = mode;
    m_found = 0; // a search that fails has found nothing
    m_status2 = QStringLiteral("Searching...");
    m_findEnabled = false;
    emit changed();

    const QString invoice = m_invoice;
    const QString typed = mode == SearchMode::Account   ? m_account
                          : mode == SearchMode::Invoice ? invoice
                          : mode == SearchMode::Name    ? m_name
                                                        : m_airBill;
    SetTitles();
    // An invoice box whose leading number is 0, because it is empty or not numeric, is refused
    // before any query, since the invoice search compares numbers.
    if (mode == SearchMode::Invoice && leadingNumber(invoice) == 0) {
        prompt().message(QStringLiteral("Choose an Invoice Number"));
        EnableButtons();
        return false;
    }
    const QString state = mode == SearchMode::Invoice   ? QStringLiteral("INVOICE")
                          : mode == SearchMode::Account ? QStringLiteral("ACCOUNT")
                          : mode == SearchMode::Name    ? QStringLiteral("NAME")
                                                        : QStringLiteral("Item");
    // The status reads "Searching... INVOICE" while the query runs, and the mode name alone
    // afterwards.
    m_status2 += u' ' + state;
    emit changed();

    ResultSet r;
    try {
        // The busy cursor lasts only as long as this block, so it is gone before any error
        // message.
        const BusyCursor busy;
        r = paymentSearch(m_c, mode, typed);
    } catch (const DbError& e) {
        showError(e);
        m_status2 = QStringLiteral("Ready.");
        EnableButtons();
        return false;
    }
    m_lines.reserve(r.rows.size());
    for (const QVariantList& row : r.rows) {
        Line l;
        // The cells up to Pay follow the statement's column order. The charge is then rewritten as
        // Money text when it reads as money, so that GetSubTotal and PayAirBill can parse it.
        for (int c = 0; c <= Pay; ++c)
            l[c] = format::display(row.value(c));
        if (const std::optional<Money> charge = Money::fromValue(row.value(Charge)))
            l[Charge] = charge->toString();
        m_lines.push_back(l);
    }
    m_found = int(m_lines.size());
    m_current = m_lines.empty() ? -1 : 0;
    // For example, 1 gives "1 record ", 3 gives "3 records " and 0 gives "0 records ".
    m_status1 = m_found == 1 ? QStringLiteral("1 record ")
                             : QString::number(m_found) + QStringLiteral(" records ");
    m_status2 = state;
    emit linesChanged();
    EnableButtons();
    // The buttons are enabled again before the "Not Found" message, so a miss leaves the screen
    // usable.
    if (m_lines.empty()) {
        prompt().message(QStringLiteral("Not Found"));
        return false;
    }
    return true;
}

void PaymentDesk::CheckForPayment() {
    for (Line& l : m_lines) {
        try {
            // One query per line, by the line's trimmed air waybill and the leading number of its
            // account.
            const std::optional<QVariant> paid =
                paidDate(m_c, l[AirWay].trimmed(), leadingNumber(l[Account].trimmed()));
            // A line with no payment has its Paid cell emptied. CmdPayAll treats a line as paid
            // before only while this cell holds something.
            l[Paid] = paid ? format::display(*paid) : QString();
        } catch (const DbError&) {
            // that line's check ends; its Paid cell stays as it was
        }
    }
    emit linesChanged();
}

// ---------------------------------------------------------------- item entry

bool PaymentDesk::ItemKey(int key, int lengthBefore) {
    // m_itemFlag records that the item box was used, so after paying the focus goes back to the
    // item box and not the invoice box.
    m_itemFlag = true;
    return itemKeySearches(key, lengthBefore);
}

void PaymentDesk::ItemEntered() {
    if (!CmdFindAirBill())
        return;
    // Two or more lines need a choice by hand. Exactly one line is tagged and paid at once, so an
    // eight-character item number that matches a single line is paid with no click.
    if (m_found >= 2) {
        prompt().message(QStringLiteral("Choose an Airbill"));
        return;
    }
    if (m_lines.empty())
        return;
    m_lines[0][Pay] = QStringLiteral("Y");
    m_current = 0;
    emit linesChanged();
    CmdPayAll();
}

void PaymentDesk::ClearShow() {
    // Cells are blanked but not removed: the grid keeps its rows but loses its titles flag.
    for (Line& l : m_lines)
        for (QString& cell : l)
            cell.clear();
    m_titles = false;
    emit linesChanged();
}

// ---------------------------------------------------------------- the grid

void PaymentDesk::GridClick(int line, int column) {
    setCurrentLine(line);
    if (m_current < 0)
        return;
    Line& l = m_lines[m_current];
    bool blank = true;
    // A line whose cells from Invoice to Dst are all blank, as ClearShow leaves them, ignores
    // clicks.
    for (int c = Invoice; c <= Dst; ++c)
        blank = blank && l[c].trimmed().isEmpty();
    if (blank)
        return;
    if (column == Pay) {
        // Clicking the Pay column switches between "Y" and one space. A click anywhere on the line
        // copies its air waybill, invoice and account into the boxes.
        if (l[Pay] != QStringLiteral("Y")) {
            l[Pay] = QStringLiteral("Y");
            l[Paid].clear(); // tagged by hand: paid even when it was paid before
        } else {
            l[Pay] = QStringLiteral(" ");
        }
    }
    m_airBill = l[AirWay];
    m_invoice = l[Invoice];
    m_account = l[Account];
    emit linesChanged();
    GetSubTotal();
    emit focusRequested(Box::Grid);
}

void PaymentDesk::GetSubTotal() {
    // The subtotal stays "0" when nothing is tagged. A tagged charge that does not parse stops the
    // sum, leaving the subtotal of the lines before it. For example, tagged charges of 10.00 and
    // 2.50 give 12.50.
    m_subTotal = QStringLiteral("0");
    Money sum;
    for (const Line& l : m_lines) {
        if (l[Pay] != QStringLiteral("Y"))
            continue;
        const std::optional<Money> charge = Money::parse(l[Charge]);
        if (!charge) {
            prompt().message(QStringLiteral("Choose an airbill"));
            break;
        }
        sum += *charge;
        m_subTotal = format::plainAmount(sum);
    }
    emit changed();
}

void PaymentDesk::CmdTagAll() {
    // Every line takes the tag m_tagAll selects, and then m_tagAll flips, so repeated calls
    // alternate between tagging and untagging all lines.
    const QString tag = m_tagAll ? QStringLiteral("Y") : QStringLiteral(" ");
    for (Line& l : m_lines)
        l[Pay] = tag;
    m_tagAll = !m_tagAll;
    emit linesChanged();
    emit changed();
}

// ---------------------------------------------------------------- paying

void PaymentDesk::CmdPayAll() {
    m_payEnabled = m_findEnabled = m_batchEnabled = false;
    emit changed();
    // enable turns the buttons on again, requeries the batch and redraws; every return below calls
    // it.
    const auto enable = [this] {
        m_payEnabled = m_findEnabled = m_batchEnabled = true;
        requeryBatch();
        emit linesChanged();
        emit changed();
    };
    // The current line's invoice goes to touchMarker for every tagged line, including lines of
    // other invoices.
    const QString invoice = m_current >= 0 ? m_lines[m_current][Invoice].trimmed() : QString();
    if (invoice.isEmpty()) {
        prompt().message(QStringLiteral("Choose an AirBill"));
        enable();
        return;
    }
    int tagged = 0;
    bool markerShown = false;
    try {
        for (Line& l : m_lines) {
            if (l[Pay] != QStringLiteral("Y"))
                continue;
            ++tagged;
            // The first tagged line with a Paid date stops the whole run and loses its tag. Tagged
            // lines before it are already in the batch.
            if (!l[Paid].isEmpty()) {
                l[Pay].clear();
                prompt().message(QStringLiteral("Was paid before!"));
                GetTotal();
                enable();
                return;
            }
            PayAirBill(l, invoice, markerShown);
        }
    } catch (const DbError& e) {
        showError(e); // the lines paid before the failure stay in the batch
        GetTotal();
        enable();
        return;
    }
    // tagged counts the "Y" lines reached, so a run with nothing tagged ends with a message and
    // leaves the lines in place.
    if (tagged == 0) {
        prompt().message(QStringLiteral("Choose an AirBill"));
        enable();
        return;
    }
    // After a full run the lines are blanked and the boxes emptied.
    ClearShow();
    m_airBill.clear();
    m_invoice.clear();
    m_account.clear();
    GetTotal();
    enable();
    emit focusRequested(m_itemFlag ? Box::AirBill : Box::Invoice);
}

void PaymentDesk::PayAirBill(const Line& l, const QString& invoice, bool& markerShown) {
    try {
        // A failed touchMarker is only reported, and the line is still paid.
        touchMarker(m_workDir, invoice);
    } catch (const FileError& e) {
        if (!markerShown) // once per payment, not once per line
            showError(e);
        markerShown = true;
    }
    const std::optional<Money> charge = Money::parse(l[Charge]);
    // A charge that does not parse skips only this line; the loop goes on with the rest.
    if (!charge) {
        prompt().message(QStringLiteral("The charge \"%1\" of air waybill %2 is not an amount: "
                                        "the line is not paid.")
                             .arg(l[Charge], l[AirWay].trimmed()));
        return;
    }
    PaidLine p;
    p.account = l[Account];
    p.invoice = l[Invoice];
    p.airline = l[AN];
    p.origin = l[Org];
    p.destination = l[Dst];
    p.airbill = l[AirWay];
    p.payment = *charge;
    p.company = l[CustomerName];
    // A duplicate never reaches the ticker, so the ticker and its total hold only lines this
    // window added.
    if (addLine(m_c, p, m_page) == AddResult::Duplicate) {
        prompt().message(QStringLiteral("Duplicate Entry"));
        return;
    }
    // Each tick keeps its air waybill and page so that untick can match it to deleted rows later.
    m_ticker.push_back({l[AirWay], m_page, l[Charge], *charge});
    m_tickerTotal += *charge;
    showTickerTotal();
    m_airBill.clear();
    emit changed();
}

QStringList PaymentDesk::ticker() const {
    QStringList out;
    for (const Tick& t : m_ticker)
        out << t.text;
    return out;
}

void PaymentDesk::showTickerTotal() {
    m_tickerTotalText = format::currency(m_tickerTotal);
}

void PaymentDesk::untick(const std::function<bool(const QString&, int)>& deleted) {
    // The predicate also subtracts the amount of each tick it removes. remove_if calls it exactly
    // once per tick, so each amount is subtracted at most once. When nothing matches, no signal is
    // sent.
    const auto gone = std::remove_if(m_ticker.begin(), m_ticker.end(), [&](const Tick& t) {
        if (!deleted(t.airbill.trimmed(), t.page))
            return false;
        m_tickerTotal = m_tickerTotal - t.amount;
        return true;
    });
    if (gone == m_ticker.end())
        return;
    m_ticker.erase(gone, m_ticker.end());
    showTickerTotal();
    emit changed();
}

// ---------------------------------------------------------------- page commands

void PaymentDesk::PageNew() {
    // The page moves on even when the clear is canceled; only the ticker depends on the answer.
    ++m_page;
    emit changed();
    if (!confirmed(QStringLiteral("Clear the Ticker?")))
        return;
    m_ticker.clear();
    m_tickerTotal = Money();
    m_tickerTotalText = QStringLiteral("0");
    emit changed();
}

void PaymentDesk::PageView() {
    const std::optional<QString> page = asked(QStringLiteral("Enter page to view?"));
    if (!page)
        return;
    const std::optional<double> n = typedPage(*page);
    if (!n)
        return;
    try {
        // ViewPage writes page.txt in the work directory, which the editor then opens. Any
        // exception from ViewPage ends the command before the editor opens.
        ViewPage(m_c, m_workDir, *n);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    openInEditor(QDir(m_workDir).filePath(QStringLiteral("page.txt")));
}

void PaymentDesk::PageDelete() {
    const std::optional<QString> page = asked(QStringLiteral("Please enter an PAGE to DELETE"));
    if (!page)
        return;
    const std::optional<double> number = typedPage(*page);
    if (!number)
        return;
    if (!confirmed(QStringLiteral("Are you sure you want to DELETE PAGE ") + *page +
                   QStringLiteral("?")))
        return;
    const double n = *number;
    try {
        // A fractional page such as 3.5 deletes no rows, and untick's page == n removes no tick
        // either.
        if (n == std::trunc(n))
            deletePage(m_c, qint64(n));
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    untick([n](const QString&, int page) { return page == n; });
    requeryBatch();
    GetTotal();
    prompt().message(QStringLiteral("Page ") + *page + QStringLiteral(" deleted."));
}

// ---------------------------------------------------------------- tools

void PaymentDesk::FindAirwaybill() {
    const std::optional<QString> airbill = asked(QStringLiteral("Enter AirWayBill to find."));
    // Before Load there is no recordset and the command does nothing.
    if (!airbill || !m_paid)
        return;
    try {
        // The typed text's leading number is searched, so "00123abc" finds AirBill 123.
        const std::optional<qlonglong> id = findAirbill(m_c, leadingNumber(*airbill));
        if (!id) {
            prompt().message(QStringLiteral("Not found"));
            return;
        }
        m_paid->requery(); // rows other workstations added are in the list
        m_paid->setBookmark(*id);
    } catch (const DbError& e) {
        showError(e);
    }
    emit batchChanged();
}

void PaymentDesk::PrintReport() {
    try {
        // The dry run lists rows that would not line up in the batch files. With any listed, the
        // user confirms first, and a No returns before anything is written.
        const DryRun d = dryRun(m_c);
        if (!d.problems.isEmpty()) {
            const QString text =
                QStringLiteral("The batch has %1 rows on %2 pages, total %3.\n\nThese rows will "
                               "not line up in the batch files:\n%4\n\nWrite the batch files "
                               "anyway?")
                    .arg(d.rows)
                    .arg(d.pages)
                    .arg(format::currency(d.total), d.problems.join(u'\n'));
            if (!confirmed(text))
                return;
        }
        const PrintResult r = payments::PrintReport(m_c, m_workDir, clock().today());
        prompt().message(r.message);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    openInEditor(QDir(m_workDir).filePath(QStringLiteral("REPORT.DAT")));
}

void PaymentDesk::AuditInvoices() {
    m_audit.clear();
    try {
        // On a failure the audit stays empty, but the views are still told.
        m_audit = audit(m_c);
    } catch (const DbError& e) {
        showError(e);
    }
    m_status2 = QStringLiteral("Ready.");
    m_status1.clear();
    emit auditChanged();
    emit changed();
}

void PaymentDesk::CheckRecord() {
    for (;;) {
        const std::optional<QString> a = prompt().input(QStringLiteral("airbill?"));
        // Asks for air waybills until Cancel, a blank answer or "x" in any case. Each match is
        // marked checked, and a database error ends the loop.
        if (!a || a->trimmed().isEmpty() || a->trimmed().compare(u"x", Qt::CaseInsensitive) == 0)
            break;
        try {
            if (!checkRecord(m_c, *a))
                prompt().message(QStringLiteral("Not Found!"));
        } catch (const DbError& e) {
            showError(e);
            break;
        }
    }
    requeryBatch();
}

void PaymentDesk::DeleteRecord() {
    if (!m_paid || !m_paid->hasCurrent()) {
        prompt().message(QStringLiteral("Choose a record to delete."));
        return;
    }
    const int airbillColumn = m_paid->fieldIndex(QStringLiteral("AirBill"));
    // Because the position is 1-based, pos read as a 0-based index is the row after the current
    // one. It is read only when such a row exists.
    const int pos = m_paid->absolutePosition(); // 1-based
    const QVariant next =
        pos < m_paid->recordCount() ? m_paid->valueAt(pos, airbillColumn) : QVariant();
    const QString airbill = format::display(m_paid->value(airbillColumn));
    const QString amount = format::currency(
        Money::fromValue(m_paid->value(QStringLiteral("Payment"))).value_or(Money()));
    if (!confirmed(QStringLiteral("Are you sure you want to delete airbill ") + airbill +
                   QStringLiteral(" for ") + amount + QStringLiteral(" ?")))
        return;
    try {
        m_paid->deleteCurrent();
    } catch (const DbError& e) {
        showError(e); // changed or removed by another workstation: nothing was deleted
        emit batchChanged();
        return;
    }
    // its line of the ticker, if it was paid in this window
    bool once = false;
    // once makes only the first tick with this air waybill match, so one deleted row removes one
    // tick even when the air waybill was ticked twice.
    untick([&](const QString& a, int) { return !once && (once = a == airbill.trimmed()); });
    prompt().message(QStringLiteral("Deleted ") + amount);
    GetTotal();
    try {
        m_paid->requery();
        // After the requery, the cursor goes back to the row that followed the deleted one, found
        // again by its air waybill's number. With none found, it goes past the last row.
        const std::optional<qlonglong> id =
            next.isNull() ? std::nullopt : findAirbill(m_c, leadingNumber(next.toString()));
        if (id)
            m_paid->setBookmark(*id);
        else if (!m_paid->isEmpty()) {
            m_paid->moveLast();
            m_paid->moveNext(); // past the last row: the end of the table
        }
    } catch (const DbError& e) {
        showError(e);
    }
    emit batchChanged();
}

bool PaymentDesk::finishUndo() {
    // An empty text means the pending undo lines, if any, are in their file.
    const QString error = finishPendingUndo(m_c, m_workDir);
    if (error.isEmpty())
        return true;
    prompt().message(QStringLiteral("The undo lines of the last batch closed could not be "
                                    "added to its undo file: %1")
                         .arg(error));
    return false;
}

bool PaymentDesk::NewBatch() {
    if (!confirmed(QStringLiteral("Are you sure you want to process and clear this batch? ")))
        return false;
    // a batch closed before has its undo lines in place first: they would be
    // overwritten
    if (!finishUndo())
        return false;
    try {
        // An empty text means there is nothing to warn about; otherwise the user decides whether
        // to go on.
        const QString stale = staleBatchFiles(m_c, m_workDir);
        if (!stale.isEmpty() &&
            !confirmed(stale + QStringLiteral("\n\nClose the batch all the same?")))
            return false;
    } catch (const DbError& e) {
        showError(e);
        return false;
    }
    const QDateTime stamp = clock().now();
    // The archive name and the undo file name come from one stamp, so they belong together.
    const QString archive = archiveName(stamp, m_dataPath);
    const QString undo = undoFileName(stamp.date());
    try {
        // refused before anything is written: the batch stays whole
        checkArchive(m_c, archive);
        prompt().message(QStringLiteral("Your undo file is ") + undo);
        // the undo lines are those archived (none is added between the two),
        // and go into the undo file once the archive is committed
        Transaction t(m_c);
        lockBatch(m_c);
        const QByteArray lines = undoLines(m_c);
        stampClosing(m_c, m_workDir, archive);
        archiveBatch(m_c, archive, undo);
        writePendingUndo(m_workDir, undo, archive, lines);
        t.commit();
    } catch (const std::exception& e) {
        showError(e);
        // the undo lines go in when the close did commit after all
        finishUndo();
        requeryBatch();
        return false;
    }
    // Now that the close has committed, the pending undo lines are moved into the undo file.
    finishUndo();
    // A shortened name is reported and noted through noteShortened. When noting fails, its error
    // text takes the place of the Archive.log sentence.
    if (const QString full = fullArchiveName(stamp, m_dataPath); archive != full) {
        const QString error = noteShortened(m_workDir, full, archive);
        prompt().message(
            QStringLiteral("The batch is archived in the table \"%1\": the name \"%2\" is too "
                           "long for the database.%3")
                .arg(archive, full,
                     error.isEmpty() ? QStringLiteral(" Archive.log records it.") : u' ' + error));
    }
    requeryBatch();
    // The total is set to 0 directly, since the batch has just been emptied.
    m_total = QStringLiteral("0");
    emit changed();
    prompt().message(QStringLiteral("Cleared.  Press Ok to get ready to restart."));
    return true;
}

void PaymentDesk::Settings() {
    GetDataPath();
    emit changed();
    const std::optional<QString> path =
        asked(QStringLiteral("The current path is ") + m_dbDirectory);
    if (!path)
        return;
    // Nothing is written when the answer matches the current directory, blanks around either
    // ignored.
    if (path->trimmed() != m_dbDirectory.trimmed())
        writeDataPath(m_workDir, *path); // a failure ends the command without a word
}

} // namespace th::payments
