/*
 * Fills the sample tables with generated rows through the connection's BulkWriter. Each value is
 * drawn from a SplitMix64 stream seeded by the options' seed, a per-table Stream and the account
 * number. An account's fields are rebuilt by account() in every table that needs them, so the
 * tables agree with each other, and the same seed and base date give the same data again.
 * generateSample checks the options and applies the engine's load settings. It then either creates
 * the schema or checks that the existing tables are empty and drops their indexes. After that it
 * runs the Generator table by table, rebuilds the indexes, records a summary, commits, and finally
 * runs the dialect's after-load statements. Every date is a day count measured from the base date.
 */
#include "tools/SampleData.h"
#include "core/Schema.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/Dialect.h"
#include "platform/db/History.h"
#include "platform/format/Clock.h"
#include "tools/ToolError.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace th::tools {

namespace {

// ---------------------------------------------------------------- days and text

constexpr int daysFromCivil(int y, int m, int d) {
    // Years are counted from March: January and February belong to the year before. A leap day is
    // therefore the last day of a counted year, and the month offsets below need no leap test.
    y -= m <= 2;
    // The era is floored for negative years, so a year before zero falls in the era below rather
    // than in era 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // doy is the day within the March-based year: month 3 day 1 gives (153·0+2)/5 + 0 = 0, and
    // month 1 day 1 gives (153·10+2)/5 = 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil, so date(daysFromCivil(y, m, d)) prints y, m and d back. m_base is such
// a count, and every sample date is an offset from it.
void civilFromDays(int z, int& y, int& m, int& d) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is the month index counted from March (0 for March, 10 for January), the same numbering
    // daysFromCivil uses.
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 were counted in the year before, so they move forward one year here.
    y = yoe + era * 400 + (m <= 2);
}

// The days of the aging buckets (0-30, 31-60, 61-90, 91-120, over 120), as
// ages of the sample's client lines: at least a day, at most about two and a
// half years.
constexpr int AgingBuckets[][2] = {{1, 30}, {31, 60}, {61, 90}, {91, 120}, {121, 900}};

// A reused text buffer for one value.
class Text {
public:
    // The buffer is reserved once; clear() keeps the capacity, so building a value seldom
    // allocates.
    Text() { m_s.reserve(256); }
    Text& clear() {
        m_s.clear();
        return *this;
    }
    Text& operator<<(std::string_view s) {
        m_s.append(s);
        return *this;
    }
    Text& operator<<(char c) {
        m_s += c;
        return *this;
    }
    // Writes the sign, then zeros up to width, then the digits; width counts digits only. For
    // example, num(-7, 3) gives "-007", and num(1234, 2) gives "1234", unpadded.
    Text& num(qint64 v, int width = 0) {
        char tmp[24];
        const auto res = std::to_chars(tmp, tmp + sizeof tmp, v < 0 ? -v : v);
        if (v < 0)
            m_s += '-';
        for (int pad = width - int(res.ptr - tmp); pad > 0; --pad)
            m_s += '0';
        m_s.append(tmp, res.ptr);
        return *this;
    }
    // The sign is written once, before the whole part. -1234 gives "-12.34", and 5 gives "0.05"
    // because the cents are padded to two digits.
    Text& money(qint64 cents) {
        if (cents < 0) {
            m_s += '-';
            cents = -cents;
        }
        num(cents / 100) << '.';
        return num(cents % 100, 2);
    }
    // The year is padded to four digits and the month and day to two each, so every date has the
    // same width.
    Text& date(int day) {
        int y, m, d;
        civilFromDays(day, y, m, d);
        num(y, 4) << '-';
        num(m, 2) << '-';
        return num(d, 2);
    }
    // The minute of the day is split into hours and minutes; 510 gives "08:30:00". Seconds are
    // always zero.
    Text& clock(int minuteOfDay) {
        num(minuteOfDay / 60, 2) << ':';
        num(minuteOfDay % 60, 2);
        return *this << ":00";
    }
    std::string_view view() const { return m_s; }
    size_t size() const { return m_s.size(); }
    // Only shortens; the count is in bytes, so a cut can split a multi-byte character if the text
    // holds one.
    void truncate(size_t n) {
        if (m_s.size() > n)
            m_s.resize(n);
    }

private:
    std::string m_s;
};

// ---------------------------------------------------------------- randomness

constexpr quint64 mix(quint64 z) {
    // The mixing step of SplitMix64. Rng uses it to turn each state into an output, and
    // Generator::rng uses it to spread a seed.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// SplitMix64: small, fast and the same everywhere.
struct Rng {
    quint64 state;
    // The state advances by a fixed step, and each output is the mixed new state. The sequence
    // depends on the starting state alone.
    quint64 next() { return mix(state += 0x9E3779B97F4A7C15ULL); }
    // Multiplies the high 32 bits by n and keeps the high half of the product, giving 0 to n − 1
    // without a modulo. A high half of 0x80000000 with n = 10 gives 5. below(0) gives 0.
    int below(int n) { return int(((next() >> 32) * quint64(n)) >> 32); }
    // Both ends are included: between(1, 3) gives 1, 2 or 3.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True on p draws out of 100: percent(0) is never true and percent(100) is always true. Each
    // call consumes one draw either way.
    bool percent(int p) { return below(100) < p; }
    template <class T, size_t N> const T& pick(const T (&a)[N]) { return a[below(int(N))]; }
};

// One stream of numbers per table and key, so that any table can be made
// again for any account without the others.
enum class Stream : quint64 {
    // These values take part in each table's seed. Renumbering a stream changes every row that
    // stream produces for a given seed; adding a new value at the end leaves the existing ones
    // unchanged.
    Account = 1,
    Notes,
    Recall,
    Contacts,
    Contact1,
    Placed,
    GreenBook,
    GreenBookSH,
    Invoice,
    Paid,
    Adjustment,
    Container,
    Risk,
};

// ---------------------------------------------------------------- word lists

using sv = std::string_view;

const sv Portfolios[] = {"QXCOUT03", "QXCOUT07", "QXCOUT15", "QXCOUT21"};
// Paired with Portfolios by index and summing to 100. A weight is that portfolio's chance in
// percent.
const int PortfolioWeights[] = {40, 15, 30, 15};

const sv CompanyFirst[] = {
    "O'Hara",      "Cascade",        "Pacific",     "Summit",          "Willamette",
    "Redwood",     "Blue Mountain",  "D'Angelo",    "Harbor",          "Evergreen",
    "Lone Star",   "Sunshine",       "Aloha",       "Northern Lights", "Capitol",
    "Riverside",   "Columbia",       "Great Basin", "O'Brien",         "Kelly's",
    "Golden Gate", "Rocky Mountain", "Gulf Coast",  "Magnolia",        "Prairie",
    "Lakeshore",   "Keystone",       "Liberty",     "Bayou",           "Mesa",
    "Sierra",      "Tidewater",      "Atlas",       "Pioneer",         "Frontier",
    "Zürich",      "McAllister",     "St. John's",  "Hawthorne",       "Three Rivers"};
const sv CompanyKind[] = {"Freight",     "Seafood",       "Produce",  "Logistics",
                          "Air Cargo",   "Imports",       "Trading",  "Floral",
                          "Electronics", "Machine Works", "Apparel",  "Pharmacy Supply",
                          "Auto Parts",  "Outfitters",    "Printing", "Nursery"};
// Two of the eight suffixes are empty, so a quarter of the companies get none; company() then
// leaves out the space.
const sv CompanySuffix[] = {"", "", "Inc.", "LLC", "Co.", "Corp.", "& Sons", "Ltd."};

struct Place {
    sv city, state, area, zip;
};
const Place Places[] = {
    {"Portland", "OR", "503", "972"},      {"Eugene", "OR", "541", "974"},
    {"Salem", "OR", "503", "973"},         {"Boise", "ID", "208", "837"},
    {"Houston", "TX", "713", "770"},       {"Dallas", "TX", "214", "752"},
    {"Austin", "TX", "512", "787"},        {"Miami", "FL", "305", "331"},
    {"Orlando", "FL", "407", "328"},       {"Tampa", "FL", "813", "336"},
    {"Honolulu", "HI", "808", "968"},      {"Anchorage", "AK", "907", "995"},
    {"Washington", "DC", "202", "200"},    {"Seattle", "WA", "206", "981"},
    {"Spokane", "WA", "509", "992"},       {"Los Angeles", "CA", "213", "900"},
    {"San Francisco", "CA", "415", "941"}, {"San Diego", "CA", "619", "921"},
    {"Fresno", "CA", "559", "937"},        {"Las Vegas", "NV", "702", "891"},
    {"Phoenix", "AZ", "602", "850"},       {"Salt Lake City", "UT", "801", "841"},
    {"Denver", "CO", "303", "802"},        {"Billings", "MT", "406", "591"},
    {"Chicago", "IL", "312", "606"},       {"Minneapolis", "MN", "612", "554"},
    {"St. Louis", "MO", "314", "631"},     {"Atlanta", "GA", "404", "303"},
    {"New York", "NY", "212", "100"},      {"Buffalo", "NY", "716", "142"},
    {"Newark", "NJ", "973", "071"},        {"Boston", "MA", "617", "021"},
    {"Philadelphia", "PA", "215", "191"},  {"Columbus", "OH", "614", "432"},
    {"Detroit", "MI", "313", "482"},       {"Memphis", "TN", "901", "381"},
    {"Charlotte", "NC", "704", "282"},     {"Louisville", "KY", "502", "402"},
    {"New Orleans", "LA", "504", "701"}};

// Four of the ten entries are empty, so most streets have no direction. The others carry their own
// trailing space.
const sv StreetDirs[] = {"", "", "", "", "N ", "S ", "NE ", "NW ", "SE ", "SW "};
const sv StreetNames[] = {"Front",    "Broadway", "Main",       "Oak",        "Burnside",
                          "Commerce", "Airport",  "Industrial", "Harbor",     "Market",
                          "Pine",     "Cedar",    "Lincoln",    "Washington", "Sandy",
                          "Division", "Foster",   "Powell",     "Alder",      "Cargo"};
const sv StreetTypes[] = {"St", "Ave", "Blvd", "Rd", "Way", "Dr", "Pkwy", "Ln"};
const sv Units[] = {"Suite ", "Ste ", "Unit "};
const sv Attention[] = {"Attn: Accounts Payable", "c/o Harbor Management", "Attn: Controller"};

const sv FirstNames[] = {"Maria",  "James",  "Linda", "Robert", "Patricia", "Michael", "Susan",
                         "David",  "Karen",  "Jose",  "Nancy",  "Thomas",   "Aiko",    "Kwame",
                         "Sophie", "Rajesh", "Emily", "Carlos", "Grace",    "Tyrone"};
const sv LastNames[] = {"Gonzalez", "Smith",    "Johnson",   "Nguyen",    "O'Neil",  "Brown",
                        "Kowalski", "Martinez", "Anderson",  "Yamamoto",  "Okafor",  "Fischer",
                        "Davis",    "Schultz",  "Rodriguez", "Murphy",    "Chen",    "Dubois",
                        "Patel",    "Williams", "Lopez",     "Hernandez", "D'Souza", "Kim",
                        "Thompson", "Larsen",   "Walker",    "Silva",     "Hughes",  "Baker"};
const sv MailLocal[] = {"ap", "billing", "accounts", "info", "office"};

struct StatusCode {
    sv code;
    int weight;
};
// The weights sum to 100. The PIF entry gets special handling in account().
const StatusCode Statuses[] = {{"AD", 45},  {"PP", 15},  {"PIF", 15},
                               {"OOB", 10}, {"AEX", 10}, {"BAN", 5}};

struct Collector {
    sv colid, name, user, initials;
};
const Collector Collectors[] = {
    {"JLM", "JANE L MORTON", "jmorton", "JM"},        {"KRP", "KAVITA R PATEL", "kpatel", "KP"},
    {"LTN", "LINH T NGUYEN", "lnguyen", "LN"},        {"RDB", "ROBERT D BAKER", "rbaker", "RB"},
    {"MAO", "MIGUEL A ORTIZ", "mortiz", "MO"},        {"SKO", "SEAN K O'CONNOR", "soconnor", "SO"},
    {"TW", "TERESA WASHINGTON", "twashington", "TW"}, {"DGH", "DANIEL G HOLM", "dholm", "DH"},
    {"AMF", "ANNA M FISCHER", "afischer", "AF"},      {"HSE", "HOUSE ACCOUNTS", "Guest", "GU"}};
// The index of the house entry, which is the last in Collectors. below(HouseCollector) therefore
// draws only from the nine people before it.
constexpr int HouseCollector = 9;

// Each code has exactly three phrases, and notes() picks one with below(3).
struct NoteCode {
    sv code;
    sv phrases[3];
};
// Notes are stored as typed, apostrophes already turned into backticks.
const NoteCode NoteCodes[] = {
    {"Active Account",
     {"Spoke with AP, invoices are under review", "Debtor`s controller confirmed the balance",
      "Account placed, first demand letter sent"}},
    {"Aging Required",
     {"Requested an aging report from the client", "Debtor wants an aging before paying",
      "Sent aging to debtor by fax"}},
    {"No Responce",
     {"Left voicemail, no response", "Second letter sent, no reply",
      "Phone rings out, no answering machine"}},
    {"Out of Business",
     {"Phone disconnected, business appears closed", "Secretary of State shows dissolved",
      "Landlord says tenant moved out"}},
    {"Paid in Full",
     {"Payment received in full, closing account", "Final check cleared",
      "Client confirmed paid in full"}},
    {"Partial Payment",
     {"Received partial payment, balance remains", "Debtor agreed to monthly payments",
      "Partial check received, will follow up"}},
    {"Reassigned Account",
     {"Account reassigned to another collector", "Moved to house accounts",
      "Reassigned after collector left"}},
    {"Rebill Account",
     {"Client will rebill the disputed waybills", "Rebill requested for wrong consignee",
      "Sent rebill request to client"}},
    {"Received Payment",
     {"Check received, forwarded to client", "Wire received today", "Payment posted to batch"}},
    {"Review Account",
     {"Review with manager before legal", "Debtor disputes fuel surcharge, review",
      "Account flagged for review"}},
    {"Wrong Tax",
     {"Debtor says tax was charged in error", "Sales tax exemption certificate on file",
      "Client to credit the tax"}},
    {"Wrong Rate",
     {"Debtor says the contract rate was not applied", "Rate dispute, sent tariff copy",
      "Client agreed to adjust the rate"}}};

const sv RecallTasks[] = {"Call back about the payment plan",
                          "Confirm check was mailed",
                          "Follow up on disputed invoices",
                          "Ask for the controller",
                          "Verify new address",
                          "Second demand call"};
const sv QxNotes[] = {"Client asked to hold collection until the audit is done",
                      "Debtor disputes three waybills, copies requested from Vantrel",
                      "Send statement to the new AP address", "Payment plan approved by the client",
                      "Do not call before 10 AM Pacific"};
const sv AccountNotes[] = {"Placed with second demand letter.\nDebtor prefers e-mail contact.",
                           "Files kept in F:\\Placements\\2019 before conversion.",
                           "Old account number\t4471-A\nMerged with the parent company's account.",
                           "Guarantor on file."};

const sv Airlines[] = {"016", "001", "006", "074", "125", "176", "235", "057", "618", "020"};
const sv Airports[] = {"PDX", "SEA", "LAX", "SFO", "ORD", "JFK", "ATL", "DFW", "MIA",
                       "BOI", "ANC", "HNL", "IAH", "DEN", "PHX", "EWR", "BOS", "MSP"};
const sv ChargeTypes[] = {"FRT", "FSC", "SSC", "PUD"};
const sv AdjustmentCodes[] = {"CR", "DR", "WO", "RB"};
const sv AdjustmentRemarks[] = {"Rate correction", "Duplicate billing", "Damaged shipment claim",
                                "Fuel surcharge waived"};
const sv ContainerActions[] = {"NEW", "RBL", "ADJ", "CLS"};
const sv PlacedStatus[] = {"New", "Assigned", "Closed"};
const sv PlacedComments[] = {"Client requests weekly updates", "Small balance, letter only",
                             "Disputed, documents to follow", ""};

// The client, as the placement register names it.
constexpr sv ClientName = "Vantrel Air Cargo";

// Walks the weights, subtracting each one until the draw falls inside it. For weights {40, 15, 30,
// 15}, a draw of 50 passes the 40 and, with 10 left, lands on index 1.
int weighted(Rng& r, const int* weights, int n) {
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += weights[i];
    int x = r.below(total);
    for (int i = 0; i < n; ++i) {
        if (x < weights[i])
            return i;
        x -= weights[i];
    }
    // Reached only when no weight took the draw, which positive weights do not allow.
    return n - 1;
}

// Lower-case letters of a name, for mail domains ("O'Hara" -> "ohara",
// "Zürich" -> "zurich").
void letters(Text& t, sv s) {
    // Letters are lower-cased, while spaces, apostrophes, dots and other bytes are dropped, so
    // "St. John's" gives "stjohns".
    for (size_t k = 0; k < s.size(); ++k) {
        const char c = s[k];
        if (c >= 'A' && c <= 'Z') {
            t << char(c - 'A' + 'a');
        } else if (c >= 'a' && c <= 'z') {
            t << c;
        } else if (c == '\xC3' && k + 1 < s.size()) { // the Latin-1 letters of UTF-8
            // OR-ing 0x20 folds an upper-case letter of this UTF-8 range onto its lower-case byte,
            // so one comparison covers both. Any letter not listed becomes 'x'.
            const unsigned char n = static_cast<unsigned char>(s[++k]) | 0x20;
            t << (n == 0xBC ? 'u' : n == 0xB6 ? 'o' : n == 0xA4 ? 'a' : n == 0xA9 ? 'e' : 'x');
        }
    }
}

// ---------------------------------------------------------------- an account

struct AccountInfo {
    // number is the account number that seeded every other field.
    qint64 number = 0;
    // These are indexes into the word lists above, plus a few drawn numbers such as streetNo and
    // unitNo. The field -1 marks an absent value for zip4, fax, lastWorked, qxnote and note.
    int com, first, kind, suffix, place, streetNo, dir, street, type, layout, unit, unitNo;
    // start and lastWorked are day counts; lastWorked is -1 when never worked.
    int zip, zip4, phone, fax, status, start, lastWorked, collector, qxnote, note;
    // mail is -1 for no address. It equals the size of MailLocal for an address built from the
    // contact's name; otherwise it indexes MailLocal.
    int contactFirst, contactLast, mail;
    // The balance is in cents, never negative, and zero only for the PIF accounts past the fourth.
    qint64 balance; // cents
    bool restricted;
};

// Risk bands by balance: 100,000, 50,000, 10,000 and 1,000 and up; -1 below.
int bandOf(qint64 cents) {
    // The thresholds are in cents, so 10000000 is 100,000.00. For example, 5,000,000 cents gives
    // band 1, and 99,999 cents gives -1, so the account appears in no risk table.
    return cents >= 10000000  ? 0
           : cents >= 5000000 ? 1
           : cents >= 1000000 ? 2
           : cents >= 100000  ? 3
                              : -1;
}

// One line of an air waybill invoice.
struct InvoiceLine {
    // invoice and day are shared by the lines of one invoice. The other fields are drawn anew for
    // each line.
    qint64 invoice;
    int airline, origin, destination, serial, day, airbillDay, chargeType;
    qint64 charge; // cents
};

// ---------------------------------------------------------------- the generator

class Generator {
public:
    // The options, dialect and progress are held by reference, so they must outlive the Generator.
    // m_base turns the base date into the day count that every date is offset from.
    Generator(BulkWriter& w, const SampleOptions& o, const Dialect& d,
              const SampleProgress& progress)
        : m_w(w), m_o(o), m_d(d), m_progress(progress),
          m_base(daysFromCivil(o.baseDate.year(), o.baseDate.month(), o.baseDate.day())) {}

    // Each table draws from its own streams and recomputes accounts as needed, so no table depends
    // on rows another has written.
    void run() {
        accounts();
        notes();
        recalls();
        contacts();
        collectors();
        contact1();
        placedAccounts();
        greenBook(QStringLiteral("GreenBook"), Stream::GreenBook);
        greenBook(QStringLiteral("GreenBookSH"), Stream::GreenBookSH);
        invoices();
        paid();
        adjustments();
        containerInvoices();
        clients();
        risk(QStringLiteral("RiskHundredThous"), 0);
        risk(QStringLiteral("RiskFiftyThous"), 1);
        risk(QStringLiteral("RiskTenThous"), 2);
        risk(QStringLiteral("RiskOneThous"), 3);
    }

private:
    // ---- writing values
    void begin(const QString& table, const QStringList& columns) {
        // The timer and table name feed the line that end() reports.
        m_timer.start();
        m_table = table;
        m_w.beginTable(table, columns, true); // every table is new or emptied in this load
    }
    // Closes the table in the writer and reports its row count with C-locale digit grouping and
    // the elapsed seconds to one decimal.
    void end() {
        const qint64 rows = m_w.endTable();
        if (m_progress)
            m_progress(QStringLiteral("%1: %2 rows, %3 s")
                           .arg(m_table, QLocale::c().toString(rows))
                           .arg(double(m_timer.elapsed()) / 1000.0, 0, 'f', 1));
    }
    void row() { m_w.endRow(); }
    void null() { m_w.null(); }
    void integer(qint64 v) { m_w.integer(v); }
    void text(sv s) { m_w.text(s); }
    void text(const Text& t) { m_w.text(t.view()); }
    void boolean(bool v) { m_w.boolean(v); }
    // Dates, times and numbers are built in m_v, so a value being assembled in m_t survives while
    // they are written.
    void date(int day) { text(m_v.clear().date(day)); }
    void dateOrNull(int day) { day < 0 ? null() : date(day); }
    // Writes one text value of the form "YYYY-MM-DD hh:mm:00".
    void timestamp(int day, int minute) {
        m_v.clear().date(day) << ' ';
        text(m_v.clock(minute));
    }
    void timeOfDay(int minute) { text(m_v.clear().clock(minute)); }
    void money(qint64 cents) { text(m_v.clear().money(cents)); }
    void number(qint64 v, int width = 0) { text(m_v.clear().num(v, width)); }

    // The seed mixes the option seed with the stream and key. Each table therefore draws the same
    // numbers for an account whatever else is generated, and account 5 of Notes never shares a
    // stream with account 5 of Recall.
    Rng rng(Stream s, qint64 key) const {
        return Rng{mix(m_o.seed ^ mix(quint64(s) * 0x100000001B3ULL + quint64(key)))};
    }

    // ---- an account and the text made from it
    AccountInfo account(qint64 a) const {
        // The draws below happen in a fixed order. Changing, removing or inserting one shifts
        // every later field for every account, and every table recomputes these fields, so new
        // draws belong at the end.
        Rng r = rng(Stream::Account, a);
        AccountInfo i;
        i.number = a;
        i.com = weighted(r, PortfolioWeights, int(std::size(PortfolioWeights)));
        i.first = r.below(int(std::size(CompanyFirst)));
        i.kind = r.below(int(std::size(CompanyKind)));
        i.suffix = r.below(int(std::size(CompanySuffix)));
        i.place = r.below(int(std::size(Places)));
        i.streetNo = r.between(1, 9999);
        i.dir = r.below(int(std::size(StreetDirs)));
        i.street = r.below(int(std::size(StreetNames)));
        i.type = r.below(int(std::size(StreetTypes)));
        // 0: the street; 1: the street and a unit line; 2: the street only in
        // ADDRESS2; 3: an attention line and the street in ADDRESS2
        const int l = r.below(100);
        // The layout shares are 60, 25, 8 and 7 percent, for layouts 0 to 3.
        i.layout = l < 60 ? 0 : l < 85 ? 1 : l < 93 ? 2 : 3;
        i.unit = r.below(int(std::size(Units)));
        // Unit numbers run from 100 to 2400 in hundreds.
        i.unitNo = r.between(1, 24) * 100;
        i.zip = r.below(100);
        // A quarter of the ZIP codes get the four-digit extension; -1 means none.
        i.zip4 = r.percent(25) ? r.between(1, 9999) : -1;
        i.phone = r.below(10000);
        i.fax = r.percent(70) ? r.below(10000) : -1;
        int weights[std::size(Statuses)];
        for (size_t k = 0; k < std::size(Statuses); ++k)
            weights[k] = Statuses[k].weight;
        i.status = weighted(r, weights, int(std::size(Statuses)));
        // the first four accounts stand in the four risk bands, one each
        const int b = r.below(100);
        // b is drawn for every account, so the stream stays aligned. Past the fourth account, the
        // bands 0 to 4 come up 1, 3, 16, 40 and 40 percent of the time.
        const int band = a <= 4 ? int(a) - 1 : b < 1 ? 0 : b < 4 ? 1 : b < 20 ? 2 : b < 60 ? 3 : 4;
        static const qint64 low[] = {10000000, 5000000, 1000000, 100000, 1};
        static const qint64 high[] = {40000000, 9999999, 4999999, 999999, 99999};
        // The balance is spread over the band's range with both ends included. Band 4 stays below
        // 1,000.00 and so outside every risk table.
        i.balance = low[band] + qint64(r.next() % quint64(high[band] - low[band] + 1));
        // A paid-in-full account usually has its balance set to zero. The first four keep their
        // balance for the risk tables and take status index 0 instead.
        if (Statuses[i.status].code == "PIF") {
            if (a <= 4)
                i.status = 0;
            else
                i.balance = 0;
        }
        // Accounts start 30 to 3650 days before the base date.
        i.start = m_base - r.between(30, 3650);
        // Fifteen percent were never worked; the others were last worked between their start and
        // the base date, both included.
        i.lastWorked = r.percent(15) ? -1 : i.start + r.between(0, m_base - i.start);
        i.restricted = r.percent(2);
        // Five percent go to the house collector, and the rest go evenly to the nine others.
        i.collector = r.percent(5) ? HouseCollector : r.below(HouseCollector);
        i.qxnote = r.percent(10) ? r.below(int(std::size(QxNotes))) : -1;
        i.note = r.percent(5) ? r.below(int(std::size(AccountNotes))) : -1;
        i.contactFirst = r.below(int(std::size(FirstNames)));
        i.contactLast = r.below(int(std::size(LastNames)));
        // The range is one longer than MailLocal, so the last value selects the address made from
        // the contact's name.
        i.mail = r.percent(85) ? r.below(int(std::size(MailLocal)) + 1) : -1;
        return i;
    }

    // The company name is built from CompanyFirst, CompanyKind and an optional suffix, for example
    // "Cascade Freight LLC".
    static Text& company(Text& t, const AccountInfo& i) {
        t.clear() << CompanyFirst[i.first] << ' ' << CompanyKind[i.kind];
        if (!CompanySuffix[i.suffix].empty())
            t << ' ' << CompanySuffix[i.suffix];
        return t;
    }
    static Text& street(Text& t, const AccountInfo& i) {
        return t.clear().num(i.streetNo)
               << ' ' << StreetDirs[i.dir] << StreetNames[i.street] << ' ' << StreetTypes[i.type];
    }
    // "97201" or "97201-1234"
    static Text& zip(Text& t, const AccountInfo& i) {
        // The three-digit prefix of the place, then two drawn digits, and the extension when zip4
        // is set.
        t.clear() << Places[i.place].zip;
        t.num(i.zip, 2);
        if (i.zip4 >= 0)
            (t << '-').num(i.zip4, 4);
        return t;
    }
    // "(503) 555-0147"
    static Text& phone(Text& t, sv area, int number) {
        // The line number is padded to four digits, so 147 gives "...555-0147".
        t.clear() << '(' << area << ") 555-";
        return t.num(number, 4);
    }
    static Text& contact(Text& t, const AccountInfo& i) {
        return t.clear() << FirstNames[i.contactFirst] << ' ' << LastNames[i.contactLast];
    }
    // At most 35 characters: "ap@ohara-freight.com", "mgonzalez@cascade-seafood.com".
    static Text& email(Text& t, const AccountInfo& i) {
        t.clear();
        // A name-based address is the first initial plus the last name, with letters() folding
        // both to plain lower case.
        if (i.mail == int(std::size(MailLocal))) {
            letters(t, FirstNames[i.contactFirst].substr(0, 1));
            letters(t, LastNames[i.contactLast]);
        } else {
            t << MailLocal[i.mail];
        }
        t << '@';
        // The room left for the domain is 35 less the local part, the '@' and ".com". After "ap@"
        // that leaves 28, so a longer domain is cut to keep the address within 35 characters.
        const size_t room = 35 - 4 - t.size();
        Text domain;
        letters(domain, CompanyFirst[i.first]);
        domain << '-';
        letters(domain, CompanyKind[i.kind]);
        domain.truncate(room);
        return t << domain.view() << ".com";
    }

    // ADDRESS1 and ADDRESS2 as the account's layout has them.
    void address(const AccountInfo& i) {
        // Each layout writes exactly two values, ADDRESS1 then ADDRESS2, so the column count stays
        // the same whichever layout is chosen.
        switch (i.layout) {
        case 0:
            text(street(m_t, i));
            null();
            break;
        case 1:
            text(street(m_t, i));
            text((m_t.clear() << Units[i.unit]).num(i.unitNo));
            break;
        case 2:
            null();
            text(street(m_t, i));
            break;
        default:
            // The unit draw is reused to choose the attention line; Attention and Units both have
            // three entries.
            text(Attention[i.unit % std::size(Attention)]);
            text(street(m_t, i));
        }
    }

    // A number of -1 writes NULL, matching how account() marks a missing fax.
    void phoneOrNull(sv area, int number) { number < 0 ? null() : text(phone(m_t, area, number)); }
    void emailOrNull(const AccountInfo& i) { i.mail < 0 ? null() : text(email(m_t, i)); }

    // A user name for a note or a recall: mostly the account's own collector.
    static sv user(Rng& r, int collector) {
        // Eighty percent of entries use the account's collector, and the rest use any entry in
        // Collectors, house included.
        return Collectors[r.percent(80) ? collector : r.below(int(std::size(Collectors)))].user;
    }

    // ---- the tables
    void accounts() {
        // Values are written by position, so each row below must follow this column order value
        // for value.
        begin(QStringLiteral("Account"),
              {QStringLiteral("COM"),         QStringLiteral("Account"),
               QStringLiteral("Company"),     QStringLiteral("ADDRESS1"),
               QStringLiteral("ADDRESS2"),    QStringLiteral("CITY"),
               QStringLiteral("STATE"),       QStringLiteral("ZIP"),
               QStringLiteral("Phone"),       QStringLiteral("Fax"),
               QStringLiteral("Status"),      QStringLiteral("Balance"),
               QStringLiteral("Notes"),       QStringLiteral("Start"),
               QStringLiteral("WatchStatus"), QStringLiteral("WatchReason"),
               QStringLiteral("Collector"),   QStringLiteral("QXNotes"),
               QStringLiteral("Email"),       QStringLiteral("Contact"),
               QStringLiteral("LastWorked")});
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            const AccountInfo i = account(a);
            const Place& p = Places[i.place];
            text(Portfolios[i.com]);
            integer(a);
            text(company(m_t, i));
            address(i);
            text(p.city);
            text(p.state);
            text(zip(m_t, i));
            text(phone(m_t, p.area, i.phone));
            phoneOrNull(p.area, i.fax);
            text(Statuses[i.status].code);
            money(i.balance);
            // Absent notes and QX notes are NULL, while the watch columns get a single space when
            // unset.
            i.note < 0 ? null() : text(AccountNotes[i.note]);
            date(i.start);
            text(i.restricted ? sv("Cash Restricted") : sv(" "));
            text(" ");
            text(Collectors[i.collector].colid);
            i.qxnote < 0 ? null() : text(QxNotes[i.qxnote]);
            emailOrNull(i);
            text(contact(m_t, i));
            dateOrNull(i.lastWorked);
            row();
        }
        end();
    }

    void notes() {
        // Every account gets notesPerAccount notes, so this table has accounts × notesPerAccount
        // rows.
        begin(QStringLiteral("Notes"), {QStringLiteral("Account"), QStringLiteral("Date"),
                                        QStringLiteral("Code"), QStringLiteral("Note")});
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            Rng r = rng(Stream::Notes, a);
            const AccountInfo i = account(a);
            const int span = m_base - i.start;
            // a few accounts have notes written on the same minute
            const bool sameMinute = a == 1 || r.percent(3);
            int day = 0, minute = 0;
            for (int n = 0; n < m_o.notesPerAccount; ++n) {
                // The condition only decides whether a new time is drawn. The note code and text
                // below are drawn for every note.
                if (!(sameMinute && n > 0 && n < 3)) {
                    // the account was worked lately: its newest note is recent
                    day = n == 0 ? m_base - r.between(0, 14) : i.start + r.between(0, span);
                    minute = 8 * 60 + r.below(10 * 60);
                }
                const NoteCode& code = r.pick(NoteCodes);
                m_t.clear() << user(r, i.collector) << " - " << code.phrases[r.below(3)];
                // Payment notes end with an amount from 25.00 to 5,000.00, for example ",
                // $1234.56".
                if (code.code == "Partial Payment" || code.code == "Received Payment")
                    (m_t << ", $").money(r.between(2500, 500000));
                integer(a);
                timestamp(day, minute);
                text(code.code);
                // m_t still holds the note text because timestamp() built its value in m_v.
                text(m_t);
                row();
            }
        }
        end();
    }

