/*
 * Builds the filter window with two views. Seven buttons each store a keyword and close the dialog
 * with Accepted or an Outcome code. A combo box and a FILTER button store the chosen text as the
 * value. The keyword passed in picks the first view, and done() always restores the buttons, so a
 * reopened window starts from them. value is set only by ALL or by FILTER; other choices leave it
 * as it was.
 */
#include "workbench/frmFilters.h"
#include "workbench/AccountLists.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmFilters::frmFilters(const QString& keyword, const QStringList& collectors, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmFilters"));
    setWindowTitle(QStringLiteral("Filters"));

    struct Button {
        int index;
        const char* caption;
    };
    // Indices 1 and 2 are skipped, so those cmdFilter entries stay null, and every loop over
    // cmdFilter checks for null.
    const Button buttons[] = {
        {0, "ALL"},          {3, "TIME ZONE"},           {4, "COLLECTOR"},        {5, "ALPHA SORT"},
        {6, "NUMERIC SORT"}, {7, "HIGH TO LOW BALANCE"}, {8, "OLDEST DATE FIRST"}};
    auto* l = new QVBoxLayout(this);
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption));
        button->setObjectName(QStringLiteral("cmdFilter_%1").arg(b.index));
        button->setMinimumWidth(220);
        // Without auto-default, a filter button with focus does not become the one that Enter
        // presses.
        button->setAutoDefault(false);
        cmdFilter[b.index] = button;
        l->addWidget(button);
    }
    connect(cmdFilter[0], &QPushButton::clicked, this, [this] {
        m_result.value = lists::All;
        choose(keywords::Filter);
    });
    connect(cmdFilter[3], &QPushButton::clicked, this,
            [this] { choose(keywords::TimeZone, ShowTimeZones); });
    connect(cmdFilter[4], &QPushButton::clicked, this,
            [this] { choose(keywords::Collector, ShowCollectorFilter); });
    connect(cmdFilter[5], &QPushButton::clicked, this, [this] { choose(keywords::Company); });
    connect(cmdFilter[6], &QPushButton::clicked, this, [this] { choose(keywords::Account); });
    connect(cmdFilter[7], &QPushButton::clicked, this, [this] { choose(keywords::Balance); });
    connect(cmdFilter[8], &QPushButton::clicked, this, [this] { choose(keywords::OldestNote); });

    lblSelectOne = new QLabel;
    lblSelectOne->setObjectName(QStringLiteral("lblSelectOne"));
    cboSelectOne = new QComboBox;
    cboSelectOne->setObjectName(QStringLiteral("cboSelectOne"));
    cboSelectOne->setMinimumWidth(220);
    cboSelectOne->installEventFilter(this);
    lblSelectOne->setBuddy(cboSelectOne);
    cmdSelect = new QPushButton(QStringLiteral("FILTER"));
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    connect(cmdSelect, &QPushButton::clicked, this, &frmFilters::cmdSelect_Click);
    l->addWidget(lblSelectOne);
    l->addWidget(cboSelectOne);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdSelect);
    l->addLayout(row);
    l->addStretch();

    // The opening keyword is stored first, so a list choice made later is answered under that
    // keyword.
    m_result.keyword = keyword;
    if (keyword == keywords::Collector)
        showList(QStringLiteral("Collector:"), collectors);
    else if (keyword == keywords::TimeZone)
        showList(QStringLiteral("Time zone:"), AccountLists::timeZones());
    else
        showButtons();
}

void frmFilters::showList(const QString& label, const QStringList& entries) {
    for (QPushButton* b : cmdFilter)
        if (b)
            b->hide();
    lblSelectOne->setText(label);
    cboSelectOne->clear();
    cboSelectOne->addItems(entries);
    // An empty list gets index -1, so FILTER answers an empty value.
    cboSelectOne->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    lblSelectOne->show();
    cboSelectOne->show();
    cmdSelect->show();
    // FILTER is the default only while the list view is shown; showButtons takes that back.
    cmdSelect->setDefault(true);
    cboSelectOne->setFocus();
}

void frmFilters::showButtons() {
    for (QPushButton* b : cmdFilter)
        if (b)
            b->show();
    lblSelectOne->hide();
    cboSelectOne->hide();
    cmdSelect->hide();
    cmdSelect->setDefault(false);
}

void frmFilters::choose(const QString& keyword, int outcome) {
    m_result.keyword = keyword;
    // The call goes through the done() override, which resets the view after closing.
    done(outcome);
}

void frmFilters::cmdSelect_Click() {
    m_result.value = cboSelectOne->currentText();
    accept();
}

void frmFilters::done(int r) {
    QDialog::done(r);
    // The buttons are restored after QDialog::done has closed the window, so the next opening
    // shows them.
    showButtons(); // the window is left as it opens by default
}

bool frmFilters::eventFilter(QObject* o, QEvent* e) {
    if (o == cboSelectOne && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the combo box presses FILTER directly and is swallowed, instead of the
            // dialog handling it as a default-button press.
            cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace th
