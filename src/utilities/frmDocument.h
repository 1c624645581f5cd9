#pragma once
// The rich-text document window: opens HTML, OpenDocument text and plain
// text, edits with bold, italic and underline, saves as HTML or OpenDocument
// text (plain text too), prints through the print dialog or a preview. It
// stands beside the workbench, not modal.

#include <QMainWindow>

class QAction;
class QTextCharFormat;
class QTextEdit;

namespace th {

class frmDocument : public QMainWindow {
    Q_OBJECT
public:
    explicit frmDocument(QWidget* parent = nullptr);
    QTextEdit* rtfText = nullptr;
    QAction* mnuBold = nullptr;
    QAction* mnuItalic = nullptr;
    QAction* mnuUnderline = nullptr;

    // Without a dialog; a failure is shown and answers false.
    bool OpenFile(const QString& path);
    bool SaveFile(const QString& path);
    QString fileName() const { return m_file; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void NewDocument();
    void OpenDocument();
    bool SaveDocument();
    bool SaveDocumentAs();
    void PrintDocument();
    void PreviewDocument();
    // Asks whether to save changes (Yes, No or Cancel); false when the user
    // chose to stay, or the save did not happen.
    bool MaySetAside();
    void mergeFormat(const QTextCharFormat& f);
    void showFormat();
    void showTitle();
    QString m_file;
};

} // namespace th