    void recalls() {
        // Only account 1 and about a tenth of the others have recalls, one or two each.
        begin(QStringLiteral("Recall"), {QStringLiteral("RecallDate"), QStringLiteral("RecallTime"),
                                         QStringLiteral("Collector"), QStringLiteral("Account"),
                                         QStringLiteral("Status"), QStringLiteral("Task")});
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            Rng r = rng(Stream::Recall, a);
            if (a != 1 && !r.percent(10))
                continue;
            const int collector = account(a).collector;
            // the first recall of the first account, and of a third of the others, is due today
            const bool today = a == 1 || r.percent(33);
            for (int n = r.between(1, 2); n > 0; --n) {
                const int day = today && n == 1 ? m_base : m_base + r.between(-20, 40);
                date(day);
                timeOfDay(8 * 60 + 30 * r.below(20)); // 8:00 to 17:30
                text(user(r, collector));
                integer(a);
                // Past recalls are mostly DONE; one on or after the base date is always open. The
                // percent draw happens only for past days.
                text(day < m_base && r.percent(90) ? sv("DONE") : sv("open"));
                text(r.pick(RecallTasks));
                row();
            }
        }
        end();
    }

    void contacts() {
        // Account 1 and about a quarter of the others get one to three contacts each.
        begin(QStringLiteral("Contacts"),
              {QStringLiteral("Account"), QStringLiteral("ContactName"), QStringLiteral("Email"),
               QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("MakeCall"),
               QStringLiteral("SendEmail"), QStringLiteral("SendFax")});
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            Rng r = rng(Stream::Contacts, a);
            if (a != 1 && !r.percent(25))
                continue;
            // A copy of the account. Its contact and mail fields are overwritten for each contact
            // so that contact() and email() describe that person.
            AccountInfo i = account(a);
            const sv area = Places[i.place].area;
            for (int n = r.between(1, 3); n > 0; --n) {
                i.contactFirst = r.below(int(std::size(FirstNames)));
                i.contactLast = r.below(int(std::size(LastNames)));
                // Contacts either have a name-based address or none, never a MailLocal one.
                i.mail = r.percent(70) ? int(std::size(MailLocal)) : -1;
                const int fax = r.percent(40) ? r.below(10000) : -1;
                integer(a);
                text(contact(m_t, i));
                emailOrNull(i);
                text(phone(m_t, area, r.below(10000)));
                phoneOrNull(area, fax);
                boolean(r.percent(60));
                // The send flags can be set only when there is an address or fax to send to.
                boolean(i.mail >= 0 && r.percent(50));
                boolean(fax >= 0 && r.percent(30));
                row();
            }
        }
        end();
    }

    void collectors() {
        begin(QStringLiteral("Collectors"),
              {QStringLiteral("COLID"), QStringLiteral("CollectorName")});
        for (const Collector& c : Collectors) {
            text(c.colid);
            text(c.name);
            row();
        }
        end();
    }

    // The placement ledger: what each collector was given to work.
    void contact1() {
        // Account 1 and about a fifth of the others appear once each.
        begin(QStringLiteral("CONTACT1"),
              {QStringLiteral("colid"), QStringLiteral("Start"), QStringLiteral("current"),
               QStringLiteral("comtype"), QStringLiteral("outid"), QStringLiteral("balx"),
               QStringLiteral("Status"), QStringLiteral("Com")});
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            Rng r = rng(Stream::Contact1, a);
            if (a != 1 && !r.percent(20))
                continue;
            const AccountInfo i = account(a);
            // Two percent of rows have no collector. The draw comes first, so it shifts the rest
            // of the row's draws.
            r.percent(2) ? null() : text(Collectors[i.collector].colid);
            date(i.start);
            // Three percent show a current balance of zero; the rest show the account balance plus
            // up to 5,000.00.
            money(r.percent(3) ? 0 : i.balance + r.between(0, 500000));
            text(company(m_t, i));
            number(a);
            money(i.balance);
            text(Statuses[i.status].code);
            text(Portfolios[i.com]);
            row();
        }
        end();
    }

    // The placement register: what the client placed with the agency.
    void placedAccounts() {
        // Columns come from the schema, while values are written by position below. Any change to
        // that column list must be matched here value for value.
        const QStringList columns = Schema::columns(m_d, QStringLiteral("PlacedAccounts"));
        begin(QStringLiteral("PlacedAccounts"), columns);
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            Rng r = rng(Stream::Placed, a);
            if (a != 1 && !r.percent(5))
                continue;
            const AccountInfo i = account(a);
            const Place& p = Places[i.place];
            date(i.start);
            // These fixed client values take the same ten places in every row.
            for (const sv client :
                 {ClientName, sv("(503) 555-0100"), sv("placements@vantrel.com"),
                  sv("7000 NE Airport Way"), sv("Cargo Building 3"), sv("Portland"), sv("OR"),
                  sv("97218-1020"), sv("Dana Whitfield"), sv("(503) 555-0101")})
                text(client);
            text(company(m_t, i));
            number(a);
            address(i);
            text(p.city);
            text(p.state);
            text(zip(m_t, i));
            text("USA");
            text(phone(m_t, p.area, i.phone));
            null();
            phoneOrNull(p.area, i.fax);
            emailOrNull(i);
            m_t.clear() << "www.";
            letters(m_t, CompanyFirst[i.first]);
            text(m_t << ".com");
            text(contact(m_t, i));
            // The placement window opens 30 to 400 days before the account's start and closes 30
            // days later.
            const int earliest = i.start - r.between(30, 400);
            money(i.balance + r.between(0, 100000));
            date(earliest);
            date(earliest + 30);
            text("Dana Whitfield");
            const sv comment = r.pick(PlacedComments);
            comment.empty() ? null() : text(comment);
            null();
            text(r.pick(PlacedStatus));
            text((m_t.clear() << "VP-").num(a, 7));
            // Either branch writes seven values, so the row keeps its width whether or not this
            // block is filled.
            if (r.percent(10)) {
                text(m_t.clear() << r.pick(FirstNames) << ' ' << r.pick(LastNames));
                text(street(m_t, i));
                text(p.city);
                text(p.state);
                text(zip(m_t, i));
                text(phone(m_t, p.area, r.below(10000)));
                text((m_t.clear() << "XXX-XX-").num(r.below(10000), 4));
            } else {
                for (int k = 0; k < 7; ++k)
                    null();
            }
            // Nine flags follow, each true 15 percent of the time.
            for (int k = 0; k < 9; ++k)
                boolean(r.percent(15));
            row();
        }
        end();
    }

    // The check ledger (recent checks, some not yet processed, some split over
    // two accounts) and its history (old checks, all processed).
    void greenBook(const QString& table, Stream stream) {
        // One writer serves both tables. The history table takes older, all-processed checks and
        // never splits them, and its own stream keeps its rows independent of the other table.
        const bool history = stream == Stream::GreenBookSH;
        begin(table, {QStringLiteral("DateReceived"), QStringLiteral("AccountNumber"),
                      QStringLiteral("AccountName"), QStringLiteral("CheckNo"),
                      QStringLiteral("CheckAmount"), QStringLiteral("LInitial"),
                      QStringLiteral("ProcessDate"), QStringLiteral("PInitial"),
                      QStringLiteral("BatchNumber"), QStringLiteral("SplitCheck")});
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            Rng r = rng(stream, a);
            if (a != 1 && !r.percent(3))
                continue;
            for (int n = r.between(1, history ? 3 : 2); n > 0; --n) {
                const int received = m_base - (history ? r.between(365, 2200) : r.between(0, 120));
                const int checkNo = r.between(1000, 999999);
                const qint64 amount = r.between(5000, 2500000);
                // Splits go to the next account, so the last account never splits; that keeps a +
                // 1 within the generated accounts.
                const bool split = !history && a < m_o.accounts && r.percent(15);
                const sv logged = Collectors[r.below(HouseCollector)].initials;
                const sv processor = Collectors[r.below(HouseCollector)].initials;
                // A check more than seven days old, or any history check, was processed one to
                // five days after it arrived, never after the base date. Newer ones are left
                // unprocessed.
                const int processed = history || m_base - received > 7
                                          ? qMin(m_base, received + r.between(1, 5))
                                          : -1;
                const int batch = r.between(1, 4);
                // The first account takes 20 to 80 percent, and the next one takes the rest. A
                // 100.00 check with a draw of 30 gives 30.00 and 70.00, so the parts always add up
                // to the check.
                const qint64 first = split ? amount * r.between(20, 80) / 100 : amount;
                check(a, received, checkNo, first, logged, processed, processor, batch, split);
                if (split)
                    check(a + 1, received, checkNo, amount - first, logged, processed, processor,
                          batch, true);
            }
        }
        end();
    }
    // Writes one ledger row. An unprocessed check has NULL for the process date, processor and
    // batch.
    void check(qint64 a, int received, int checkNo, qint64 amount, sv logged, int processed,
               sv processor, int batch, bool split) {
        date(received);
        number(a);
        text(company(m_t, account(a)));
        number(checkNo);
        money(amount);
        text(logged);
        if (processed < 0) {
            null();
            null();
            null();
        } else {
            date(processed);
            text(processor);
            int y, m, d;
            civilFromDays(processed, y, m, d); // "062424-1"
            // The batch is the month, day and two-digit year of the processing day, each padded to
            // two digits, followed by a dash and the batch number.
            m_t.clear().num(m, 2).num(d, 2).num(y % 100, 2) << '-';
            text(m_t.num(batch));
        }
        text(split ? sv("Y") : sv("N"));
        row();
    }

    // How many days before the base date a client's line is dated: within
    // the aging bucket given (0 to 4), or a bucket drawn at random (-1), so
    // that the aging window shows every bucket.
    static int daysAgo(Rng& r, int bucket) {
        // A fixed bucket keeps the day within its range; for example, bucket 2 gives 61 to 90 days
        // ago.
        const int b = bucket >= 0 ? bucket : r.below(int(std::size(AgingBuckets)));
        const auto& span = AgingBuckets[b];
        return r.between(span[0], span[1]);
    }

    // The air waybill lines billed to an account, grouped in a few invoices;
    // none for most accounts.
    void invoiceLines(qint64 a, std::vector<InvoiceLine>& out) const {
        // Invoice, QXPaid and AdjustmentTable each call this and get the same lines for an
        // account, because the stream depends only on the seed and the account. Payments and
        // adjustments therefore refer to waybills that are in Invoice.
        out.clear();
        Rng r = rng(Stream::Invoice, a);
        if (a != 1 && !r.percent(5))
            return;
        const int n = int(std::size(Airports));
        // the first account has an invoice in each aging bucket
        const int invoices = a == 1 ? int(std::size(AgingBuckets)) : r.between(1, 3);
        // Account 1 has five invoices; its j runs from 4 down to 0 and puts each invoice in bucket
        // j.
        for (int j = invoices - 1; j >= 0; --j) {
            InvoiceLine l;
            // Invoice numbers are spaced 8 apart per account, and j stays below 5, so two accounts
            // never share a number.
            l.invoice = 5000000 + a * 8 + j;
            l.day = m_base - daysAgo(r, a == 1 ? j : -1);
            for (int k = r.between(1, 4); k > 0; --k) {
                l.airline = r.below(int(std::size(Airlines)));
                l.origin = r.below(n);
                // Adding 1 to n − 1 before the modulo keeps the destination from ever equalling
                // the origin.
                l.destination = (l.origin + 1 + r.below(n - 1)) % n;
                l.serial = r.below(100000000);
                // The waybill is dated 1 to 20 days before its invoice.
                l.airbillDay = l.day - r.between(1, 20);
                l.chargeType = r.below(int(std::size(ChargeTypes)));
                l.charge = r.between(2500, 450000);
                out.push_back(l);
            }
        }
    }
    // The serial is padded to eight digits, and the waybill prefixes it with the airline code and
    // a dash.
    Text& serial(Text& t, const InvoiceLine& l) { return t.clear().num(l.serial, 8); }
    Text& waybill(Text& t, const InvoiceLine& l) {
        return (t.clear() << Airlines[l.airline] << '-').num(l.serial, 8);
    }

    void invoices() {
        QStringList columns;
        for (const char* c : {"AccountNumber",
                              "CustomerName",
                              "InvoiceNumber",
                              "ItemNumber",
                              "OriginCity",
                              "ShipmentDestination",
                              "ItemSerialNumber",
                              "TotalCharge",
                              "Pay",
                              "Account",
                              "Invoice",
                              "Name",
                              "Address1",
                              "Address2",
                              "City",
                              "State",
                              "ZipCode",
                              "Country",
                              "Phone1",
                              "Phone2",
                              "Fax",
                              "ReferenceNum",
                              "ContactName",
                              "Email",
                              "Website",
                              "InvoiceDate",
                              "AirWayBillReferenceNumber",
                              "AirbillDate",
                              "ChargeCodeType",
                              "AdjustmentCode"})
            columns << QString::fromLatin1(c);
        // As in Account, values follow this column list by position.
        begin(QStringLiteral("Invoice"), columns);
        std::vector<InvoiceLine> lines;
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            invoiceLines(a, lines);
            if (lines.empty())
                continue;
            const AccountInfo i = account(a);
            const Place& p = Places[i.place];
            for (const InvoiceLine& l : lines) {
                integer(a);
                text(company(m_t, i));
                number(l.invoice);
                text(Airlines[l.airline]);
                text(Airports[l.origin]);
                text(Airports[l.destination]);
                text(serial(m_t, l));
                money(l.charge);
                // Pay, Phone2, Website and AdjustmentCode are always NULL here.
                null();
                number(a);
                number(l.invoice);
                text(company(m_t, i));
                address(i);
                text(p.city);
                text(p.state);
                text(zip(m_t, i));
                text("USA");
                text(phone(m_t, p.area, i.phone));
                null();
                phoneOrNull(p.area, i.fax);
                text((m_t.clear() << "QX").num(l.invoice));
                text(contact(m_t, i));
                emailOrNull(i);
                null();
                date(l.day);
                text(waybill(m_t, l));
                date(l.airbillDay);
                text(ChargeTypes[l.chargeType]);
                null();
                row();
            }
        }
        end();
    }

    // Payments for some of the lines, in full or in part.
    void paid() {
        // The dialect supplies the name of the item column.
        begin(QStringLiteral("QXPaid"),
              {QStringLiteral("AccountNumber"), QStringLiteral("AccountName"), m_d.paidItemColumn(),
               QStringLiteral("AirWaybillReferenceNumber"), QStringLiteral("BillingDate"),
               QStringLiteral("CustomerPaymentAmount"), QStringLiteral("CashDate"),
               QStringLiteral("Process Date")});
        std::vector<InvoiceLine> lines;
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            invoiceLines(a, lines);
            if (lines.empty())
                continue;
            Rng r = rng(Stream::Paid, a);
            const AccountInfo i = account(a);
            for (const InvoiceLine& l : lines) {
                // Every line of account 1 is paid, and about 40 percent of the others. The draw is
                // skipped for account 1, so its stream differs from the rest.
                if (a != 1 && !r.percent(40))
                    continue;
                // Cash arrives 10 to 120 days after the invoice, but never after the base date.
                const int cash = qMin(m_base, l.day + r.between(10, 120));
                integer(a);
                text(company(m_t, i));
                text(serial(m_t, l));
                text(waybill(m_t, l));
                date(l.day);
                // the first account's lines stay partly open, so its aging shows every bucket
                money(a != 1 && r.percent(70) ? l.charge : r.between(100, int(l.charge) - 1));
                date(cash);
                // Fifteen percent of payments have no process date.
                r.percent(85) ? date(qMin(m_base, cash + r.between(1, 5))) : null();
                row();
            }
        }
        end();
    }

    void adjustments() {
        QStringList columns;
        for (const char* c :
             {"ItemSerialNumber", "AirWaybillSerialNumber", "TotalCharge", "AccountNumber",
              "AirWaybillReferenceNumber", "AirbillDate", "InvoiceNumber", "InvoiceDate",
              "CustomerName", "InitiatedBy", "DtInitiated", "AdjustmentCode", "Remarks"})
            columns << QString::fromLatin1(c);
        begin(QStringLiteral("AdjustmentTable"), columns);
        std::vector<InvoiceLine> lines;
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            invoiceLines(a, lines);
            if (lines.empty())
                continue;
            Rng r = rng(Stream::Adjustment, a);
            const AccountInfo i = account(a);
            for (const InvoiceLine& l : lines) {
                // The first line of account 1 is always adjusted; otherwise about one line in ten
                // is.
                if (!(a == 1 && &l == &lines.front()) && !r.percent(10))
                    continue;
                text(serial(m_t, l));
                text(serial(m_t, l));
                // Adjustments are negative, from 1.00 up to the line's full charge.
                money(-r.between(100, int(l.charge)));
                integer(a);
                text(waybill(m_t, l));
                date(l.airbillDay);
                number(l.invoice);
                date(l.day);
                text(company(m_t, i));
                text(Collectors[r.below(HouseCollector)].user);
                date(qMin(m_base, l.day + r.between(5, 60)));
                text(r.pick(AdjustmentCodes));
                text(r.pick(AdjustmentRemarks));
                row();
            }
        }
        end();
    }

    void containerInvoices() {
        begin(QStringLiteral("ContainerInvoice"),
              {QStringLiteral("AccountNumber"), QStringLiteral("ItemSerialNumber"),
               QStringLiteral("AirWayBillReferenceNumber"), QStringLiteral("InvoiceDate"),
               QStringLiteral("ActionCode"), QStringLiteral("TotalCharge")});
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            Rng r = rng(Stream::Container, a);
            if (a != 1 && !r.percent(2))
                continue;
            // the first account's lines, like its invoices, stand in every bucket
            for (int n = a == 1 ? int(std::size(AgingBuckets)) : r.between(1, 4); n > 0; --n) {
                // Zeroed, because only the airline and serial are set; the waybill helpers read
                // nothing else.
                InvoiceLine l{};
                l.airline = r.below(int(std::size(Airlines)));
                l.serial = r.below(100000000);
                integer(a);
                text(serial(m_t, l));
                text(waybill(m_t, l));
                // For account 1, n runs from 5 down to 1, so buckets 4 to 0 each get one line.
                date(m_base - daysAgo(r, a == 1 ? n - 1 : -1));
                text(r.pick(ContainerActions));
                money(r.between(15000, 1200000));
                row();
            }
        }
        end();
    }

    void clients() {
        begin(QStringLiteral("Client"), {QStringLiteral("ClientName")});
        for (const sv name : {ClientName, sv("Vantrel Container Lines")}) {
            text(name);
            row();
        }
        end();
    }

    // Aged balances of the accounts of one band; some accounts stand in the
    // band below as well.
    void risk(const QString& table, int band) {
        // Called once for each band from 0 to 3. Every account is checked against each band, so an
        // account appears in its own band's table and, when doubled, in the next one.
        begin(table,
              {QStringLiteral("AccountNumber"), QStringLiteral("TotalBalance"),
               QStringLiteral("0-30"), QStringLiteral("31-60"), QStringLiteral("61-90"),
               QStringLiteral("91-120"), QStringLiteral("120+"), QStringLiteral("91+Percent")});
        for (qint64 a = 1; a <= m_o.accounts; ++a) {
            Rng r = rng(Stream::Risk, a);
            // Both draws are made before any skip, so each account's stream stays the same
            // whatever the table.
            const bool listed = a <= 4 || r.percent(40);
            const bool twice = a == 1 || r.percent(10);
            if (!listed)
                continue;
            const qint64 total = account(a).balance;
            const int own = bandOf(total);
            // Accounts below band 3 (-1) are skipped. Otherwise own ≥ 0 means total is at least
            // 100000 cents, so the percent below always has a divisor.
            if (own < 0 || !(own == band || (twice && own + 1 == band)))
                continue;
            qint64 part[5], weight[5], weights = 0;
            for (qint64& w : weight)
                weights += w = r.between(1, 100);
            qint64 left = total;
            // Each of the first four parts is its floor share of five random weights, and the
            // fifth takes what is left, so the parts add up exactly to the total. For a total of
            // 1000.00 with weights 10, 20, 30, 20 and 20, the parts are 100.00, 200.00, 300.00,
            // 200.00 and 200.00.
            for (int k = 0; k < 4; ++k)
                left -= part[k] = total * weight[k] / weights;
            part[4] = left;
            integer(a);
            money(total);
            for (const qint64 p : part)
                money(p);
            // percent of the balance over 90 days old, two decimals
            const qint64 hundredths = (part[3] + part[4]) * 10000 / total;
            text((m_v.clear().num(hundredths / 100) << '.').num(hundredths % 100, 2));
            row();
        }
        end();
    }

    BulkWriter& m_w;
    const SampleOptions& m_o;
    const Dialect& m_d;
    const SampleProgress& m_progress;
    // The base date as a day count; each generated date is an offset from it.
    const int m_base; // the day the sample's dates count from, its "today"
    // Holds the value being built, such as a name, address or note text.
    Text m_t;         // the text of the value being made
    Text m_v;         // dates, times and numbers
    QString m_table;
    QElapsedTimer m_timer;
};

