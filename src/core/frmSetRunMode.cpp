/*
 * Builds a dialog that only reports choices: clicking an operation-mode button writes a fixed
 * sentence into lblDisplay, and clicking a processor button passes that processor's plain name to
 * showProcessor, which appends the operating-system text set through setOperatingSystem. Both
 * groups write to the same label, so it shows whichever button was clicked last. Nothing is saved,
 * and Back simply rejects the dialog.
 */
#include "core/frmSetRunMode.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace th {

frmSetRunMode::frmSetRunMode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetRunMode"));
    setWindowTitle(QStringLiteral("Set Run Mode"));

    auto* operation = new QGroupBox(QStringLiteral("Operation Mode"));
    auto* optTesting = new QRadioButton(QStringLiteral("&Testing"));
    auto* optProduction = new QRadioButton(QStringLiteral("&Production"));
    optTesting->setObjectName(QStringLiteral("optTesting"));
    optProduction->setObjectName(QStringLiteral("optProduction"));
    // setChecked emits no clicked signal, so lblDisplay stays blank until the user clicks a
    // button.
    optTesting->setChecked(true);
    auto* ol = new QVBoxLayout(operation);
    ol->addWidget(optTesting);
    ol->addWidget(optProduction);

    auto* system = new QGroupBox(QStringLiteral("Operating System Mode"));
    auto* sl = new QVBoxLayout(system);
    const QStringList processors{QStringLiteral("486"), QStringLiteral("Pentium"),
                                 QStringLiteral("Pentium Pro")};
    // captions must have as many entries as processors, since the loop indexes captions[i] by the
    // processor count.
    const QStringList captions{QStringLiteral("&486"), QStringLiteral("Pe&ntium"),
                               QStringLiteral("P&entium Pro")};
    for (int i = 0; i < processors.size(); ++i) {
        auto* b = new QRadioButton(captions[i]);
        // The buttons are named optProcessor0 to optProcessor2 in list order, and only the first
        // starts checked.
        b->setObjectName(QStringLiteral("optProcessor%1").arg(i));
        b->setChecked(i == 0);
        sl->addWidget(b);
        // The lambda captures the processor name without its mnemonic ampersand, so clicking
        // "Pe&ntium" shows "Pentium".
        connect(b, &QRadioButton::clicked, this, [this, p = processors[i]] { showProcessor(p); });
    }

    lblDisplay = new QLabel;
    lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    lblDisplay->setFrameShape(QFrame::Panel);
    lblDisplay->setFrameShadow(QFrame::Sunken);
    lblDisplay->setMinimumHeight(32);
    lblDisplay->setMinimumWidth(320);
    connect(optTesting, &QRadioButton::clicked, this,
            [this] { lblDisplay->setText(QStringLiteral("Running in TEST mode")); });
    connect(optProduction, &QRadioButton::clicked, this,
            [this] { lblDisplay->setText(QStringLiteral("Running in PRODUCTION mode")); });

    auto* back = new QPushButton(QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("cmdBack"));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto* frames = new QHBoxLayout;
    frames->addWidget(operation);
    frames->addWidget(system);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    auto* top = new QVBoxLayout(this);
    top->addLayout(frames);
    top->addWidget(lblDisplay);
    top->addLayout(buttons);
}

// With processor "Pentium" and no operating system set, the text reads "You selected a Pentium
// running " with a trailing blank.
void frmSetRunMode::showProcessor(const QString& processor) {
    lblDisplay->setText(QStringLiteral("You selected a ") + processor +
                        QStringLiteral(" running ") + m_os);
}

} // namespace th
