/*
 * Builds the calculator dialog and routes every input through Press: buttons made from the Keys
 * table and keys typed on the keyboard both end as one caption handed to Calculator::press. After
 * each press the readout shows the calculator's state again and any failure appears in a warning.
 * Buttons never take focus, so the dialog itself receives the keyboard.
 */
#include "utilities/frmCalculator.h"
#include "platform/ui/Prompt.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

namespace {

// Caption is also what Press receives; only "0" spans two columns.
struct KeySpec {
    const char* caption;
    const char* name;
    int row, column, columnSpan;
};

// The keypad, four keys wide.
constexpr KeySpec Keys[] = {
    {"C", "cmdCancel", 0, 0, 1},   {"CE", "cmdCancelEntry", 0, 1, 1}, {"%", "cmdPercent", 0, 2, 1},
    {"/", "cmdDivide", 0, 3, 1},   {"7", "cmdNumber_7", 1, 0, 1},     {"8", "cmdNumber_8", 1, 1, 1},
    {"9", "cmdNumber_9", 1, 2, 1}, {"X", "cmdMultiply", 1, 3, 1},     {"4", "cmdNumber_4", 2, 0, 1},
    {"5", "cmdNumber_5", 2, 1, 1}, {"6", "cmdNumber_6", 2, 2, 1},     {"-", "cmdSubtract", 2, 3, 1},
    {"1", "cmdNumber_1", 3, 0, 1}, {"2", "cmdNumber_2", 3, 1, 1},     {"3", "cmdNumber_3", 3, 2, 1},
    {"+", "cmdAdd", 3, 3, 1},      {"0", "cmdNumber_0", 4, 0, 2},     {".", "cmdDecimal", 4, 2, 1},
    {"=", "cmdEquals", 4, 3, 1},
};

} // namespace

frmCalculator::frmCalculator(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCalculator"));
    setWindowTitle(Calculator::Title);
    txtReadout = new QLineEdit(m_calc.readout());
    txtReadout->setObjectName(QStringLiteral("txtReadout"));
    txtReadout->setReadOnly(true);
    txtReadout->setFocusPolicy(Qt::NoFocus);
    txtReadout->setAlignment(Qt::AlignRight);
    QFont big = txtReadout->font();
    // The readout's font is 1.6 times the default, and its width fits twenty-two eights in that
    // font.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    txtReadout->setFont(big);
    txtReadout->setMinimumWidth(txtReadout->fontMetrics().horizontalAdvance(QString(22, u'8')));

    auto* pad = new QGridLayout;
    for (const KeySpec& k : Keys) {
        const QString caption = QString::fromLatin1(k.caption);
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(k.name));
        b->setFocusPolicy(Qt::NoFocus); // the window takes every key
        // No button is auto-default, so Enter reaches keyPressEvent and means "=" instead of
        // clicking a button.
        b->setAutoDefault(false);
        b->setMinimumSize(48, 36);
        connect(b, &QPushButton::clicked, this, [this, caption] { Press(caption); });
        pad->addWidget(b, k.row, k.column, 1, k.columnSpan);
        // Kept by caption for key().
        m_keys.insert(caption, b);
    }
    auto* exit = new QPushButton(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setFocusPolicy(Qt::NoFocus);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addWidget(txtReadout);
    l->addLayout(pad);
    l->addWidget(exit, 0, Qt::AlignRight);
    // The dialog takes the layout's size and cannot be resized.
    l->setSizeConstraint(QLayout::SetFixedSize);
}

void frmCalculator::Press(const QString& key) {
    const Calculator::Outcome o = m_calc.press(key);
    // The readout is refreshed even when the press failed.
    txtReadout->setText(m_calc.readout());
    const QString text = Calculator::message(o);
    if (!text.isEmpty())
        prompt().message(text, Calculator::Title, Prompt::Icon::Warning);
}

void frmCalculator::keyPressEvent(QKeyEvent* e) {
    QString key;
    switch (e->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Equal:
        key = QStringLiteral("=");
        break;
    case Qt::Key_Asterisk:
    case Qt::Key_X:
        key = QStringLiteral("X");
        break;
    case Qt::Key_Delete:
        key = QStringLiteral("CE");
        break;
    // Key_C covers both c and C.
    case Qt::Key_C:
        key = QStringLiteral("C");
        break;
    case Qt::Key_Comma:
    case Qt::Key_Period:
        key = QStringLiteral(".");
        break;
    default:
        // Other keys count only as one of these single characters; Shift+5 gives "%".
        if (e->text().size() == 1 && QStringLiteral("0123456789+-/%").contains(e->text()))
            key = e->text();
    }
    // Unmapped keys, and mapped ones with Ctrl or Alt, go to QDialog, so Ctrl+C or Alt+X are not
    // read as C or X.
    if (key.isEmpty() || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QDialog::keyPressEvent(e); // Escape closes
        return;
    }
    Press(key);
}

} // namespace th
