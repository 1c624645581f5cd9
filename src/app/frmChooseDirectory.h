#pragma once
// "Choose Directory": the start-up step that settles the work directory. It
// never waits for the user: as soon as it is active it sets the session's
// work directory, answers it and closes.

#include <QDialog>

#include <optional>

namespace th {

class Session;

class frmChooseDirectory : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString workDir;
    };

    frmChooseDirectory(Session& session, QWidget* parent = nullptr);
    // The work directory set; empty when the window closed before it was shown.
    std::optional<Result> result() const { return m_result; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& m_session;
    std::optional<Result> m_result;
};

} // namespace th
