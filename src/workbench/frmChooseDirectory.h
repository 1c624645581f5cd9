#pragma once
// "Choose Directory": the start-up step that settles the work directory. It
// never waits for the user: as soon as it is active it records the
// directory in the dialog exchange and closes.

#include <QDialog>

namespace th {

class Session;

class frmChooseDirectory : public QDialog {
    Q_OBJECT
public:
    frmChooseDirectory(Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& m_session;
};

} // namespace th
