/*
 * Converts between MailMessage values and raw MIME bytes through GMime, and builds replies and
 * forwards from a message already read. toMime checks every address and id first, then writes a
 * single UTF-8 text/plain part with CRLF line ends. fromMime parses with UTF-8 and Windows-1252 as
 * fallback charsets, flattens address groups, and hands the MIME tree to Walk, which picks the
 * body text and lists everything else as attachments. Both entry points call initGMime before any
 * GMime object is made. reply, replyAll and forward only rearrange fields and text; they touch no
 * GMime state.
 */
#include "platform/net/MailMessage.h"

#include "platform/format/Clock.h"
#include "platform/format/Format.h"

#include <QRegularExpression>
#include <QUrl>

// Qt's keyword macro is a field name in GLib's headers; this file has no signals.
#undef signals
#include <gmime/gmime.h>

#include <algorithm>
#include <mutex>

namespace th::mail {

namespace {

// g_mime_init runs once per process even when several threads reach here together; toMime and
// fromMime call this before they create any GMime object.
void initGMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Drops a GObject (or a GLib block) when it goes out of scope.
template <typename T> struct Owned {
    // May hold null, and then nothing is released; copying is deleted so each held reference is
    // dropped exactly once.
    T* p = nullptr;
    explicit Owned(T* x) : p(x) {}
    ~Owned() {
        if (p)
            g_object_unref(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* get() const { return p; }
};

// Holds a string that must be released with g_free, such as the message id GMime generates; it is
// freed once it has been set on the message.
struct GFreed {
    char* p;
    ~GFreed() { g_free(p); }
};

// A null C string gives a null QString instead of failing.
QString fromUtf8(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// A display name or subject on one line: a line break (or any other control
// character) is a blank, so it can never start a header of its own.
QString oneLine(const QString& text) {
    QString out = text;
    // CRLF is replaced first so a pair becomes one blank: "A\r\nB" gives "A B", not "A  B".
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return out;
}

// The domain of a valid address in its ASCII form; empty when it is none.
QString asciiDomain(QStringView domain) {
    // A trailing dot is refused, so "example.org." gives empty even though it would otherwise pass
    // the checks below.
    if (domain.isEmpty() || domain.endsWith(u'.'))
        return {};
    for (QChar c : domain) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c.isSpace())
            return {};
    }
    // Non-ASCII labels are turned into their ACE form here; an empty result means QUrl could not
    // convert the name.
    const QString ace = QString::fromLatin1(QUrl::toAce(domain.toString()));
    if (ace.isEmpty())
        return {};
    // Each label is 1 to 63 letters, digits or hyphens, and neither starts nor ends with a hyphen.
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    const QStringList labels = ace.split(u'.');
    // At least two labels are required, so a bare host such as "localhost" is not an address.
    if (labels.size() < 2)
        return {};
    for (const QString& l : labels) {
        if (!label.match(l).hasMatch())
            return {};
    }
    return ace;
}

bool validLocalPart(QStringView local) {
    // Only the unquoted dot-atom form: "a.b" passes, ".a", "a." and "a..b" fail, and quoted local
    // parts are never accepted.
    static const QRegularExpression dotAtom(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$"));
    return local.size() <= 64 && dotAtom.match(local.toString()).hasMatch();
}

// The address as it goes on the wire, domain in ASCII; empty when invalid.
QString wireAddress(const QString& text) {
    // at <= 0 refuses both a missing "@" (-1) and an empty local part ("@example.org"); the local
    // part is kept as typed and only the domain is rewritten.
    const qsizetype at = text.lastIndexOf(u'@');
    if (at <= 0 || !validLocalPart(QStringView(text).left(at)))
        return {};
    const QString domain = asciiDomain(QStringView(text).mid(at + 1));
    return domain.isEmpty() ? QString() : text.left(at + 1) + domain;
}

bool validMessageId(const QString& id) {
    // An id as stored, without angle brackets: printable ASCII other than "<" and ">", with an "@"
    // that has text on both sides; "@" may also occur elsewhere.
    static const QRegularExpression re(QStringLiteral("^[\\x21-\\x3b\\x3d\\x3f-\\x7e]+@"
                                                      "[\\x21-\\x3b\\x3d\\x3f-\\x7e]+$"));
    return re.match(id).hasMatch();
}

QString notAddress(const QString& text) {
    return QStringLiteral("\"%1\" is not a mail address.").arg(text);
}

GDateTime* toGDateTime(const QDateTime& t) {
    // Keeps both the instant and the QDateTime's own UTC offset, so the Date header shows the
    // sender's offset; the caller owns the result and must unref it.
    GTimeZone* tz = g_time_zone_new_offset(t.offsetFromUtc());
    GDateTime* utc = g_date_time_new_from_unix_utc(t.toSecsSinceEpoch());
    GDateTime* local = g_date_time_to_timezone(utc, tz);
    g_date_time_unref(utc);
    g_time_zone_unref(tz);
    return local;
}

QByteArray streamBytes(GMimeStream* stream) {
    // The stream must be a memory stream; the bytes are copied out, so the result outlives the
    // stream.
    GByteArray* a = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return a ? QByteArray(reinterpret_cast<const char*>(a->data), qsizetype(a->len)) : QByteArray();
}

// --- reading ---

void addAddresses(InternetAddressList* list, QList<MailAddress>& out, int depth = 0) {
    // Groups are flattened into their members, up to four levels deep; deeper nesting and a null
    // list add nothing.
    if (!list || depth > 4)
        return;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress* ia = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(ia)) {
            addAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(ia)), out,
                         depth + 1);
        } else if (INTERNET_ADDRESS_IS_MAILBOX(ia)) {
            out.append({fromUtf8(internet_address_get_name(ia)),
                        fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(ia)))});
        }
    }
}

