/*
 * Edits MAILDATA.DAT of the work directory in a plain text box. Form_Load fills the box from
 * readRecipients and marks the document unmodified. Savex_Click writes through writeRecipients and
 * clears the modified flag again. reject checks that flag before letting the window close.
 */
#include "registers/frmDaily.h"
#include "platform/ui/Prompt.h"
#include "registers/Registers.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace th {

frmDaily::frmDaily(const QString& workDir, QWidget* parent)
    : QDialog(parent), m_file(QDir(workDir).filePath(registers::RecipientsFile)) {
    setObjectName(QStringLiteral("frmDaily"));
    setWindowTitle(QStringLiteral("Daily Report Recipients"));

    auto* menu = new QMenuBar;
    Savex = menu->addAction(QStringLiteral("&Save"));
    Savex->setObjectName(QStringLiteral("Savex"));
    Exitx = menu->addAction(QStringLiteral("&Exit"));
    Exitx->setObjectName(QStringLiteral("Exitx"));
    connect(Savex, &QAction::triggered, this, &frmDaily::Savex_Click);
    // "&Exit" goes through reject, so it gets the same unsaved-changes question as Escape and the
    // close box.
    connect(Exitx, &QAction::triggered, this, &QDialog::reject);

    txtEmailData = new QPlainTextEdit;
    txtEmailData->setObjectName(QStringLiteral("txtEmailData"));
    txtEmailData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtEmailData->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblSendTo = new QLabel(QStringLiteral("Send Reports Every day to:"));
    lblSendTo->setObjectName(QStringLiteral("lblSendTo"));
    lblSendTo->setBuddy(txtEmailData);

    auto* l = new QVBoxLayout(this);
    l->setMenuBar(menu);
    l->addWidget(lblSendTo);
    l->addWidget(txtEmailData, 1);
    resize(420, 320);

    Form_Load();
}

void frmDaily::Form_Load() {
    const registers::Recipients r = registers::readRecipients(m_file);
    if (!r.error.isEmpty())
        prompt().message(r.error, windowTitle(), Prompt::Icon::Critical);
    // On a read error the text is empty, so the box starts empty after the one message.
    txtEmailData->setPlainText(r.text);
    // The loaded text counts as unchanged, so closing without typing asks nothing.
    txtEmailData->document()->setModified(false);
    txtEmailData->setFocus();
}

bool frmDaily::Savex_Click() {
    const QString error = registers::writeRecipients(m_file, txtEmailData->toPlainText());
    if (!error.isEmpty()) {
        prompt().message(error, windowTitle(), Prompt::Icon::Critical);
        return false;
    }
    // Clearing the flag after a save means a later close does not ask again.
    txtEmailData->document()->setModified(false);
    prompt().message(QStringLiteral("Saved!"));
    return true;
}

void frmDaily::reject() {
    if (txtEmailData->document()->isModified()) {
        switch (prompt().ask(QStringLiteral("The list of recipients has changed. Save it?"),
                             windowTitle())) {
        case Prompt::Answer::Yes:
            // A failed save has already shown its error, and the window stays open with the typed
            // text.
            if (!Savex_Click())
                return;
            break;
        case Prompt::Answer::No:
            break;
        case Prompt::Answer::Cancel:
            // Cancel returns without calling QDialog::reject, so the window stays open.
            return;
        }
    }
    QDialog::reject();
}

} // namespace th
