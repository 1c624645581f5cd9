#pragma once
// Reads the text of an OpenDocument text file (.odt) as HTML: paragraphs,
// headings and list items become paragraphs; bold, italic and underline of
// the text styles, line breaks, tabs and runs of spaces are kept. Tables,
// pictures, fonts and page layout are not.

#include <QByteArray>
#include <QString>

#include <optional>

namespace th {

// The file's bytes (a zip archive); nullopt with the reason in error when
// they are no OpenDocument text this reader understands.
std::optional<QString> odtToHtml(const QByteArray& file, QString* error);

} // namespace th
