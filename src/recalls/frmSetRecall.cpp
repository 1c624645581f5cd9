/*
 * Collects the day and time of a call-back for an account. The time lives in three labels (hour,
 * minutes, AM/PM) stepped by UpDown spinners. showSteppedTime copies them into txtTime, and
 * takeTypedTime copies a typed time back onto them. Both ways, the box and the labels agree. Every
 * showing sets the account label and today's date. "&Set" parses the box, asks before accepting a
 * time that has passed, and stores the day and the time text as the result.
 */
#include "recalls/frmSetRecall.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Prompt.h"
#include "recalls/Recalls.h"
#include "recalls/UpDown.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {
// A label that shows a spinner's value, framed like a text box.
QLabel* valueLabel(const QString& name, const QString& text, const QString& widest) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    // The label is made wide enough for its widest value plus 14 pixels. "9" then keeps the width
    // "12" needs, and the row does not shift while stepping.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(widest) + 14);
    return l;
}
} // namespace

frmSetRecall::frmSetRecall(const QString& account, QWidget* parent)
    : QDialog(parent), m_account(account) {
    setObjectName(QStringLiteral("frmSetRecall"));
    setWindowTitle(QStringLiteral("Recall"));

    Label6 = new QLabel(QStringLiteral("Account:"));
    Label6->setObjectName(QStringLiteral("Label6"));
    lblAccount = new QLabel;
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    Label3 = new QLabel(QStringLiteral("Day"));
    Label3->setObjectName(QStringLiteral("Label3"));
    DTPicker1 = new DateBox(QStringLiteral("DTPicker1"));
    Label3->setBuddy(DTPicker1);
    Label1 = new QLabel(QStringLiteral("Time"));
    Label1->setObjectName(QStringLiteral("Label1"));

    // The labels start at 9:00 AM, matching the hour spinner's start of 9.
    Label2 = valueLabel(QStringLiteral("Label2"), QStringLiteral("9"), QStringLiteral("12"));
    Label4 = valueLabel(QStringLiteral("Label4"), QStringLiteral("00"), QStringLiteral("00"));
    Label5 = valueLabel(QStringLiteral("Label5"), QStringLiteral("AM"), QStringLiteral("PM"));
    // the hour runs from 1 to 12; the minutes and AM/PM toggle at every step
    UpDown1 = new UpDown(1, 12, 9, false);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown2 = new UpDown(0, 1, 0, true);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    UpDown3 = new UpDown(0, 1, 0, true);
    UpDown3->setObjectName(QStringLiteral("UpDown3"));
    txtTime = new QLineEdit;
    txtTime->setObjectName(QStringLiteral("txtTime"));
    txtTime->setToolTip(QStringLiteral("Type a time such as 2:15 PM, or step it"));
    txtTime->setMaximumWidth(txtTime->fontMetrics().horizontalAdvance(QStringLiteral("12:00 PMM")) +
                             16);
    Label1->setBuddy(txtTime);
    connect(UpDown1, &UpDown::valueChanged, this, [this](int h) {
        Label2->setText(QString::number(h));
        showSteppedTime();
    });
    connect(UpDown2, &UpDown::valueChanged, this, [this] {
        // Either step direction swaps the text. "00" becomes "30", and any other text becomes
        // "00". So a typed "15" steps to "00".
        Label4->setText(Label4->text() == u"00" ? QStringLiteral("30") : QStringLiteral("00"));
        showSteppedTime();
    });
    connect(UpDown3, &UpDown::valueChanged, this, [this] {
        Label5->setText(Label5->text() == u"AM" ? QStringLiteral("PM") : QStringLiteral("AM"));
        showSteppedTime();
    });
    // textEdited fires only on typing, not on setText, so showSteppedTime does not loop back into
    // takeTypedTime.
    connect(txtTime, &QLineEdit::textEdited, this, &frmSetRecall::takeTypedTime);
    // This seeds the box with "9:00 AM" before the window is shown.
    showSteppedTime();

    cmdSetRecall = new QPushButton(QStringLiteral("&Set"));
    cmdSetRecall->setObjectName(QStringLiteral("cmdSetRecall"));
    cmdSetRecall->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdSetRecall, &QPushButton::clicked, this, &frmSetRecall::cmdSetRecall_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetRecall::cmdCancel_Click);

    auto* time = new QHBoxLayout;
    time->setSpacing(2);
    time->addWidget(Label2);
    time->addWidget(UpDown1);
    time->addSpacing(4);
    time->addWidget(new QLabel(QStringLiteral(":")));
    time->addSpacing(4);
    time->addWidget(Label4);
    time->addWidget(UpDown2);
    time->addSpacing(10);
    time->addWidget(Label5);
    time->addWidget(UpDown3);
    time->addSpacing(16);
    time->addWidget(txtTime);
    time->addStretch();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addWidget(Label6, 0, 0);
    grid->addWidget(lblAccount, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(DTPicker1, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addLayout(time, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSetRecall);
    buttons->addWidget(cmdCancel);

    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addSpacing(8);
    page->addLayout(buttons);
}

void frmSetRecall::showEvent(QShowEvent* e) {
    lblAccount->setText(m_account);
    // Today's date replaces any day chosen at an earlier showing.
    DTPicker1->setDate(clock().today());
    QDialog::showEvent(e);
}

QString frmSetRecall::timeText() const {
    const QTime t = format::parseTime(txtTime->text());
    // The answer is the text rewritten by format::clockTime, not the raw text. Text that does not
    // parse gives an empty string.
    return t.isValid() ? format::clockTime(t) : QString();
}

void frmSetRecall::showSteppedTime() {
    // Hour "9", minutes "30" and "PM" give "9:30 PM".
    txtTime->setText(Label2->text() + u':' + Label4->text() + u' ' + Label5->text());
}

void frmSetRecall::takeTypedTime(const QString& text) {
    const QTime t = format::parseTime(text);
    if (!t.isValid())
        return;
    // the spinners step on from the typed time; the box keeps what is typed
    const QSignalBlocker hold(UpDown1);
    // Hour 0 becomes 12, 13 becomes 1, and 12 stays 12. For example, 14:05 shows as 2, "05", PM.
    UpDown1->setValue(t.hour() % 12 == 0 ? 12 : t.hour() % 12);
    Label2->setText(QString::number(UpDown1->value()));
    Label4->setText(QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')));
    Label5->setText(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

void frmSetRecall::cmdSetRecall_Click() {
    const QString time = timeText();
    // A time that does not parse keeps the window open. The box text is selected for retyping.
    if (time.isEmpty()) {
        prompt().message(
            QStringLiteral("\"%1\" is not a time of day: type it as 9:00 AM or 2:30 PM.")
                .arg(txtTime->text().trimmed()),
            windowTitle(), Prompt::Icon::Warning);
        txtTime->setFocus();
        txtTime->selectAll();
        return;
    }
    const QDate day = DTPicker1->date();
    // A moment already past needs a "yes". A "no" keeps the window open on the time box.
    if (!recalls::stillAhead(day, format::parseTime(time), clock().now()) &&
        !prompt().question(QStringLiteral("%1 at %2 has passed: this recall will never remind "
                                          "you. Set it all the same?")
                               .arg(format::dayText(day), time),
                           windowTitle())) {
        txtTime->setFocus();
        return;
    }
    // The time stored is the rewritten text from timeText(), not the raw box text.
    m_result = Result{day, time};
    accept();
}

void frmSetRecall::cmdCancel_Click() {
    // Clearing the result keeps an earlier answer from being read after "&Cancel".
    m_result.reset();
    reject();
}

} // namespace th
