/*
 * The database-location dialog. It loads database.ini through the Session and shows the stored
 * directory. The user picks a directory in a tree of folders, with a drive box kept in step with
 * the tree. The picked path is kept in m_path, which is updated by clicks, by focus leaving the
 * tree, and once more right before "&Set" writes it through the Session. QSignalBlocker keeps
 * programmatic drive changes from calling driveChanged again.
 */
#include "core/frmSetDatabase.h"
#include "core/Session.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace th {

namespace {
// The drive (mounted volume) a path lies on.
QString driveOf(const QString& path) {
    // rootPath is the mount point of the volume that holds the path, for example "/" for most
    // paths on Linux.
    return QStorageInfo(path).rootPath();
}
} // namespace

frmSetDatabase::frmSetDatabase(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("frmSetDatabase"));
    setWindowTitle(QStringLiteral("Set Database"));

    // on load: the directory of database.ini and the server's connection text
    const FirstLine dir = m_session.SetDatabaseDirectory();
    // A file that cannot be read is reported, but the dialog still opens; a missing file silently
    // keeps the current DBDirectory.
    if (dir.status == FirstLine::Failed)
        prompt().message(dir.error);

    lblDBDirectory = new QLabel(m_session.DBDirectory);
    lblDBDirectory->setObjectName(QStringLiteral("lblDBDirectory"));
    lblDBDirectory->setFrameShape(QFrame::Panel);
    lblDBDirectory->setFrameShadow(QFrame::Sunken);
    lblDBDirectory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label is parented to the dialog because it is never put in a layout; it stays hidden.
    lblConnectionString = new QLabel(m_session.ServerConnectionString(), this);
    lblConnectionString->setObjectName(QStringLiteral("lblConnectionString"));
    lblConnectionString->hide();

    drvList = new QComboBox;
    drvList->setObjectName(QStringLiteral("drvList"));
    // Only ready, valid volumes are listed, and each root path appears once even when several
    // mounts report it.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && drvList->findText(v.rootPath()) < 0)
            drvList->addItem(v.rootPath());

    m_model = new QFileSystemModel(this);
    // The model lists folders only, without "." and "..", so the tree offers nothing but
    // directories to pick.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    dirList = new QTreeView;
    dirList->setObjectName(QStringLiteral("dirList"));
    dirList->setModel(m_model);
    // Every column but the first (the name) is hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        dirList->hideColumn(c);
    dirList->header()->hide();
    dirList->setMinimumSize(360, 240);
    // The dialog watches the tree's focus-out to take a keyboard-moved selection into m_path.
    dirList->installEventFilter(this);
    connect(dirList, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { m_path = m_model->filePath(i); });

    txtSearchSpec = new QLineEdit(QStringLiteral("*.SQL"));
    txtSearchSpec->setObjectName(QStringLiteral("txtSearchSpec"));
    // The dialog watches the field's focus-in to select its whole text.
    txtSearchSpec->installEventFilter(this);

    auto* set = new QPushButton(QStringLiteral("&Set"));
    set->setObjectName(QStringLiteral("cmdSet"));
    auto* back = new QPushButton(QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("cmdBack"));
    connect(set, &QPushButton::clicked, this, &frmSetDatabase::cmdSet);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Database directory:"), lblDBDirectory);
    form->addRow(QStringLiteral("Drive:"), drvList);
    form->addRow(QStringLiteral("Directory:"), dirList);
    form->addRow(QStringLiteral("Files:"), txtSearchSpec);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(set);
    buttons->addWidget(back);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);

    // The tree starts at the stored directory when it is set and exists; otherwise it starts at
    // the work directory.
    const QString start = m_session.DBDirectory.isEmpty() || !QDir(m_session.DBDirectory).exists()
                              ? m_session.workDir
                              : m_session.DBDirectory;
    setDirectory(start);
    // This is connected only after the initial setDirectory, so no drive change runs while the
    // dialog is being built.
    connect(drvList, &QComboBox::currentIndexChanged, this, &frmSetDatabase::driveChanged);
}

void frmSetDatabase::setDirectory(const QString& dir) {
    const QModelIndex i = m_model->index(QDir(dir).absolutePath());
    // A path the model does not know leaves the tree, the drive box and m_path as they were.
    if (!i.isValid())
        return;
    m_path = QDir(dir).absolutePath();
    dirList->setCurrentIndex(i);
    dirList->scrollTo(i);
    dirList->expand(i);
    const QSignalBlocker block(drvList);
    // The blocker keeps this update from calling driveChanged. When the drive is not in the list,
    // findText gives -1 and no entry is shown.
    drvList->setCurrentIndex(drvList->findText(driveOf(m_path)));
}

void frmSetDatabase::driveChanged(int index) {
    const QString drive = drvList->itemText(index);
    if (QDir(drive).exists() && QDir(drive).isReadable()) {
        // A drive is only opened in the tree when it exists and can be read.
        setDirectory(drive);
        return;
    }
    // the drive cannot be read: back to the drive of the directory list
    const QSignalBlocker block(drvList);
    // Signals are blocked so that putting back the old entry does not call driveChanged again.
    drvList->setCurrentIndex(drvList->findText(driveOf(m_path)));
}

bool frmSetDatabase::eventFilter(QObject* o, QEvent* e) {
    if (o == dirList && e->type() == QEvent::FocusOut) {
        if (const QModelIndex i = dirList->currentIndex(); i.isValid())
            m_path = m_model->filePath(i);
    } else if (o == txtSearchSpec && e->type() == QEvent::FocusIn) {
        // The select-all is queued so it runs after the focus event and the mouse click that
        // caused it; run at once, the click's cursor placement would clear the selection.
        QTimer::singleShot(0, txtSearchSpec, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(o, e);
}

void frmSetDatabase::cmdSet() {
    // The tree's current entry is taken once more, so a selection made only with the keyboard is
    // also stored.
    if (const QModelIndex i = dirList->currentIndex(); i.isValid())
        m_path = m_model->filePath(i);
    const QString error = m_session.StoreDatabaseDirectory(m_path);
    if (!error.isEmpty()) {
        // On an error the dialog stays open, so another directory can be chosen.
        prompt().message(error);
        return;
    }
    accept();
}

} // namespace th
