#pragma once
// A grid's header as a format string, the way grids filled cell by cell are
// described: columns separated by "|", each led by its alignment ("<" left,
// "^" centre, ">" right), e.g. "<Account |<Total |<Count". Widths are in
// twips (1/1440 inch), 15 to a pixel.

#include <QString>
#include <Qt>

#include <vector>

namespace th::grid {

struct Column {
    QString title;
    Qt::Alignment alignment = Qt::AlignLeft;
};
std::vector<Column> parseFormat(const QString& format);

inline int pixelsOf(int twips) {
    return twips / 15;
}

} // namespace th::grid
