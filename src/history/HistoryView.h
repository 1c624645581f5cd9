#pragma once
// What the history's windows share: a row of filters over a grid of the
// report's rows, the totals under it, "&Print" (the report in the print
// preview), "Save &As..." (the rows as a CSV file, its name from a file
// dialog) and "&Close" (Escape and the close box close too). A window fills
// the filter row and says how its report is read.

#include "history/ChangeHistory.h"
#include "platform/report/ReportData.h"

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace th {

class DateBox;
class ReportModel;

class HistoryView : public QDialog {
    Q_OBJECT
public:
    // What the window shows now.
    const ReportData& report() const;
    // Reads the report again with the filters as they stand; a failure is shown.
    void refresh();
    void cmdPrint_Click();
    // Asks for a file and writes the rows there; true when written.
    bool cmdSaveAs_Click();

    // the filters every view has: the days and the user
    DateBox* dtpFrom = nullptr;
    DateBox* dtpTo = nullptr;
    QComboBox* cboUser = nullptr;
    QTableView* grdHistory = nullptr;
    QLabel* lblTotals = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSaveAs = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    HistoryView(const QString& objectName, QWidget* parent);
    QHBoxLayout* filters() const { return m_filters; }
    // Puts the day filters ("From", "To") or the user filter in the filter row.
    void placeDays();
    void placeUser();
    // The days the filters span.
    history::Span days() const;
    // Puts the grid, the totals and the buttons under the filters once a
    // window has placed them (every window calls it once), so that Tab
    // goes through the filters first.
    void filtersPlaced();
    // A filter's list: "(all)" and the values, the one chosen kept when it is among them.
    static void offer(QComboBox* box, const QStringList& values);
    // Its choice: empty for "(all)".
    static QString chosen(const QComboBox* box);
    // The report over the filters as they stand (throws DbError).
    virtual ReportData read() = 0;
    // The name the file dialog offers first.
    virtual QString fileName() const = 0;

private:
    // Widens each column to what its texts need.
    void fitColumns();

    QHBoxLayout* m_filters = nullptr;
    QVBoxLayout* m_page = nullptr;
    ReportModel* m_model = nullptr; // the report shown
};

} // namespace th
