/*
 * Reads a grid's header format. The string is split at each '|'; each part becomes a Column whose
 * first '<', '^' or '>' sets its alignment and is taken off its title. A part without one of these
 * keeps its whole text and left alignment, and an empty part gives an empty left-aligned column.
 */
#include "platform/format/GridFormat.h"

#include <QStringList>

namespace th::grid {

std::vector<Column> parseFormat(const QString& format) {
    std::vector<Column> columns;
    for (const QString& part : format.split(u'|')) {
        Column c;
        c.title = part;
        if (!part.isEmpty()) {
            const QChar lead = part.front();
            if (lead == u'<' || lead == u'^' || lead == u'>') {
                c.alignment = lead == u'<'   ? Qt::AlignLeft
                              : lead == u'^' ? Qt::AlignHCenter
                                             : Qt::AlignRight;
                c.title = part.mid(1);
            }
        }
        columns.push_back(c);
    }
    return columns;
}

} // namespace th::grid
