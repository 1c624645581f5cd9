#pragma once
// "Options": the text editor's directory, stored in Options.Dat by "OK"
// (which then closes it) and "&Apply". It answers nothing: it stores what it
// shows itself.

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

private:
    // Saves the directory; false (after the message) when it could not be written.
    bool save();
    Session& m_session;
};

} // namespace th
