#pragma once
// The conversion of the downloaded files and their import into Template.
//
// A downloaded file is a stream of fixed-length records: 382 characters of
// data and one separator character each, nothing between them. The
// conversion writes them as lines (the 382 characters, CR LF) into the
// converted file, "F" and the downloaded file's name in the same folder.
// The import cuts the converted lines into the columns of the invoice
// layout ("Qx Invoice", held in the work directory's QxInvoice.layout) and
// makes Template of them.

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace th {
class Connection;
}

namespace th::exchange {

// The data characters of one record.
inline constexpr int RecordLength = 382;

// What a conversion did. Nothing is thrown: the caller logs the error.
struct ConversionResult {
    qint64 records = 0;           // lines written, a short last record included
    bool shortLastRecord = false; // the file ended inside a record
    int lastRecordLength = 0;     // the data characters of that short record
    QString error;                // empty when the file was converted
    bool ok() const { return error.isEmpty(); }
};

// The sub-folder of the downloaded files' folder that holds their converted
// copies, apart from the client's files: no file of the client's can take
// its name (a hidden name is never fetched).
inline constexpr char ConvertedFolder[] = ".converted";

// The converted file of a downloaded one: "F" and its name, in the
// ConvertedFolder of its folder.
QString convertedPath(const QString& downloaded);

// Converts the downloaded file into the converted file (created or
// overwritten; its own folder made when missing). A last record shorter than 382 characters is
// written as it is, and reported.
ConversionResult ConvertData(const QString& downloaded, const QString& converted);

// ------------------------------------------------------------ the layout

struct LayoutColumn {
    enum class Type { Text, Integer, Number, Date };
    QString name;
    int width = 0;
    Type type = Type::Text;
    int decimals = -1;  // Number: the column's decimals, implied when the text has no
                        // point; -1: as many as the text gives
    QString dateFormat; // Date: the order of the digits, e.g. "yyyymmdd"
    // The columns of Invoice this column goes to when the imported lines are
    // posted to the invoices; empty: it stays in Template.
    QStringList invoiceColumns;
};

struct Layout {
    std::vector<LayoutColumn> columns;
    int width() const; // the characters the columns take from a line
};

// The layout's file in the work directory.
inline constexpr char LayoutFileName[] = "QxInvoice.layout";

// Reads a layout text: one column a line, "name width type [format]", the
// type one of text, integer, number (format: its decimals, implied when a
// field has no point; without one, the field's own decimals are kept)
// and date (format: the digit order made of yyyy or yy, mm and dd, e.g.
// yyyymmdd or mmddyy); blank lines and lines starting with "#" are skipped.
// A column may end in "->" and the names of the Invoice columns it is
// posted to ("InvoiceNumber 10 text -> InvoiceNumber Invoice").
// Throws LayoutError naming the line of a bad column.
Layout parseLayout(const QString& text);
// Reads the layout file; throws LayoutError when it cannot be read.
Layout readLayout(const QString& path);

class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The layout of the client's 382-character invoice records.
QString defaultLayoutText();
// Writes the default layout into the directory (LayoutFileName); returns an
// empty text or the error.
QString writeDefaultLayout(const QString& dir);

// ------------------------------------------------------------ the import

struct ImportResult {
    qint64 rows = 0;     // rows now in Template
    qint64 unparsed = 0; // numbers and dates that could not be read, stored as NULL
    QString error;       // empty when Template was made
    bool ok() const { return error.isEmpty(); }
};

// Drops Template when it exists, creates it with the layout's columns and
// fills it with the converted file's lines, all in one transaction: on any
// failure the database stays as it was (the old Template included) and the
// error is returned. Blank fields are NULL.
ImportResult importTemplate(Connection& c, const Layout& layout, const QString& converted);

} // namespace th::exchange