QByteArray decodedContent(GMimePart* part) {
    // Writing through the data wrapper undoes the transfer encoding, so base64 or quoted-printable
    // content comes back as raw bytes; a part with no content gives empty.
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    Owned<GMimeStream> mem(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, mem.get());
    return streamBytes(mem.get());
}

// The text of a part in its declared charset; undeclared or unknown ones
// are read as UTF-8 when they are that, else as Windows-1252.
QString partText(GMimePart* part) {
    const QByteArray raw = decodedContent(part);
    const char* charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
    QString text;
    bool done = false;
    // UTF-8 and US-ASCII skip conversion; any other declared charset is converted through GMime's
    // iconv name, and a failed conversion falls through to the guess below.
    if (charset && g_ascii_strcasecmp(charset, "utf-8") != 0 &&
        g_ascii_strcasecmp(charset, "us-ascii") != 0) {
        gsize written = 0;
        char* utf8 = g_convert(raw.constData(), raw.size(), "UTF-8",
                               g_mime_charset_iconv_name(charset), nullptr, &written, nullptr);
        if (utf8) {
            text = QString::fromUtf8(utf8, qsizetype(written));
            g_free(utf8);
            done = true;
        }
    }
    if (!done) {
        if (g_utf8_validate(raw.constData(), raw.size(), nullptr)) {
            text = QString::fromUtf8(raw);
        } else {
            gsize written = 0;
            char* utf8 = g_convert(raw.constData(), raw.size(), "UTF-8", "WINDOWS-1252", nullptr,
                                   &written, nullptr);
            // When even the Windows-1252 conversion fails, each byte is taken as Latin-1, so text
            // is always produced.
            text = utf8 ? QString::fromUtf8(utf8, qsizetype(written)) : QString::fromLatin1(raw);
            g_free(utf8);
        }
    }
    // All line ends become "\n", matching what toMime expects of a body.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool isType(GMimeObject* o, const char* type, const char* subtype) {
    GMimeContentType* ct = g_mime_object_get_content_type(o);
    return ct && g_mime_content_type_is_type(ct, type, subtype);
}

bool isAttachmentDisposition(GMimeObject* o) {
    GMimeContentDisposition* d = g_mime_object_get_content_disposition(o);
    return d && g_mime_content_disposition_is_attachment(d);
}

// Fills m while the tree is walked; haveBody decides whether an alternative is still resolved to
// one form and whether an HTML part may become the body.
struct Walk {
    MailMessage& m;
    bool haveBody = false;