// ---------------------------------------------------------------- load settings

// The engine's settings for the duration of a bulk load (Dialect::bulkLoadSettings).
class LoadSettings {
public:
    // Runs the dialect's bulk-load statements on construction and their reverses on destruction,
    // so the settings end with the scope.
    explicit LoadSettings(Connection& c) : m_c(c) {
        for (const QString& s : c.dialect().bulkLoadSettings())
            c.exec(s);
    }
    // Errors are swallowed because a destructor that throws while another exception unwinds ends
    // the program.
    ~LoadSettings() {
        try {
            for (const QString& s : m_c.dialect().bulkLoadSettingsUndone())
                m_c.exec(s);
        } catch (const DbError&) {
        }
    }
    // Copying is disabled so that the reversing statements run only once.
    LoadSettings(const LoadSettings&) = delete;
    LoadSettings& operator=(const LoadSettings&) = delete;

private:
    Connection& m_c;
};

// Takes the name after INDEX, with or without UNIQUE, from each CREATE INDEX statement of the
// schema, matching case-insensitively.
QStringList indexNames(const Dialect& d) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(\\S+)\\s+ON\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString& s : Schema::statements(d, true))
        if (const auto m = re.match(s); m.hasMatch())
            names << m.captured(1);
    return names;
}

// Tables already there: they must all be empty. Their indexes go until the
// rows are in, and the engine may empty them once more in this transaction
// (Dialect::bulkLoadEmptied).
void prepareExisting(Connection& c) {
    // Every table is checked before anything is changed, so a missing or filled table stops the
    // load with no index dropped.
    const Dialect& d = c.dialect();
    QStringList all = sampleTables();
    // This table is checked with the rest but gets no generated rows.
    all << QStringLiteral("APAYQUENDA");
    QStringList quoted;
    for (const QString& table : all) {
        if (!c.tableExists(table))
            throw ToolError(QStringLiteral("The database has no table %1: it holds another "
                                           "schema or an older one.")
                                .arg(table));
        // A valid value means the query returned a row, so the table is not empty.
        if (c.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(d.quote(table))).isValid())
            throw ToolError(QStringLiteral("The table %1 already holds rows: sample data goes "
                                           "into an empty database.")
                                .arg(table));
        quoted << d.quote(table);
    }
    // The indexes are dropped so the bulk insert does not maintain them row by row; generateSample
    // rebuilds them after the rows are in.
    for (const QString& index : indexNames(d))
        c.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(d.quote(index)));
    for (const QString& s : d.bulkLoadEmptied(quoted))
        c.exec(s);
}

} // namespace

