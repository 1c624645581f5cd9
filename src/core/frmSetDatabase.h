#pragma once
// "Set Database": shows the database directory and lets the administrator
// browse for another; "&Set" stores the chosen directory in database.ini.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QTreeView;

namespace th {

class Session;

class frmSetDatabase : public QDialog {
    Q_OBJECT
public:
    frmSetDatabase(Session& session, QWidget* parent = nullptr);

    // Stands the list on a directory.
    void setDirectory(const QString& dir);

    QLabel* lblDBDirectory = nullptr;
    QLabel* lblConnectionString = nullptr; // hidden
    QComboBox* drvList = nullptr;
    QTreeView* dirList = nullptr;
    QLineEdit* txtSearchSpec = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void driveChanged(int index);
    void cmdSet();

    Session& m_session;
    QFileSystemModel* m_model = nullptr;
    QString m_path;
};

} // namespace th
