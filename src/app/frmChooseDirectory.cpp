/*
 * Settles the work directory at start-up without ever waiting for input. The radio buttons and the
 * button are shown but never read: showEvent sets the session's work directory to the process's
 * current directory, records it as the result, and accepts on a zero-delay timer, so exec returns
 * as soon as the dialog is shown.
 */
#include "app/frmChooseDirectory.h"
#include "core/Session.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace th {

frmChooseDirectory::frmChooseDirectory(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("frmChooseDirectory"));
    setWindowTitle(QStringLiteral("Choose Directory"));
    auto* text = new QLabel(QStringLiteral("Select the Directory for work..."));
    auto* box = new QGroupBox;
    auto* def = new QRadioButton(QStringLiteral("Default"));
    def->setChecked(true);
    auto* idrive = new QRadioButton(QStringLiteral("I Drive"));
    auto* bl = new QVBoxLayout(box);
    bl->addWidget(def);
    bl->addWidget(idrive);
    auto* set = new QPushButton(QStringLiteral("SET THE PATH"));
    connect(set, &QPushButton::clicked, this, &QDialog::accept);
    auto* l = new QVBoxLayout(this);
    l->addWidget(text);
    l->addWidget(box);
    l->addWidget(set);
}

void frmChooseDirectory::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // the work directory is the program's own (the process's current directory)
    m_session.workDir = QDir::currentPath();
    m_result = Result{m_session.workDir};
    // The accept is queued so it runs after the show has completed rather than inside the show
    // event.
    QTimer::singleShot(0, this, &QDialog::accept);
}

} // namespace th