// The tables Generator::run fills, in the same order. generateSample reuses this list for its
// after-load statements.
QStringList sampleTables() {
    return {QStringLiteral("Account"),          QStringLiteral("Notes"),
            QStringLiteral("Recall"),           QStringLiteral("Contacts"),
            QStringLiteral("Collectors"),       QStringLiteral("CONTACT1"),
            QStringLiteral("PlacedAccounts"),   QStringLiteral("GreenBook"),
            QStringLiteral("GreenBookSH"),      QStringLiteral("Invoice"),
            QStringLiteral("QXPaid"),           QStringLiteral("AdjustmentTable"),
            QStringLiteral("ContainerInvoice"), QStringLiteral("Client"),
            QStringLiteral("RiskHundredThous"), QStringLiteral("RiskFiftyThous"),
            QStringLiteral("RiskTenThous"),     QStringLiteral("RiskOneThous")};
}

void generateSample(Connection& c, const SampleOptions& options, const SampleProgress& progress) {
    // A copy, so the default base date can be filled in without changing the caller's options.
    SampleOptions o = options;
    if (!o.baseDate.isValid())
        o.baseDate = clock().today();
    // Accounts run from 1 to 100,000,000 and notes from 0 to 1,000. Anything outside these ranges
    // is refused before the database is touched.
    if (o.accounts < 1 || o.accounts > 100000000)
        throw ToolError(QStringLiteral("The number of accounts must be from 1 to 100,000,000."));
    if (o.notesPerAccount < 0 || o.notesPerAccount > 1000)
        throw ToolError(QStringLiteral("The number of notes per account must be from 0 to 1,000."));
    QElapsedTimer timer;
    {
        // Declared before the Transaction, so it is destroyed after it. The settings are undone
        // only once the transaction has committed or ended.
        LoadSettings settings(c);
        Transaction t(c);
        // An existing Account table means the schema is assumed present, and every sample table
        // must exist and be empty.
        if (c.tableExists(QStringLiteral("Account")))
            prepareExisting(c);
        else
            Schema::create(c, false);
        const std::unique_ptr<BulkWriter> writer = c.bulkWriter();
        // The writer writes on the connection inside the open transaction.
        Generator(*writer, o, c.dialect(), progress).run();
        // The timer is restarted here, so the reported time covers only the index build.
        timer.start();
        // Rebuilds the indexes prepareExisting dropped, or builds them for a fresh schema, inside
        // the same transaction.
        Schema::createIndexes(c);
        c.history().record({QStringLiteral("Account"),
                            {},
                            {},
                            {},
                            QStringLiteral("sample: %1 accounts, %2 notes each")
                                .arg(o.accounts)
                                .arg(o.notesPerAccount),
                            ChangeOp::Summary});
        // Rows, indexes and the history record commit together.
        t.commit();
    }
    if (progress)
        progress(QStringLiteral("indexes: %1 s").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    // what the engine does after a load; the account list is read as a key list
    const Dialect& d = c.dialect();
    QStringList finish;
    for (const QString& table : sampleTables())
        finish << d.bulkLoadFinished(d.quote(table), table == u"Account");
    if (!finish.isEmpty()) {
        timer.start();
        for (const QString& s : finish)
            c.exec(s);
        if (progress)
            progress(QStringLiteral("vacuum and analyze: %1 s")
                         .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    }
}

} // namespace th::tools
