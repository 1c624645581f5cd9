#include "aging/frmShowAdjustments.h"
#include "aging/Adjustments.h"
#include "platform/format/Format.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace th {

namespace {
// The caption of each field, in the order of the list's columns. The first
// field, captioned as the air waybill's serial number, shows the item's
// serial number: the list reads no other serial number.
const char* const Labels[] = {"AirWaybillSerialNumber:",
                              "TotalCharge:",
                              "AccountNumber:",
                              "AirWaybillReferenceNumber:",
                              "AirbillDate:",
                              "InvoiceNumber:",
                              "InvoiceDate:",
                              "CustomerName:",
                              "InitiatedBy:",
                              "DtInitiated:",
                              "AdjustmentCode:",
                              "Remarks:"};
const int RemarksField = 11;
// The grid's columns in twips; what the titles and values need widens them.
const std::vector<int> GridTwips = {1500, 1100, 1300, 1800, 1100, 1300,
                                    1100, 2400, 1100, 1100, 1300, 3000};
} // namespace

frmShowAdjustments::frmShowAdjustments(Connection& c, QWidget* parent)
    : RecordEditor(QStringLiteral("frmShowAdjustments"), QStringLiteral("adjustment"), false,
                   parent),
      m_c(c) {
    setWindowTitle(QStringLiteral("AdjustmentTable"));

    // the fields in two columns; the remarks across both below them
    // (grid columns: label, field, a gap, label, field)
    auto* fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);
    fields->setColumnMinimumWidth(2, 12);
    for (int i = 0; i < int(txtFields.size()); ++i) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        e->setMinimumWidth(170);
        txtFields[i] = e;
        lblLabels[i] = ui::buddyLabel(QString::fromLatin1(Labels[i]), e);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        if (i == RemarksField) {
            fields->addWidget(lblLabels[i], 6, 0);
            fields->addWidget(e, 6, 1, 1, 4);
        } else {
            const int row = i % 6, column = i / 6 * 3;
            fields->addWidget(lblLabels[i], row, column);
            fields->addWidget(e, row, column + 1);
        }
    }

    grdDataGrid = new DataGrid(QStringLiteral("grdDataGrid"));
    QStringList titles;
    for (const QString& column : aging::adjustmentColumns())
        titles << format::columnTitle(column);
    grdDataGrid->setTitles(titles);
    grdDataGrid->setAmountColumns({int(aging::adjustmentColumns().indexOf(u"TotalCharge"))});
    grdDataGrid->horizontalHeader()->setStretchLastSection(true);
    grdDataGrid->setMinimumHeight(8 * grdDataGrid->verticalHeader()->defaultSectionSize());
    connect(grdDataGrid, &DataGrid::failed, this, [](const QString& m) { prompt().message(m); });

    auto* page = new QVBoxLayout(this);
    page->addLayout(fields);
    page->addSpacing(6);
    page->addWidget(grdDataGrid, 1);
    page->addLayout(buttonRow());
    page->addLayout(navigationRow());

    Form_Load();
    setMode(Mode::Browse);
    resize(qMax(sizeHint().width(), 860), sizeHint().height());
}

frmShowAdjustments::~frmShowAdjustments() {
    closeLists();
}

void frmShowAdjustments::closeLists() {
    grdDataGrid->setRecordset(nullptr);
    m_child.reset();
    closeList();
}

void frmShowAdjustments::Form_Load() {
    std::unique_ptr<Recordset> rs;
    try {
        rs = std::make_unique<Recordset>(m_c, aging::allAdjustments(), LockType::Optimistic);
    } catch (const DbError& e) {
        prompt().message(e.message(), windowTitle(), Prompt::Icon::Critical);
        return;
    }
    setList(std::move(rs), {txtFields.begin(), txtFields.end()}, aging::adjustmentColumns());
    connect(m_rs.get(), &Recordset::currentChanged, this, &frmShowAdjustments::loadChild);
    loadChild();
}

void frmShowAdjustments::loadChild() {
    if (!m_rs)
        return;
    // a row being added has no account yet: its grid is empty
    QVariant account;
    if (m_rs->hasCurrent())
        account = m_rs->value(QStringLiteral("AccountNumber"));
    try {
        auto child = std::make_unique<Recordset>(m_c, aging::adjustmentsOfAccount(account),
                                                 LockType::ReadOnly);
        // the grid marks the current adjustment among its account's (both
        // lists know a row by the same identity); none when another
        // workstation changed it since the list was read
        if (!account.isNull()) {
            try {
                child->setBookmark(m_rs->bookmark());
            } catch (const DbError&) {
            }
        }
        grdDataGrid->setRecordset(child.get());
        m_child = std::move(child);
    } catch (const DbError& e) {
        grdDataGrid->setRecordset(nullptr);
        m_child.reset();
        prompt().message(e.message());
        return;
    }
    grdDataGrid->setWidths(GridTwips);
}

void frmShowAdjustments::refreshing() {
    grdDataGrid->setRecordset(nullptr);
}

void frmShowAdjustments::refreshed(bool read) {
    // a list read again follows its first row, and the grid with it
    if (!read)
        loadChild();
}

void frmShowAdjustments::store(Recordset& list) {
    aging::storeAdjustment(list);
}

void frmShowAdjustments::remove(Recordset& list) {
    aging::removeAdjustment(list);
}

bool frmShowAdjustments::confirmDelete() {
    m_afterDelete = {};
    if (!m_rs->hasCurrent())
        return true; // the list says why there is nothing to delete
    const auto text = [this](const char* column) {
        const QString t = format::display(m_rs->value(QString::fromLatin1(column)));
        return t.isEmpty() ? QStringLiteral("(none)") : t;
    };
    if (!prompt().question(
            QStringLiteral("Delete the adjustment of account %1, invoice %2, "
                           "item %3?")
                .arg(text("AccountNumber"), text("InvoiceNumber"), text("ItemSerialNumber")),
            windowTitle()))
        return false;
    // the grid lists the account's adjustments in the list's order: the
    // one after this, else the one before
    try {
        if (m_child && m_child->hasCurrent() && m_child->bookmark() == m_rs->bookmark()) {
            const int at = m_child->absolutePosition();
            const int next = at < m_child->recordCount() ? at + 1 : at - 1;
            if (next >= 1) {
                m_child->setAbsolutePosition(next);
                m_afterDelete = m_child->bookmark();
            }
        }
    } catch (const DbError&) {
        // the default move
    }
    return true;
}

void frmShowAdjustments::moveAfterDelete() {
    const Recordset::Bookmark after = std::exchange(m_afterDelete, {});
    if (!after.isNull()) {
        try {
            m_rs->setBookmark(after);
            return;
        } catch (const DbError&) {
            // no longer in the list
        }
    }
    RecordEditor::moveAfterDelete();
}

} // namespace th
