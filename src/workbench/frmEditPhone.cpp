#include "workbench/frmEditPhone.h"
#include "platform/ui/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace th {

namespace {
const QString EmptyMask = QStringLiteral("(___) ___-____");

// A stored number that has the mask's form is shown in the mask; any other
// (seven digits, a leading 1, an extension) is shown as it is stored, in a
// box without the mask, so that it is never cut to fit and written back.
void fill(QLineEdit* box, const QString& stored) {
    static const QRegularExpression masked(QStringLiteral("^\\(\\d{3}\\) \\d{3}-\\d{4}$"));
    if (!stored.isEmpty() && !masked.match(stored).hasMatch()) {
        box->setText(stored);
        return;
    }
    box->setInputMask(frmEditPhone::mask());
    QString digits;
    for (QChar ch : stored)
        if (ch.isDigit())
            digits += ch;
    box->setText(digits);
}
} // namespace

const QString& frmEditPhone::mask() {
    static const QString m = QStringLiteral("(###) ###-####;_");
    return m;
}

frmEditPhone::frmEditPhone(const QString& phone, const QString& fax, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditPhone"));
    setWindowTitle(QStringLiteral("Edit Phone/Fax"));
    setMinimumWidth(280);
    mskPhone = new QLineEdit;
    mskPhone->setObjectName(QStringLiteral("mskPhone"));
    mskFax = new QLineEdit;
    mskFax->setObjectName(QStringLiteral("mskFax"));
    for (QLineEdit* box : {mskPhone, mskFax})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(EmptyMask) + 24);
    fill(mskPhone, phone);
    fill(mskFax, fax);

    cmdUpdate = new QPushButton(QStringLiteral("&Update"));
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, &frmEditPhone::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditPhone::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Phone:"), mskPhone);
    form->addRow(QStringLiteral("Fax:"), mskFax);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(buttons);
}

bool frmEditPhone::isPartial(const QLineEdit* box) {
    if (box->inputMask().isEmpty())
        return false;
    const QString shown = box->displayText();
    return shown != EmptyMask && shown.contains(u'_');
}

void frmEditPhone::cmdUpdate_Click() {
    // a number is stored whole or not at all, never with the mask's blanks
    const std::pair<QLineEdit*, const char*> boxes[] = {{mskPhone, "phone"}, {mskFax, "fax"}};
    for (const auto& [box, name] : boxes)
        if (box->isEnabled() && isPartial(box)) {
            prompt().message(QStringLiteral("The %1 number is not complete. Type all ten digits, "
                                            "or clear the box to store no number.")
                                 .arg(QString::fromLatin1(name)),
                             windowTitle(), Prompt::Icon::Information);
            box->setFocus();
            return;
        }
    m_result = Result{valueOf(mskPhone), valueOf(mskFax)};
    accept();
}

QString frmEditPhone::valueOf(const QLineEdit* box) {
    if (box->inputMask().isEmpty())
        return box->text(); // a number kept as it was stored, or as retyped
    const QString shown = box->displayText();
    return shown == EmptyMask ? QString() : shown;
}

void frmEditPhone::allowChanges(bool phone, bool fax) {
    mskPhone->setEnabled(phone);
    mskFax->setEnabled(fax);
}

void frmEditPhone::reject() {
    m_result.reset();
    QDialog::reject();
}

} // namespace th
