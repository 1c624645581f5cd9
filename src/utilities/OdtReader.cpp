/*
 * Turns an .odt file into HTML in two stages: zipMember finds content.xml through the zip central
 * directory and inflates it with zlib, then ContentReader streams that XML once. While streaming,
 * style:style elements fill a table of text styles keyed by name. Each outermost text:p or text:h
 * opens one HTML paragraph whose runs take bold, italic and underline from the paragraph's style
 * and any enclosing spans. A style is resolved when its paragraph or span starts, so only styles
 * read earlier in the stream count. Every failure ends in nullopt with a sentence in error.
 */
#include "utilities/OdtReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

#include <vector>

namespace th {

namespace {

// No document of this window comes near this; a bigger claim is refused
// before anything is inflated.
constexpr quint32 MaxContent = 64u * 1024 * 1024;

// Reads an unsigned little-endian value of the given byte count from at: the last byte is shifted
// in first, so 0x34 0x12 with bytes 2 gives 0x1234. The bytes must lie inside b.
quint32 le(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// Counts are 64-bit, so at + length cannot wrap for any 32-bit field taken from the archive.
bool fits(const QByteArray& b, qint64 at, qint64 length) {
    return at >= 0 && length >= 0 && at + length <= b.size();
}

// Negative window bits select raw deflate with no zlib header, as zip members store it. The output
// buffer holds exactly size bytes and is filled in one Z_FINISH call; only a stream that ends and
// fills it exactly succeeds.
std::optional<QByteArray> inflateRaw(const QByteArray& in, quint32 size) {
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    // The stream's state is freed before the result is judged, so every path after a successful
    // init releases it.
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != size)
        return std::nullopt;
    return out;
}

// The bytes of one member of a zip archive, found through its central directory.
std::optional<QByteArray> zipMember(const QByteArray& zip, const QByteArray& name, QString* error) {
    // Stores the reason only when the caller asked for one and returns nullopt, so each failure is
    // a single return.
    const auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    // the end record: 22 bytes and a comment of up to 65535 bytes
    qsizetype end = -1;
    // Scans back from the last offset where the 22-byte record fits, at most 65535 bytes further;
    // the match nearest the end wins. A file under 22 bytes skips the loop and counts as no zip.
    for (qsizetype at = zip.size() - 22; at >= 0 && at >= zip.size() - 22 - 65535; --at)
        if (le(zip, at, 4) == 0x06054b50u) {
            end = at;
            break;
        }
    if (end < 0)
        return fail("The file is no OpenDocument text (not a zip archive).");
    // The end record gives the number of directory entries at offset 10 and the directory's start
    // at offset 16.
    const quint32 entries = le(zip, end + 10, 2);
    qint64 at = le(zip, end + 16, 4);
    for (quint32 i = 0; i < entries; ++i) {
        if (!fits(zip, at, 46) || le(zip, at, 4) != 0x02014b50u)
            return fail("The OpenDocument file is damaged (its directory).");
        // From the 46-byte entry: method at 10, packed and unpacked sizes at 20 and 24, name,
        // extra and comment lengths at 28 to 32, the local header's offset at 42.
        const quint32 method = le(zip, at + 10, 2);
        const quint32 packed = le(zip, at + 20, 4);
        const quint32 size = le(zip, at + 24, 4);
        const quint32 nameLength = le(zip, at + 28, 2);
        const quint32 extra = le(zip, at + 30, 2);
        const quint32 comment = le(zip, at + 32, 2);
        const qint64 local = le(zip, at + 42, 4);
        if (!fits(zip, at + 46, nameLength))
            return fail("The OpenDocument file is damaged (its directory).");
        // Names compare byte for byte, so only an exact, case-sensitive match is taken.
        if (zip.mid(at + 46, nameLength) == name) {
            if (!fits(zip, local, 30) || le(zip, local, 4) != 0x04034b50u)
                return fail("The OpenDocument file is damaged (a member).");
            // The data start past the 30-byte local header and its own name and extra lengths,
            // which can differ from the directory's copies.
            const qint64 data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
            // The unpacked size is capped here because inflateRaw allocates a buffer of that size
            // up front.
            if (!fits(zip, data, packed) || size > MaxContent)
                return fail("The OpenDocument file is damaged (a member).");
            const QByteArray bytes = zip.mid(data, packed);
            // Method 0 means stored: the bytes are the member itself.
            if (method == 0)
                return bytes;
            // Method 8 is deflate; every other method is refused.
            if (method != 8)
                return fail("The OpenDocument file is packed in a way not understood.");
            std::optional<QByteArray> out = inflateRaw(bytes, size);
            if (!out)
                return fail("The OpenDocument file is damaged (a member).");
            return out;
        }
        // An offset that leaves the file is caught by fits on the next pass.
        at += 46 + qint64(nameLength) + extra + comment;
    }
    return fail("The file is no OpenDocument text (it holds no content.xml).");
}

// Each Set flag tells whether the style itself gives that property; an unset one is looked up in
// the style named by parent.
struct TextStyle {
    bool bold = false, italic = false, underline = false;
    QString parent;
    bool boldSet = false, italicSet = false, underlineSet = false;
};

struct Look {
    bool bold = false, italic = false, underline = false;
};

const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString StyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString FoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");

// start and finish react to element boundaries, characters to text inside a paragraph; m_html
// collects the output.
class ContentReader {
public:
    explicit ContentReader(const QByteArray& xml) : m_xml(xml) {}