    void attach(GMimeObject* o) {
        // A leaf part is listed with its filename (null when it has none) and decoded size; a
        // forwarded message with the size it has when written out; any other object adds nothing.
        if (GMIME_IS_PART(o)) {
            GMimePart* p = GMIME_PART(o);
            m.attachments.append(
                {fromUtf8(g_mime_part_get_filename(p)), qint64(decodedContent(p).size())});
        } else if (GMIME_IS_MESSAGE_PART(o)) {
            // a message passed on whole: its size as written
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(o));
            QByteArray bytes;
            if (inner) {
                Owned<GMimeStream> mem(g_mime_stream_mem_new());
                g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, mem.get());
                bytes = streamBytes(mem.get());
            }
            // The disposition's filename is preferred; the content type's name parameter is used
            // only when it is missing.
            const char* name = g_mime_object_get_content_disposition_parameter(o, "filename");
            if (!name)
                name = g_mime_object_get_content_type_parameter(o, "name");
            m.attachments.append({fromUtf8(name), qint64(bytes.size())});
        }
    }

    // The first text part sets the body; each later one is appended after a line end, which is
    // added only if the body does not already end in one.
    void takeText(GMimePart* p, bool html) {
        QString text = partText(p);
        if (html)
            text = htmlToText(text);
        if (!haveBody) {
            m.body = text;
            haveBody = true;
        } else {
            // an inline text part after the first: more of the body
            if (!m.body.endsWith(u'\n'))
                m.body += u'\n';
            m.body += text;
        }
    }

    void visit(GMimeObject* o, int depth) {
        // The depth limit keeps a deeply nested tree from exhausting the stack; such parts are
        // silently skipped.
        if (!o || depth > 64)
            return;
        if (GMIME_IS_MULTIPART(o)) {
            GMimeMultipart* mp = GMIME_MULTIPART(o);
            const int n = g_mime_multipart_get_count(mp);
            // After a body exists, an alternative is walked like any multipart, so its plain part
            // adds to the body and its HTML part is listed as an attachment.
            if (isType(o, "multipart", "alternative") && !haveBody) {
                // one of the forms: plain text before HTML before the rest
                GMimeObject* best = nullptr;
                // The inner loop stops once best is set, so a text/plain child wins over text/html
                // wherever they stand; with neither, the first child is visited, which may itself
                // be a multipart.
                for (const char* want : {"plain", "html"}) {
                    for (int i = 0; i < n && !best; ++i) {
                        GMimeObject* c = g_mime_multipart_get_part(mp, i);
                        if (isType(c, "text", want))
                            best = c;
                    }
                }
                if (!best && n > 0)
                    best = g_mime_multipart_get_part(mp, 0);
                visit(best, depth + 1);
                return;
            }
            for (int i = 0; i < n; ++i)
                visit(g_mime_multipart_get_part(mp, i), depth + 1);
            return;
        }
        // An unnamed text/plain part always adds to the body; an unnamed text/html one only while
        // there is no body yet. Named text parts and parts with an attachment disposition fall
        // through to attach.
        if (GMIME_IS_PART(o) && !isAttachmentDisposition(o)) {
            const bool plain = isType(o, "text", "plain");
            const bool html = isType(o, "text", "html");
            const bool named = g_mime_part_get_filename(GMIME_PART(o)) != nullptr;
            if ((plain && !named) || (html && !haveBody && !named)) {
                takeText(GMIME_PART(o), html);
                return;
            }
        }
        attach(o);
    }
};

QString quoted(const QString& body) {
    // The empty piece after a final line end is dropped, so "hi\n" gives "> hi\n" and not a
    // further "> " line; an empty body gives empty.
    QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (const QString& l : lines)
        out += QStringLiteral("> ") + l + u'\n';
    return out;
}

