#pragma once
// "Choose Directory": the start-up step that settles the work directory. It
// never waits for the user: as soon as it is active it sets the session's
// work directory, answers it and closes.

#include "core/DialogResult.h"

#include <QDialog>

namespace th {

class Session;

class frmChooseDirectory : public QDialog {
    Q_OBJECT
public:
    frmChooseDirectory(Session& session, QWidget* parent = nullptr);
    // The work directory, as the first value.
    const DialogResult& answer() const { return m_result; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& m_session;
    DialogResult m_result;
};

} // namespace th
