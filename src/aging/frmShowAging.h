#pragma once
// "Invoice Aging": the result of the aging pass for one account. Five grids,
// one per age bucket, each with the bucket's invoice lines and then its
// container lines ("ACTION"); above them each bucket's totals and a chart of
// them. Read again from the bucket tables every time the window becomes
// active. Writes the aging summary (shown in the text editor), the
// collection letter (handed to the mail window) and prints the aging report.

#include "aging/AgingPass.h"
#include "aging/AgingReport.h"
#include "platform/db/Database.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableView;

namespace th {

class FlexGrid;
class AgingChart;
class AgingLinesModel;

class frmShowAging : public QDialog {
    Q_OBJECT
public:
    // c: the connection the pass ran on; its bucket tables are its own.
    explicit frmShowAging(Connection& c, QWidget* parent = nullptr);
    ~frmShowAging() override;

    // The account the pass aged: the hidden labels and the status panels.
    void setAccount(const QString& number, const QString& name);
    // After an invoices-only pass: says whose container lines the grids
    // show (lblContainers).
    void setContainers(aging::Containers containers);

    // What the collection letter does once Dummy.txt is written: the mail
    // window's log-on and compose. Without it the letter is shown in the
    // text editor.
    std::function<void()> composeLetter;

    // Formats the grids, reads every bucket, refreshes the grids.
    void Form_Activate();
    // Whether the buckets are being read (window events are processed meanwhile).
    bool loading() const { return m_loading; }
    // "Aging.dat" in the work directory; false after the message when it
    // could not be written.
    bool SaveAgingFile();
    // "Save and &View": the summary, then the text editor on it.
    void saveAndView();
    // "Collection &Letter": Dummy.txt with the unpaid lines chosen (every
    // unpaid line when none is chosen) and their total, then the mail.
    void collectionLetter();
    // "&Print": the aging report in the print preview.
    void print();

    // The lines of each bucket as last read.
    const aging::Buckets& buckets() const { return m_buckets; }
    // The lines chosen in the grids, bucket by bucket.
    std::vector<aging::AgingLine> chosenLines() const;

    QLabel* lblAccountNumber = nullptr;
    QLabel* lblAccountName = nullptr;
    QLabel* lblContainers = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> panels{};
    std::array<QTableView*, 5> msfDataGrid{};
    FlexGrid* grdSummary = nullptr;
    AgingChart* chart = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdLetter = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdBack = nullptr;

private:
    void formatGrids();
    void showSummary();

    Connection& m_c;
    aging::Buckets m_buckets;
    std::array<AgingLinesModel*, 5> m_models{};
    QSplitter* m_grids = nullptr;
    bool m_loading = false;
    bool m_readAgain = false;
};

} // namespace th
