/*
 * A dialog with five label and line-edit rows, reused for two edits: showContact fills two rows
 * and showAddress five, both through showFields. That call hides the rows past the labels given
 * and records the field of each row shown. Update pairs m_fields with the boxes, in order, into
 * the result, and Cancel and reject clear it. Until showFields has run, m_fields is empty, so
 * Update answers an empty result.
 */
#include "workbench/frmEditFields.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

frmEditFields::frmEditFields(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditFields"));
    setWindowTitle(QStringLiteral("Edit Collector Fields"));
    auto* g = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        txtFields[i] = new QLineEdit;
        txtFields[i]->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields[i]->setMinimumWidth(300);
        lblFields[i] = new QLabel;
        lblFields[i]->setObjectName(QStringLiteral("lblFields_%1").arg(i));
        lblFields[i]->setBuddy(txtFields[i]);
        g->addWidget(lblFields[i], i, 0);
        g->addWidget(txtFields[i], i, 1);
    }
    cmdUpdate = new QPushButton(QStringLiteral("&Update"));
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        Result values;
        // The loop runs over m_fields, not over the five boxes, so hidden boxes are left out:
        // after showContact the result holds two pairs.
        for (size_t i = 0; i < m_fields.size(); ++i)
            values.emplace_back(m_fields[i], txtFields[i]->text());
        m_result = values;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditFields::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addStretch();
    l->addLayout(buttons);
    // A fixed-size constraint makes the dialog shrink or grow as rows are hidden or shown.
    l->setSizeConstraint(QLayout::SetFixedSize); // follows the layout shown
}

void frmEditFields::showFields(const QStringList& labels, const std::vector<Field>& fields,
                               const QStringList& values) {
    m_fields = fields;
    for (int i = 0; i < int(txtFields.size()); ++i) {
        // fields and values are read at the same index as labels, so both must have at least as
        // many entries as labels.
        const bool shown = i < int(labels.size());
        lblFields[i]->setText(shown ? labels[i] : QString());
        lblFields[i]->setVisible(shown);
        txtFields[i]->setVisible(shown);
        // as long as the account's column
        const int longest = shown ? fieldSpec(fields[i]).maxLength : 0;
        // Without a positive maxLength the box falls back to 32767, QLineEdit's default, so a box
        // reused after a shorter field is not left capped.
        txtFields[i]->setMaxLength(longest > 0 ? longest : 32767);
        txtFields[i]->setText(shown ? values[i] : QString());
    }
}

void frmEditFields::allowChanges(const std::vector<bool>& open) {
    // The loop stops at the shorter of open and the five boxes; any box past the end of open keeps
    // its current state.
    for (size_t i = 0; i < open.size() && i < txtFields.size(); ++i)
        txtFields[i]->setEnabled(open[i]);
}

void frmEditFields::showContact(const QString& contact, const QString& email) {
    showFields({QStringLiteral("Contact"), QStringLiteral("Email")}, {Field::Contact, Field::Email},
               {contact, email});
}

void frmEditFields::showAddress(const QString& address1, const QString& address2,
                                const QString& city, const QString& state, const QString& zip) {
    showFields({QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("City"),
                QStringLiteral("State"), QStringLiteral("Zip")},
               {Field::Address1, Field::Address2, Field::City, Field::State, Field::Zip},
               {address1, address2, city, state, zip});
}

void frmEditFields::reject() {
    m_result.reset();
    QDialog::reject();
}

} // namespace th
