#pragma once
// "Options": the text editor's directory, stored in Options.Dat.

#include <QDialog>

class QLineEdit;

namespace th {

class Session;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    frmOptions(Session& session, QWidget* parent = nullptr);

    QLineEdit* txtWordDir = nullptr;
    QLineEdit* txtProgram = nullptr;
    QLineEdit* txtServer = nullptr;

    // Saves the directory; false (after the message) when it could not be written.
    bool save();

private:
    Session& m_session;
};

} // namespace th
