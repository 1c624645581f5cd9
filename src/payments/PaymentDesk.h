#pragma once
// The payment screen without its window: the search for invoice lines, their
// tags and paid checks, paying the tagged lines into the batch, the running
// totals and the ticker tape, and the page and batch commands. The window
// (FrmMakePayment) shows this state, forwards the clerk's input and redraws
// on the signals. Messages and questions go through the prompt service.

#include "payments/InvoiceSearch.h"
#include "payments/PaymentBatch.h"
#include "platform/db/Recordset.h"
#include "platform/format/Format.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace th::payments {

class PaymentDesk : public QObject {
    Q_OBJECT
public:
    // The search grid's columns.
    enum Column {
        CustomerName,
        Invoice,
        Account,
        AN,
        Org,
        Dst,
        AirWay,
        Charge,
        Pay,
        Paid,
        ColumnCount
    };
    using Line = std::array<QString, ColumnCount>;
    enum class Box { Account, Invoice, AirBill, Name, Grid };
    Q_ENUM(Box)

    // Works on the connection; the files go into workDir; dbDirectory is
    // what "&Settings" offers.
    PaymentDesk(Connection& c, const QString& workDir, const QString& dbDirectory,
                QObject* parent = nullptr);
    ~PaymentDesk() override;

    // ---- the window's life
    // Reads QXDATA.INI, opens the batch, readies the search. Throws DbError
    // when the batch table cannot be read.
    void Load();
    // The window became active: the page after the highest of the batch,
    // the grand total, the focus in the account box.
    void Activate();

    // ---- what the window shows
    QString caption() const { return m_caption; }
    QString dataPath() const { return m_dataPath; }
    QString box(Box b) const;
    void setBox(Box b, const QString& text); // the clerk typed
    QString total() const { return m_total; }
    QString subTotal() const { return m_subTotal; }
    QString status(int panel) const { return panel == 1 ? m_status1 : m_status2; }
    QStringList ticker() const;
    QString tickerTotal() const { return m_tickerTotalText; }
    int page() const { return m_page; }
    QString tagCaption() const {
        return m_tagAll ? QStringLiteral("&Tag") : QStringLiteral("&UnTag");
    }
    bool findEnabled() const { return m_findEnabled; }
    bool payEnabled() const { return m_payEnabled; }
    bool batchEnabled() const { return m_batchEnabled; }
    SearchMode mode() const { return m_mode; }
    bool itemFlag() const { return m_itemFlag; }
    // The search grid: its lines (blank after ClearShow), whether its titles
    // show, and its current line (-1 when none).
    const std::vector<Line>& lines() const { return m_lines; }
    bool titlesShown() const { return m_titles; }
    int currentLine() const { return m_current; }
    void setCurrentLine(int line);
    // The batch (the batch grid's recordset); null before Load.
    Recordset* batch() const { return m_paid.get(); }
    const std::vector<AuditRow>& auditRows() const { return m_audit; }

    // ---- searching and paying
    void CmdFindAccount();
    void CmdFindInvoice();
    // False when the item box was empty (after its message).
    bool CmdFindAirBill();
    void CmdFindName();
    // A key pressed in the item box holding lengthBefore characters: true
    // when the item entry runs (ItemEntered) once the key is in the box.
    bool ItemKey(int key, int lengthBefore);
    // The eighth character or Enter: the item search, and the payment of its
    // only line.
    void ItemEntered();
    // The item box got the focus: every cell of the search grid is emptied.
    void ClearShow();
    void GridClick(int line, int column);
    void CmdPayAll();
    void CmdTagAll();

    // ---- the page, tools and settings commands
    void PageNew();
    void PageView();
    void PageDelete();
    void FindAirwaybill();
    void PrintReport();
    void AuditInvoices();
    void CheckRecord();
    void DeleteRecord();
    // True when the batch was closed (the window closes).
    bool NewBatch();
    void Settings();

signals:
    void changed();      // boxes, labels, totals, status, buttons
    void linesChanged(); // the search grid
    void batchChanged(); // the batch grid
    void auditChanged(); // the audit grid
    void focusRequested(th::payments::PaymentDesk::Box box);

private:
    void GetDataPath();
    void ClearCounters();
    void SetTitles();
    void EnableButtons();
    bool FindRecords(SearchMode mode);
    void CheckForPayment();
    void GetSubTotal();
    void GetTotal();
    void GetMaxPage();
    // Pays one line; false when the walk has to stop.
    void PayAirBill(const Line& line, const QString& invoice, bool& markerShown);
    // The lines deleted from the batch leave the ticker and its total.
    void untick(const std::function<bool(const QString& airbill, int page)>& deleted);
    void showTickerTotal();
    // The pending undo lines of a close cut short; false when they are still
    // pending (after the message).
    bool finishUndo();
    void requeryBatch();
    void showError(const std::exception& e) const;

    Connection& m_c;
    QString m_workDir;
    QString m_dbDirectory;
    QString m_caption = QStringLiteral("Aerovell Payment Screen");
    QString m_dataPath;
    std::unique_ptr<Recordset> m_paid;

    QString m_account, m_invoice, m_airBill, m_name;
    QString m_total, m_subTotal;
    QString m_status1, m_status2;
    // The ticker tape: what each line paid in this window, on which page.
    struct Tick {
        QString airbill;
        int page = 0;
        QString text;
        Money amount;
    };
    std::vector<Tick> m_ticker;
    Money m_tickerTotal;
    QString m_tickerTotalText;
    int m_page = 0;
    SearchMode m_mode = SearchMode::None;
    int m_found = 0;
    bool m_itemFlag = false;
    bool m_tagAll = true; // the Tag button tags (else it untags)
    bool m_findEnabled = true, m_payEnabled = true, m_batchEnabled = true;
    std::vector<Line> m_lines;
    bool m_titles = true;
    int m_current = -1;
    std::vector<AuditRow> m_audit;
};

} // namespace th::payments
