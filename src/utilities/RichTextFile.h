#pragma once
// Reading and writing the rich-text window's documents: HTML, OpenDocument
// text (.odt) and plain text, the kind told by the file's suffix. Works on a
// QTextDocument, so it needs no window.

#include <QString>

class QTextDocument;

namespace th {

enum class RichTextFormat { Html, Odt, Plain };

// .html and .htm are HTML, .odt OpenDocument text, anything else plain text.
RichTextFormat richTextFormatOf(const QString& path);

// Replaces the document with the file's contents; false with the reason in
// error when the file cannot be read.
bool readRichText(QTextDocument& doc, const QString& path, QString* error);
// Writes the document in the format its suffix names; false with the reason
// in error.
bool writeRichText(const QTextDocument& doc, const QString& path, QString* error);

} // namespace th