    // Text outside any paragraph is dropped. atEnd is also true after an error, so the loop stops
    // there and all HTML collected so far is discarded.
    std::optional<QString> read(QString* error) {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                start();
            else if (m_xml.isEndElement())
                finish();
            else if (m_xml.isCharacters() && m_paragraph)
                characters(m_xml.text().toString());
        }
        if (m_xml.hasError()) {
            if (error)
                *error =
                    QStringLiteral("The OpenDocument file is damaged: %1").arg(m_xml.errorString());
            return std::nullopt;
        }
        return m_html;
    }

private:
    void start() {
        const auto ns = m_xml.namespaceUri();
        const auto name = m_xml.name();
        const QXmlStreamAttributes a = m_xml.attributes();
        // The name becomes current so the text-properties inside land in this style; a name seen
        // twice reuses the same entry.
        if (ns == StyleNs && name == u"style") {
            m_style = a.value(StyleNs, QStringLiteral("name")).toString();
            m_styles[m_style].parent =
                a.value(StyleNs, QStringLiteral("parent-style-name")).toString();
        } else if (ns == StyleNs && name == u"text-properties" && !m_style.isEmpty()) {
            TextStyle& s = m_styles[m_style];
            // Any font-weight but "normal" counts as bold (for example "bold" or "700"), any
            // font-style but "normal" as italic, any underline style but "none" as underline.
            if (a.hasAttribute(FoNs, QStringLiteral("font-weight"))) {
                s.boldSet = true;
                s.bold = a.value(FoNs, QStringLiteral("font-weight")) != u"normal";
            }
            if (a.hasAttribute(FoNs, QStringLiteral("font-style"))) {
                s.italicSet = true;
                s.italic = a.value(FoNs, QStringLiteral("font-style")) != u"normal";
            }
            if (a.hasAttribute(StyleNs, QStringLiteral("text-underline-style"))) {
                s.underlineSet = true;
                s.underline = a.value(StyleNs, QStringLiteral("text-underline-style")) != u"none";
            }
        } else if (ns == TextNs && (name == u"p" || name == u"h")) {
            // a paragraph inside a note or a frame stays on its paragraph's line
            if (!m_paragraph) {
                // Depth starts at 0 and becomes 1 at the end of start for the paragraph element
                // itself.
                m_paragraph = true;
                m_depth = 0;
                m_html += QStringLiteral("<p style=\"white-space:pre-wrap\">");
                // The look stack restarts with the paragraph's own style resolved over plain text.
                m_looks = {styled(Look{}, a)};
            }
        } else if (ns == TextNs && name == u"span" && m_paragraph) {
            // A span starts from the look it is nested in, so it overrides only what its style
            // chain sets.
            m_looks.push_back(styled(m_looks.back(), a));
        } else if (ns == TextNs && name == u"s" && m_paragraph) {
            // One space when c is missing; c="0" or an unreadable value is clamped to 1, anything
            // over 1000 to 1000.
            const int n = a.hasAttribute(TextNs, QStringLiteral("c"))
                              ? a.value(TextNs, QStringLiteral("c")).toInt()
                              : 1;
            text(QString(qBound(1, n, 1000), u' '));
        } else if (ns == TextNs && name == u"tab" && m_paragraph) {
            text(QStringLiteral("\t"));
        } else if (ns == TextNs && name == u"line-break" && m_paragraph) {
            // A break adds no run, so it carries no bold or italic tags.
            m_html += QStringLiteral("<br/>");
        }
        // Every element opened inside a paragraph is counted, whatever its kind, so the paragraph
        // closes only at its own end tag.
        if (m_paragraph)
            ++m_depth;
    }

