/*
 * A modal chooser built from a label, a drop-down list and a row of buttons added later. Pick
 * buttons copy the shown entry into m_result and accept, while reject() and a fresh showEntry()
 * clear it, so result() holds a value only after a pick made since the last showing. A
 * non-editable list can be offered a text it does not hold: the text goes in first, marked with
 * the OfferedOnce role, and is removed at the next showEntry().
 */
#include "platform/ui/PickList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {
// The data of an entry offered for one showing only.
const int OfferedOnce = Qt::UserRole + 1;
} // namespace

PickList::PickList(const QString& objectName, const QString& title, const QString& label,
                   const QString& listName, bool editable, int maxLength, QWidget* parent)
    : QDialog(parent), m_list(new QComboBox), m_buttons(new QWidget) {
    setObjectName(objectName);
    setWindowTitle(title);
    setMinimumWidth(280);
    m_list->setObjectName(listName);
    m_list->setMinimumContentsLength(6);
    m_list->setEditable(editable);
    if (editable) {
        // Typed text is never added to the list, so an entry typed once is not offered at the next
        // showing.
        m_list->setInsertPolicy(QComboBox::NoInsert);
        if (maxLength > 0)
            m_list->lineEdit()->setMaxLength(maxLength);
    }
    auto* caption = new QLabel(label);
    caption->setBuddy(m_list);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addWidget(m_buttons);
}

QPushButton* PickList::addButton(const QString& objectName, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(objectName);
    auto* row = static_cast<QHBoxLayout*>(m_buttons->layout());
    // The layout starts with its stretch alone, so a count of 1 means no button is there yet and
    // this one becomes the default that Enter presses.
    b->setDefault(row->count() == 1); // the stretch, then the first button
    row->addWidget(b);
    return b;
}

QPushButton* PickList::addPickButton(const QString& objectName, const QString& caption) {
    QPushButton* b = addButton(objectName, caption);
    connect(b, &QPushButton::clicked, this, [this] {
        // The entry is copied before accept(), so result() holds it once the window has closed.
        m_result = Result{entry()};
        accept();
    });
    return b;
}

void PickList::showEntry(const QString& text, const QString& fallback) {
    m_result.reset();
    if (m_list->isEditable()) {
        m_list->setCurrentText(text.isEmpty() ? fallback : text);
        return;
    }
    // an entry offered for an earlier showing only goes again
    if (const int earlier = m_list->findData(true, OfferedOnce); earlier >= 0)
        m_list->removeItem(earlier);
    const QString wanted = text.isEmpty() ? fallback : text;
    // The match is exact and case-sensitive, so "abc" does not select an entry "ABC".
    int at = m_list->findText(wanted, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // Only a non-empty text is offered; a fallback that is not in the list is not added, and the
    // first entry is shown in its place, or nothing when the list is empty.
    if (at < 0 && !text.isEmpty()) {
        m_list->insertItem(0, text);
        m_list->setItemData(0, true, OfferedOnce);
        at = 0;
    }
    m_list->setCurrentIndex(at >= 0 ? at : (m_list->count() > 0 ? 0 : -1));
}

QString PickList::entry() const {
    return m_list->currentText();
}

void PickList::reject() {
    m_result.reset();
    QDialog::reject();
}

} // namespace th
