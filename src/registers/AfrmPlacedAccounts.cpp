/*
 * Builds the placement register window on top of RecordEditor. The constructor lays out the grid
 * above a scrolled block with one line edit per register column. Form_Load then opens the
 * register's connection and hands the placements list to the editor and the grid. RecordEditor
 * calls back through failed, modeChanged, refreshed, store and remove, and each of store and
 * remove writes in one transaction of the register. Command1 reads the first placement straight
 * from the connection and passes it to the newAccount callback.
 */
#include "registers/AfrmPlacedAccounts.h"
#include "platform/format/Format.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"
#include "registers/Registers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace th {

namespace {
const int FieldColumns = 3; // label and field pairs side by side
} // namespace

AfrmPlacedAccounts::AfrmPlacedAccounts(const registers::RegisterFile& file, NewAccount newAccount,
                                       QWidget* parent)
    : RecordEditor(QStringLiteral("AfrmPlacedAccounts"), QStringLiteral("placement"), true, parent),
      m_newAccount(std::move(newAccount)) {
    setWindowTitle(QStringLiteral("PlacedAccounts"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    grdDataGrid = new DataGrid(QStringLiteral("grdDataGrid"));
    // Failures the grid reports get the same critical message box as the window's own failures.
    connect(grdDataGrid, &DataGrid::failed, this, &AfrmPlacedAccounts::failed);

    const QStringList columns = registers::placementColumns();
    auto* fieldsPage = new QWidget;
    auto* fields = new QGridLayout(fieldsPage);
    for (int i = 0; i < columns.size(); ++i) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields.push_back(e);
        // Each column takes two grid columns, label then edit. With FieldColumns 3, field 4 lands
        // in row 1, with its label in column 2 and its edit in column 3. Only the edit columns
        // stretch.
        const int row = i / FieldColumns, column = i % FieldColumns * 2;
        fields->addWidget(ui::buddyLabel(columns[i] + u':', e), row, column);
        fields->addWidget(e, row, column + 1);
        fields->setColumnStretch(column + 1, 1);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(fieldsPage);
    scroll->setWidgetResizable(true);

    Command1 = ui::button(QStringLiteral("Command1"), QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("A new account from the first placement"));
    connect(Command1, &QPushButton::clicked, this, &AfrmPlacedAccounts::Command1_Click);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(grdDataGrid);
    split->addWidget(scroll);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* page = new QVBoxLayout(this);
    page->addWidget(split, 1);
    page->addLayout(buttonRow({Command1}));
    page->addLayout(navigationRow());
    resize(1000, 640);

    Form_Load(file);
    setMode(Mode::Browse);
}

AfrmPlacedAccounts::~AfrmPlacedAccounts() {
    // the list goes before the register's connection
    grdDataGrid->setRecordset(nullptr);
    closeList();
}

void AfrmPlacedAccounts::failed(const QString& message) {
    prompt().message(message, windowTitle(), Prompt::Icon::Critical);
}

void AfrmPlacedAccounts::Form_Load(const registers::RegisterFile& file) {
    // The list is built in a local, so setList receives it only after both the connection and the
    // list were made.
    std::unique_ptr<Recordset> rs;
    try {
        m_c = registers::openRegister(file);
        rs = std::make_unique<Recordset>(*m_c, registers::placements(), LockType::Optimistic);
    } catch (const DbError& e) {
        failed(e.message());
        return;
    }
    const QStringList columns = registers::placementColumns();
    // txtFields was built in the same order as placementColumns, so edit i stands for column i.
    setList(std::move(rs), txtFields, columns);
    grdDataGrid->setRecordset(m_rs.get());
    QStringList titles; // the columns' names, their words apart
    for (const QString& column : columns)
        titles << format::columnTitle(column);
    grdDataGrid->setTitles(titles);
    grdDataGrid->setAmountColumns({int(columns.indexOf(u"AmountDue"))});
    // every column as wide as its title and values need
    grdDataGrid->setWidths(std::vector<int>(columns.size(), 900));
}

void AfrmPlacedAccounts::modeChanged(bool browsing) {
    // Command1 is usable only while browsing with a list. The grid is disabled while a placement
    // is added or edited, so its current row cannot change under the fields.
    Command1->setEnabled(browsing && m_rs);
    grdDataGrid->setEnabled(browsing);
}

void AfrmPlacedAccounts::refreshed(bool) {
    // After a re-read, the grid is pointed at m_rs again.
    grdDataGrid->setRecordset(m_rs.get());
}

void AfrmPlacedAccounts::store(Recordset& list) {
    registers::storePlacement(list);
}

void AfrmPlacedAccounts::remove(Recordset& list) {
    registers::removePlacement(list);
}

void AfrmPlacedAccounts::Command1_Click() {
    // This repeats the button's enabled rule for calls that do not come through the button.
    if (!m_c || mode() != Mode::Browse)
        return;
    std::optional<admin::AccountEntry> first;
    try {
        // This queries the connection, not the list, so the result is the first placement in
        // PlacedDate order whatever row the grid shows.
        first = registers::firstPlacement(*m_c);
    } catch (const DbError& e) {
        failed(e.message());
        return;
    }
    // An empty register gets a message. A missing callback does nothing.
    if (!first)
        prompt().message(QStringLiteral("The register holds no placement."), windowTitle());
    else if (m_newAccount)
        m_newAccount(*first);
}

} // namespace th
