/*
 * Runs the rich-text document window: a QTextEdit with File and Format menus and a toolbar that
 * reuses some of their actions. m_file holds the current path, empty for an untitled document, and
 * the document's modified flag drives the title's asterisk. Every action that would discard the
 * text goes through MaySetAside first. Reading and writing go through readRichText and
 * writeRichText, whose format comes from the suffix; the Format actions change the text and,
 * through showFormat, follow the format under the cursor.
 */
#include "utilities/frmDocument.h"
#include "platform/ui/Prompt.h"
#include "utilities/RichTextFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextEdit>
#include <QToolBar>

namespace th {

namespace {

// SaveDocumentAs picks a suffix from the first word of the chosen filter, so these captions
// matter.
const QString Filters = QStringLiteral(
    "HTML (*.html *.htm);;OpenDocument text (*.odt);;Plain text (*.txt);;All files (*)");

// The object name lets the toolbar find the action among the menu's actions.
QAction* action(QMenu* menu, const char* name, const QString& caption,
                const QKeySequence& keys = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(keys);
    return a;
}

} // namespace

frmDocument::frmDocument(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmDocument"));
    // A top-level window of its own, even with a parent.
    setWindowFlag(Qt::Window);
    rtfText = new QTextEdit;
    rtfText->setObjectName(QStringLiteral("rtfText"));
    rtfText->setAcceptRichText(true);
    setCentralWidget(rtfText);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(action(file, "mnuNew", QStringLiteral("&New"), QKeySequence::New), &QAction::triggered,
            this, [this] { NewDocument(); });
    connect(action(file, "mnuOpen", QStringLiteral("&Open..."), QKeySequence::Open),
            &QAction::triggered, this, [this] { OpenDocument(); });
    connect(action(file, "mnuSave", QStringLiteral("&Save"), QKeySequence::Save),
            &QAction::triggered, this, [this] { SaveDocument(); });
    connect(action(file, "mnuSaveAs", QStringLiteral("Save &As..."), QKeySequence::SaveAs),
            &QAction::triggered, this, [this] { SaveDocumentAs(); });
    file->addSeparator();
    connect(action(file, "mnuPrint", QStringLiteral("&Print..."), QKeySequence::Print),
            &QAction::triggered, this, [this] { PrintDocument(); });
    connect(action(file, "mnuPrintPreview", QStringLiteral("Print Pre&view...")),
            &QAction::triggered, this, [this] { PreviewDocument(); });
    file->addSeparator();
    connect(action(file, "mnuClose", QStringLiteral("&Close")), &QAction::triggered, this,
            &QWidget::close);

    QMenu* format = menuBar()->addMenu(QStringLiteral("F&ormat"));
    mnuBold = action(format, "mnuBold", QStringLiteral("&Bold"), QKeySequence::Bold);
    mnuItalic = action(format, "mnuItalic", QStringLiteral("&Italic"), QKeySequence::Italic);
    mnuUnderline =
        action(format, "mnuUnderline", QStringLiteral("&Underline"), QKeySequence::Underline);
    for (QAction* a : {mnuBold, mnuItalic, mnuUnderline})
        a->setCheckable(true);
    // An unchecked Bold sets the weight to normal rather than removing it.
    connect(mnuBold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(mnuItalic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(mnuUnderline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });

    QToolBar* bar = addToolBar(QStringLiteral("Format"));
    bar->setObjectName(QStringLiteral("tbrFormat"));
    bar->setMovable(false);
    // The toolbar reuses the Open, Save and Print actions themselves, so shortcuts and handlers
    // are shared.
    for (QAction* a : file->actions())
        if (a->objectName() == u"mnuOpen" || a->objectName() == u"mnuSave" ||
            a->objectName() == u"mnuPrint")
            bar->addAction(a);
    bar->addSeparator();
    bar->addActions({mnuBold, mnuItalic, mnuUnderline});
    // captions on the bar show what each does
    if (auto* b = bar->widgetForAction(mnuBold))
        b->setStyleSheet(QStringLiteral("font-weight: bold"));
    if (auto* b = bar->widgetForAction(mnuItalic))
        b->setStyleSheet(QStringLiteral("font-style: italic"));
    if (auto* b = bar->widgetForAction(mnuUnderline))
        b->setStyleSheet(QStringLiteral("text-decoration: underline"));

    // The Format checks follow the cursor, and the title follows the modified flag.
    connect(rtfText, &QTextEdit::currentCharFormatChanged, this, [this] { showFormat(); });
    connect(rtfText->document(), &QTextDocument::modificationChanged, this,
            [this] { showTitle(); });
    showTitle();
    resize(760, 560);
}

// Without a selection the format goes to the word under the cursor: bold with the cursor inside
// "total" makes the whole word bold. Merging it into the current format as well makes text typed
// next use it.
void frmDocument::mergeFormat(const QTextCharFormat& f) {
    QTextCursor c = rtfText->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    rtfText->mergeCurrentCharFormat(f);
}

void frmDocument::showFormat() {
    const QTextCharFormat f = rtfText->currentCharFormat();
    // Any weight at or above bold, such as black, checks Bold.
    mnuBold->setChecked(f.fontWeight() >= QFont::Bold);
    mnuItalic->setChecked(f.fontItalic());
    mnuUnderline->setChecked(f.fontUnderline());
}

void frmDocument::showTitle() {
    const QString name =
        m_file.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_file).fileName();
    setWindowTitle(
        QStringLiteral("Document - %1%2")
            .arg(name, rtfText->document()->isModified() ? QStringLiteral(" *") : QString()));
}

bool frmDocument::OpenFile(const QString& path) {
    QString error;
    // On failure m_file and the title stay as they were.
    if (!readRichText(*rtfText->document(), path, &error)) {
        prompt().message(QStringLiteral("%1 could not be opened: %2").arg(path, error),
                         windowTitle(), Prompt::Icon::Warning);
        return false;
    }
    m_file = path;
    showTitle();
    return true;
}

bool frmDocument::SaveFile(const QString& path) {
    QString error;
    if (!writeRichText(*rtfText->document(), path, &error)) {
        prompt().message(QStringLiteral("%1 could not be saved: %2").arg(path, error),
                         windowTitle(), Prompt::Icon::Warning);
        return false;
    }
    m_file = path;
    // Clearing the flag removes the asterisk through modificationChanged; showTitle also picks up
    // a new name.
    rtfText->document()->setModified(false);
    showTitle();
    return true;
}

void frmDocument::NewDocument() {
    if (!MaySetAside())
        return;
    rtfText->clear();
    // Reset so a new empty document counts as unchanged.
    rtfText->document()->setModified(false);
    m_file.clear();
    showTitle();
}

void frmDocument::OpenDocument() {
    // Changes are settled before the file dialog opens; cancelling that dialog keeps the current
    // text, possibly just saved.
    if (!MaySetAside())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open Document"), QString(), Filters);
    if (!path.isEmpty())
        OpenFile(path);
}

bool frmDocument::SaveDocument() {
    // plain text would lose the formatting: such a file is saved under a new name
    if (m_file.isEmpty() || richTextFormatOf(m_file) == RichTextFormat::Plain)
        return SaveDocumentAs();
    return SaveFile(m_file);
}

bool frmDocument::SaveDocumentAs() {
    QString chosen;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Document As"), m_file,
                                                Filters, &chosen);
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets one from the chosen filter: "letter" becomes letter.odt
    // under OpenDocument, letter.txt under Plain text, letter.html under HTML or All files.
    if (QFileInfo(path).suffix().isEmpty())
        path += chosen.startsWith(u"OpenDocument") ? QStringLiteral(".odt")
                : chosen.startsWith(u"Plain")      ? QStringLiteral(".txt")
                                                   : QStringLiteral(".html");
    return SaveFile(path);
}

void frmDocument::PrintDocument() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // With text selected the dialog offers to print only the selection.
    if (rtfText->textCursor().hasSelection())
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (dialog.exec() == QDialog::Accepted)
        rtfText->print(&printer);
}

void frmDocument::PreviewDocument() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview calls the editor's print whenever it needs its pages drawn.
    connect(&preview, &QPrintPreviewDialog::paintRequested, rtfText, &QTextEdit::print);
    preview.exec();
}

bool frmDocument::MaySetAside() {
    if (!rtfText->document()->isModified())
        return true;
    // Yes returns the save's result, so a cancelled Save As or a failed write keeps the document;
    // only Yes with a save and No return true.
    switch (prompt().ask(QStringLiteral("The document has changed. Save it?"), windowTitle())) {
    case Prompt::Answer::Yes:
        return SaveDocument();
    case Prompt::Answer::No:
        return true; // the changes are dropped
    case Prompt::Answer::Cancel:
        break;
    }
    return false;
}

// Closing is refused when the user cancels or the save fails.
void frmDocument::closeEvent(QCloseEvent* e) {
    if (MaySetAside())
        e->accept();
    else
        e->ignore();
}

} // namespace th