    void finish() {
        // Outside a paragraph only the end of a style matters: later text-properties no longer
        // land in it.
        if (!m_paragraph) {
            if (m_xml.namespaceUri() == StyleNs && m_xml.name() == u"style")
                m_style.clear();
            return;
        }
        --m_depth;
        // The paragraph's base look is never popped, so m_looks.back() stays valid for text().
        if (m_xml.namespaceUri() == TextNs && m_xml.name() == u"span" && m_looks.size() > 1)
            m_looks.pop_back();
        if (m_depth == 0) {
            m_paragraph = false;
            m_html += QStringLiteral("</p>");
        }
    }

    // At most 32 steps up the parent chain, so a loop of parents ends; an unknown name stops the
    // walk and unset properties keep the incoming look. Example: span style T1 sets italic, its
    // parent P sets bold and italic normal, so the look is italic from T1 and bold from P.
    Look styled(Look look, const QXmlStreamAttributes& a) const {
        QString name = a.value(TextNs, QStringLiteral("style-name")).toString();
        // the style's own settings win over its parents'
        bool bold = false, italic = false, underline = false;
        for (int guard = 0; !name.isEmpty() && guard < 32; ++guard) {
            const auto it = m_styles.constFind(name);
            if (it == m_styles.constEnd())
                break;
            if (it->boldSet && !bold) {
                bold = true;
                look.bold = it->bold;
            }
            if (it->italicSet && !italic) {
                italic = true;
                look.italic = it->italic;
            }
            if (it->underlineSet && !underline) {
                underline = true;
                look.underline = it->underline;
            }
            name = it->parent;
        }
        return look;
    }

    // Text in a paragraph: white space (blanks, tabs, line ends) counts as
    // one blank; spaces, tabs and breaks that count are elements of their
    // own. White space alone across a line end lays the file out and is no text.
    void characters(const QString& t) {
        if (t.trimmed().isEmpty() && t.contains(u'\n'))
            return;
        // Built once for all calls; "a \n\t b" becomes "a b".
        static const QRegularExpression blanks(QStringLiteral("[ \t\r\n]+"));
        QString one = t;
        one.replace(blanks, QStringLiteral(" "));
        text(one);
    }

    // Escapes before tagging, then wraps underline innermost and bold outermost: "a<b" bold and
    // italic becomes <b><i>a&lt;b</i></b>.
    void text(const QString& t) {
        const Look& look = m_looks.back();
        QString run = t.toHtmlEscaped();
        if (look.underline)
            run = QStringLiteral("<u>%1</u>").arg(run);
        if (look.italic)
            run = QStringLiteral("<i>%1</i>").arg(run);
        if (look.bold)
            run = QStringLiteral("<b>%1</b>").arg(run);
        m_html += run;
    }

    QXmlStreamReader m_xml;
    // Styles read so far, by name; a paragraph or span can use only a style already seen.
    QHash<QString, TextStyle> m_styles;
    QString m_style; // the style being read
    bool m_paragraph = false;
    int m_depth = 0; // elements open inside the paragraph, itself included
    // Looks of the open paragraph and spans, innermost last.
    std::vector<Look> m_looks;
    QString m_html;
};

} // namespace

// Returns zipMember's reason when content.xml cannot be had, otherwise the reader's HTML or its
// parse error.
std::optional<QString> odtToHtml(const QByteArray& file, QString* error) {
    const std::optional<QByteArray> content =
        zipMember(file, QByteArrayLiteral("content.xml"), error);
    if (!content)
        return std::nullopt;
    return ContentReader(*content).read(error);
}

} // namespace th