bool hasPrefix(const QString& subject, std::initializer_list<QStringView> prefixes) {
    // Leading blanks and case are ignored, so "  RE: x" already counts as a reply.
    const QString s = subject.trimmed();
    for (QStringView p : prefixes) {
        if (s.startsWith(p, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Only the addresses are compared, ignoring case in the whole address; display names play no part.
bool sameAddress(const MailAddress& a, const MailAddress& b) {
    return a.address.compare(b.address, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isAddress(const QString& text) {
    return !wireAddress(text).isEmpty();
}

// Every check runs before any GMime object is made; on failure the result is empty and error holds
// the reason, on success error is cleared.
QByteArray toMime(const MailMessage& message, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    const QString fromAddr = wireAddress(message.from.address);
    if (fromAddr.isEmpty())
        return fail(notAddress(message.from.address));
    // At least one To or Cc recipient is needed; every address in both lists must pass, not just
    // the first.
    if (message.to.isEmpty() && message.cc.isEmpty())
        return fail(QStringLiteral("The message has no recipient."));
    for (const QList<MailAddress>* list : {&message.to, &message.cc}) {
        for (const MailAddress& a : *list) {
            if (wireAddress(a.address).isEmpty())
                return fail(notAddress(a.address));
        }
    }
    if (!message.messageId.isEmpty() && !validMessageId(message.messageId))
        return fail(QStringLiteral("\"%1\" is not a message id.").arg(message.messageId));

    initGMime();
    Owned<GMimeMessage> msg(g_mime_message_new(TRUE));
    const auto add = [&](GMimeAddressType type, const MailAddress& a) {
        // The display name is forced onto one line and the address goes in its wire form, domain
        // in ASCII; the list keeps its own reference, so the local one is released.
        InternetAddress* mailbox = internet_address_mailbox_new(
            oneLine(a.name).toUtf8().constData(), wireAddress(a.address).toUtf8().constData());
        internet_address_set_charset(mailbox, "utf-8");
        internet_address_list_add(g_mime_message_get_addresses(msg.get(), type), mailbox);
        g_object_unref(mailbox);
    };
    add(GMIME_ADDRESS_TYPE_FROM, message.from);
    for (const MailAddress& a : message.to)
        add(GMIME_ADDRESS_TYPE_TO, a);
    for (const MailAddress& a : message.cc)
        add(GMIME_ADDRESS_TYPE_CC, a);
    g_mime_message_set_subject(msg.get(), oneLine(message.subject).toUtf8().constData(), "utf-8");

    // An invalid date stands for "now" as the application clock gives it.
    GDateTime* date = toGDateTime(message.date.isValid() ? message.date : clock().now());
    g_mime_message_set_date(msg.get(), date);
    g_date_time_unref(date);
    if (message.messageId.isEmpty()) {
        const QByteArray domain = fromAddr.mid(fromAddr.lastIndexOf(u'@') + 1).toUtf8();
        GFreed id{g_mime_utils_generate_message_id(domain.constData())};
        g_mime_message_set_message_id(msg.get(), id.p);
    } else {
        g_mime_message_set_message_id(msg.get(), message.messageId.toUtf8().constData());
    }

    const auto bracketed = [](const QString& id) { return QStringLiteral("<%1>").arg(id); };
    // Ids are stored without brackets and written with them; an empty or invalid In-Reply-To
    // writes no header, and invalid References entries are dropped one by one.
    if (validMessageId(message.inReplyTo))
        g_mime_object_set_header(GMIME_OBJECT(msg.get()), "In-Reply-To",
                                 bracketed(message.inReplyTo).toUtf8().constData(), nullptr);
    QStringList thread;
    for (const QString& id : message.references) {
        if (validMessageId(id))
            thread << bracketed(id);
    }
    if (!thread.isEmpty())
        g_mime_object_set_header(GMIME_OBJECT(msg.get()), "References",
                                 thread.join(u' ').toUtf8().constData(), nullptr);

    QString text = message.body;
    // Line ends are made "\n" before encoding; the DOS newline format below turns each into CRLF
    // when the message is written.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QByteArray utf8 = text.toUtf8();
    Owned<GMimeTextPart> part(g_mime_text_part_new_with_subtype("plain"));
    {
        // The block ends the local references to the stream and wrapper once the part has been
        // given the wrapper.
        Owned<GMimeStream> content(
            g_mime_stream_mem_new_with_buffer(utf8.constData(), utf8.size()));
        Owned<GMimeDataWrapper> wrapper(
            g_mime_data_wrapper_new_with_stream(content.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(GMIME_PART(part.get()), wrapper.get());
    }
    g_mime_text_part_set_charset(part.get(), "utf-8");
    // The encoding is picked under a 7-bit limit, so an ASCII-only body can stay unencoded while
    // other text gets a 7-bit-safe encoding.
    g_mime_part_set_content_encoding(GMIME_PART(part.get()),
                                     g_mime_part_get_best_content_encoding(
                                         GMIME_PART(part.get()), GMIME_ENCODING_CONSTRAINT_7BIT));
    g_mime_message_set_mime_part(msg.get(), GMIME_OBJECT(part.get()));

    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    Owned<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(msg.get()), options, out.get());
    g_mime_format_options_free(options);
    if (error)
        error->clear();
    return streamBytes(out.get());
}

// Unlike toMime, nothing is validated here: addresses and ids are taken as the parser returns
// them.
std::optional<MailMessage> fromMime(const QByteArray& bytes, QString* error) {
    initGMime();
    Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), bytes.size()));
    Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GMimeParserOptions* options = g_mime_parser_options_new();
    // Header text without a declared charset is tried as UTF-8 first, then as Windows-1252.
    const char* fallback[] = {"utf-8", "windows-1252", nullptr};
    g_mime_parser_options_set_fallback_charsets(options, fallback);
    Owned<GMimeMessage> msg(g_mime_parser_construct_message(parser.get(), options));
    g_mime_parser_options_free(options);
    // A parse that yields no message or one without headers counts as failure; a message with
    // headers is accepted even when its body is odd.
    if (!msg.get() ||
        g_mime_header_list_get_count(g_mime_object_get_header_list(GMIME_OBJECT(msg.get()))) == 0) {
        if (error)
            *error = QStringLiteral("The message has no headers.");
        return std::nullopt;
    }

    MailMessage m;
    QList<MailAddress> from;
    // Only the first From mailbox is kept; a From group is flattened before the choice.
    addAddresses(g_mime_message_get_from(msg.get()), from);
    if (!from.isEmpty())
        m.from = from.first();
    addAddresses(g_mime_message_get_to(msg.get()), m.to);
    addAddresses(g_mime_message_get_cc(msg.get()), m.cc);
    m.subject = fromUtf8(g_mime_message_get_subject(msg.get()));
    if (GDateTime* d = g_mime_message_get_date(msg.get())) {
        // The instant and the header's UTC offset are kept, the offset turned from microseconds
        // into seconds.
        m.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(d), Qt::OffsetFromUTC,
                                               int(g_date_time_get_utc_offset(d) / G_USEC_PER_SEC));
    }
    m.messageId = fromUtf8(g_mime_message_get_message_id(msg.get()));
    const auto ids = [&](const char* header) {
        QStringList out;
        const char* text = g_mime_object_get_header(GMIME_OBJECT(msg.get()), header);
        if (!text)
            return out;
        // Both headers are read as lists of ids; the ids come back without angle brackets, the
        // form toMime expects.
        GMimeReferences* refs = g_mime_references_parse(nullptr, text);
        if (!refs)
            return out;
        for (int i = 0; i < g_mime_references_length(refs); ++i)
            out << fromUtf8(g_mime_references_get_message_id(refs, i));
        g_mime_references_free(refs);
        return out;
    };
    // Only the first id of In-Reply-To is kept.
    if (const QStringList answered = ids("In-Reply-To"); !answered.isEmpty())
        m.inReplyTo = answered.first();
    m.references = ids("References");
    Walk walk{m};
    walk.visit(g_mime_message_get_mime_part(msg.get()), 0);
    if (error)
        error->clear();
    return m;
}

QString displayName(const MailAddress& a) {
    // A blank or whitespace-only name falls back to the bare address.
    return a.name.trimmed().isEmpty() ? a.address : a.name;
}

QString joinNames(const QList<MailAddress>& list) {
    QStringList names;
    for (const MailAddress& a : list)
        names.append(displayName(a));
    return names.join(QStringLiteral("; "));
}

// Works in a fixed order: hidden blocks go first, whitespace is collapsed next, so source line
// breaks vanish while the break tags added afterwards survive; entities are decoded only after
// tags are gone, so "&lt;b&gt;" stays the text "<b>".
QString htmlToText(const QString& html) {
    static const QRegularExpression hidden(
        QStringLiteral("<(script|style|head)\\b.*?</\\1\\s*>|<!--.*?-->"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(QStringLiteral("<(br|/p|/div|/tr|/li|/h[1-6])\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("[ \\t\\r\\n]+"));
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString s = html;
    s.remove(hidden);
    // "<p>a\n  b</p>" becomes "<p>a b</p>", then "<p>a b\n", then "a b\n".
    s.replace(spaces, QStringLiteral(" "));
    s.replace(breaks, QStringLiteral("\n"));
    s.remove(tag);
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(s);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(s).mid(last, match.capturedStart() - last);
        const QString name = match.captured(1);
        QString value;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // Code 0, values above 0x10FFFF and unparsable numbers leave value empty, so such an
            // entity is dropped.
            if (ok && code > 0 && code <= 0x10ffff)
                value = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            static const QHash<QString, QString> named{
                {QStringLiteral("amp"), QStringLiteral("&")},
                {QStringLiteral("lt"), QStringLiteral("<")},
                {QStringLiteral("gt"), QStringLiteral(">")},
                {QStringLiteral("quot"), QStringLiteral("\"")},
                {QStringLiteral("apos"), QStringLiteral("'")},
                {QStringLiteral("nbsp"), QStringLiteral(" ")}};
            // An unknown named entity is kept as written; "nbsp" becomes a plain blank.
            value = named.value(name.toLower(), match.captured(0));
        }
        out += value;
        last = match.capturedEnd();
    }
    out += QStringView(s).mid(last);
    QStringList lines = out.split(u'\n');
    for (QString& l : lines)
        l = l.trimmed();
    // Each line is trimmed and the whole ends in exactly one "\n"; empty input gives "\n".
    return lines.join(u'\n').trimmed() + u'\n';
}

// Addressed only to the original sender; "Re: " is added unless the subject already starts with
// "re:" in any case.
MailMessage reply(const MailMessage& original, const MailAddress& me) {
    MailMessage r;
    r.from = me;
    r.to = {original.from};
    r.subject = hasPrefix(original.subject, {u"re:"}) ? original.subject
                                                      : QStringLiteral("Re: ") + original.subject;
    // Threading is set only when the original has an id. Example: no references, inReplyTo "a@x",
    // id "b@x" gives references ["a@x", "b@x"]; otherwise the last MaxReferences of the original's
    // thread are kept before its id is appended.
    if (!original.messageId.isEmpty()) {
        r.inReplyTo = original.messageId;
        // the original's thread, or what it answered when it names no thread
        r.references = original.references.isEmpty() && !original.inReplyTo.isEmpty()
                           ? QStringList{original.inReplyTo}
                           : original.references.mid(std::max<qsizetype>(
                                 0, original.references.size() - MaxReferences));
        r.references << original.messageId;
    }
    // The body opens with a blank line for the answer, then the attribution, then every original
    // line quoted.
    r.body = QStringLiteral("\nOn %1, %2 wrote:\n")
                 .arg(format::noteStamp(original.date), displayName(original.from)) +
             quoted(original.body);
    return r;
}

// Threading and body come from reply; To becomes the original sender plus its To list and Cc its
// Cc list, leaving out me and any address already in either list.
MailMessage replyAll(const MailMessage& original, const MailAddress& me) {
    MailMessage r = reply(original, me);
    const auto addUnique = [&](QList<MailAddress>& list, const MailAddress& a) {
        if (sameAddress(a, me))
            return;
        for (const QList<MailAddress>* l : {&r.to, &r.cc}) {
            for (const MailAddress& b : *l) {
                if (sameAddress(a, b))
                    return;
            }
        }
        list.append(a);
    };
    // The sender set by reply is cleared and added again through addUnique, so it is left out when
    // it is me; first occurrence wins, so an address in both To and Cc stays in To only.
    r.to.clear();
    addUnique(r.to, original.from);
    for (const MailAddress& a : original.to)
        addUnique(r.to, a);
    for (const MailAddress& a : original.cc)
        addUnique(r.cc, a);
    return r;
}

// Has no recipients or threading; "Fw: " is added unless the subject starts with "fw:" or "fwd:",
// and the original body follows the header block unquoted.
MailMessage forward(const MailMessage& original, const MailAddress& me) {
    MailMessage f;
    f.from = me;
    f.subject = hasPrefix(original.subject, {u"fw:", u"fwd:"})
                    ? original.subject
                    : QStringLiteral("Fw: ") + original.subject;
    QString head = QStringLiteral("\n-----Original Message-----\nFrom: %1\nSent: %2\nTo: %3\n")
                       .arg(displayName(original.from), format::noteStamp(original.date),
                            joinNames(original.to));
    // The Cc line is written only when the original had Cc recipients.
    if (!original.cc.isEmpty())
        head += QStringLiteral("Cc: %1\n").arg(joinNames(original.cc));
    head += QStringLiteral("Subject: %1\n\n").arg(original.subject);
    f.body = head + original.body;
    return f;
}

} // namespace th::mail
