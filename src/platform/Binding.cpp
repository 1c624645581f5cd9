/*
 * Keeps widgets and grids in step with a Recordset. FieldBinder holds a list of bound controls:
 * refresh writes the current row's formatted values into them, and push writes text the user typed
 * back into the row through format::fromDisplay. The flags m_refreshing and m_pushing stop each of
 * these from setting off the other through the recordset's and the widgets' signals.
 * RecordsetModel presents a live Recordset as a table model, while ResultModel holds rows already
 * read and formats each cell only when the view asks for it.
 */
#include "platform/Binding.h"
#include "platform/Format.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextDocument>

namespace th {

FieldBinder::FieldBinder(QObject* parent) : QObject(parent) {}

// The bound controls stay bound across a change of recordset; the final refresh shows the new
// recordset's current row in them, or empties them when rs is null.
void FieldBinder::setRecordset(Recordset* rs) {
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    if (m_rs) {
        connect(m_rs, &Recordset::currentChanged, this, &FieldBinder::refresh);
        // a value set by code shows at once; one typed shows as it is already
        connect(m_rs, &Recordset::valueChanged, this, [this] {
            // Skipped while this binder pushes: a refresh would otherwise rewrite the very box
            // being typed into and reset its cursor.
            if (!m_refreshing && !m_pushing)
                refresh();
        });
    }
    refresh();
}

void FieldBinder::bind(QLineEdit* box, const QString& column, Formatter form) {
    // A null form falls back to format::display; the refresh below fills the box at once.
    m_bound.push_back({box, column, form ? form : &format::display});
    connect(box, &QLineEdit::textChanged, this, [this, box](const QString& t) { push(box, t); });
    refresh();
}

void FieldBinder::bind(QPlainTextEdit* box, const QString& column) {
    m_bound.push_back({box, column, &format::display});
    connect(box, &QPlainTextEdit::textChanged, this,
            [this, box] { push(box, box->toPlainText()); });
    refresh();
}

void FieldBinder::bind(QLabel* label, const QString& column) {
    m_bound.push_back({label, column, &format::display});
    refresh();
}

void FieldBinder::clearBindings() {
    // Only this binder's connections to each widget are cut; a widget already destroyed is skipped
    // through its null QPointer.
    for (const Bound& b : m_bound)
        if (b.widget)
            disconnect(b.widget, nullptr, this, nullptr);
    m_bound.clear();
}

void FieldBinder::refresh() {
    m_refreshing = true;
    for (const Bound& b : m_bound) {
        if (!b.widget)
            continue;
        QString text;
        // No current row, or a column the row cannot give (DbError), leaves the control empty.
        if (m_rs && m_rs->hasCurrent()) {
            try {
                text = b.form(m_rs->value(b.column));
            } catch (const DbError&) {
                text.clear();
            }
        }
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
            // Compared first so an unchanged box keeps its cursor and is not rewritten on every
            // move.
            if (e->text() != text) {
                e->setText(text);
                e->setCursorPosition(0); // a long value shows its beginning
            }
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(b.widget)) {
            // the document alone: the box's cursor and scrolling start afresh anyway
            if (p->toPlainText() != text)
                p->document()->setPlainText(text);
        } else if (auto* l = qobject_cast<QLabel*>(b.widget)) {
            l->setText(text);
        }
    }
    m_refreshing = false;
}

void FieldBinder::push(QWidget* w, const QString& text) {
    // Text set during refresh is the binder's own and is not written back; without a current row
    // there is nothing to write into.
    if (m_refreshing || !m_rs || !m_rs->hasCurrent())
        return;
    m_pushing = true;
    // Clears the flag on every exit, also when setValue throws something other than DbError.
    const auto done = qScopeGuard([this] { m_pushing = false; });
    for (const Bound& b : m_bound) {
        if (b.widget != w)
            continue;
        try {
            const int i = m_rs->fieldIndex(b.column);
            // Text equal to how the stored value would be shown means the user changed nothing, so
            // the row is not touched; otherwise the text is converted by the field's type. Every
            // binding of this widget is tried, and each failure raises failed on its own.
            if (b.form(m_rs->value(i)) != text)
                m_rs->setValue(i, format::fromDisplay(text, m_rs->fieldType(i)));
        } catch (const DbError& e) {
            emit failed(e.message());
        }
    }
}

// ---------------------------------------------------------------- grid model

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(Recordset* rs) {
    beginResetModel();
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    if (m_rs) {
        connect(m_rs, &Recordset::listChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
        connect(m_rs, &Recordset::currentChanged, this, [this] {
            // absolutePosition counts from 1, and 0 or less means no current row: position 5
            // repaints grid row 4 across all columns.
            if (m_rs && m_rs->absolutePosition() > 0) {
                const int r = m_rs->absolutePosition() - 1;
                emit dataChanged(index(r, 0), index(r, columnCount() - 1));
            }
        });
    }
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_rs ? 0 : m_rs->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_rs ? 0 : m_rs->fieldCount();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!m_rs || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    try {
        // Showing and editing get the same text; a cell that cannot be read shows empty.
        return format::display(m_rs->valueAt(index.row(), index.column()));
    } catch (const DbError&) {
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || !m_rs)
        return {};
    return o == Qt::Horizontal ? QVariant(m_rs->fieldName(section)) : QVariant(section + 1);
}

// ---------------------------------------------------------------- rows read

ResultModel::ResultModel(const QStringList& columnTitles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(columnTitles),
      m_formatters(columnTitles.size(), &format::display) {}

void ResultModel::setFormatter(int column, Formatter f) {
    // A column outside the titles given to the constructor is ignored.
    if (column >= 0 && column < int(m_formatters.size()))
        m_formatters[column] = f;
}

void ResultModel::setRows(std::vector<QVariantList> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString ResultModel::text(int row, int column) const {
    // A row shorter than the titles, or a column without a formatter, gives an empty cell instead
    // of reading past the end.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_rows[row].size() ||
        column >= int(m_formatters.size()))
        return {};
    return m_formatters[column](m_rows[row][column]);
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
}

QVariant ResultModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return m_titles.value(section);
    // With row titles set, a row past their end gets an empty title from QStringList::value.
    return m_rowTitles.isEmpty() ? QVariant(section + 1) : QVariant(m_rowTitles.value(section));
}

} // namespace th
