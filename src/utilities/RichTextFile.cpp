/*
 * Loads and saves a QTextDocument by file suffix: richTextFormatOf decides the kind, readRichText
 * decodes it (through odtToHtml for .odt) and writeRichText hands the document to
 * QTextDocumentWriter.
 */
#include "utilities/RichTextFile.h"
#include "utilities/OdtReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextDocumentWriter>

namespace th {

RichTextFormat richTextFormatOf(const QString& path) {
    // Compared in lower case, so "Notes.HTM" is HTML; a name without a suffix is plain text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm")
        return RichTextFormat::Html;
    if (suffix == u"odt")
        return RichTextFormat::Odt;
    return RichTextFormat::Plain;
}

bool readRichText(QTextDocument& doc, const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    switch (richTextFormatOf(path)) {
    case RichTextFormat::Html:
        // HTML and plain files are decoded as UTF-8.
        doc.setHtml(QString::fromUtf8(bytes));
        break;
    case RichTextFormat::Odt: {
        const std::optional<QString> html = odtToHtml(bytes, error);
        // The document is left as it was; odtToHtml has filled error.
        if (!html)
            return false;
        doc.setHtml(*html);
        break;
    }
    case RichTextFormat::Plain:
        doc.setPlainText(QString::fromUtf8(bytes));
        break;
    }
    // A freshly loaded document counts as unchanged.
    doc.setModified(false);
    return true;
}

bool writeRichText(const QTextDocument& doc, const QString& path, QString* error) {
    QByteArray format;
    switch (richTextFormatOf(path)) {
    case RichTextFormat::Html:
        format = QByteArrayLiteral("html");
        break;
    case RichTextFormat::Odt:
        // Qt's writer names OpenDocument text "odf".
        format = QByteArrayLiteral("odf");
        break;
    case RichTextFormat::Plain:
        format = QByteArrayLiteral("plaintext");
        break;
    }
    QTextDocumentWriter writer(path, format);
    if (!writer.write(&doc)) {
        if (error)
            *error = writer.device() ? writer.device()->errorString() : QString();
        if (error && error->isEmpty())
            *error = QStringLiteral("The document could not be written.");
        return false;
    }
    return true;
}

} // namespace th
