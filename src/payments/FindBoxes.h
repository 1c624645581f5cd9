#pragma once
// What the payment windows share on screen: the account, invoice and item
// number boxes with their find buttons (the item box takes eight
// characters), the two panels of the status bar (rows found, state of the
// search), amounts as they are shown.

#include <QString>

#include <functional>

class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMainWindow;
class QObject;
class QPushButton;

namespace th {

struct FindBoxes {
    // keys: sees the keys of the boxes and of the account button.
    explicit FindBoxes(QObject* keys);
    QLineEdit* txtAccount;
    QPushButton* CmdFindAccount;
    QLineEdit* txtInvoice;
    QPushButton* CmdFindInvoice;
    QLineEdit* txtAirBill;
    QPushButton* CmdFindAirBill;
    QGridLayout* layout; // a row each: caption, box, button
};

// The menu "Bac&k" at the end of the window's menu bar (Alt+B is the
// window's "&Back" button); it and Escape close the window. escapeMayClose,
// when given, is asked before Escape closes it.
void addBackMenu(QMainWindow* window, const std::function<bool()>& escapeMayClose = {});

// A focus-in of the clerk entering the box from another control (a click,
// Tab, a shortcut, the window's own move); not the focus given back when the
// window becomes active again, after a message box for one.
bool entersFromAnotherControl(const QEvent* e);

// An amount on screen: two decimals ("1234.5" shows 1234.50); a text that is
// no amount as it is. Display only: the files keep their own forms.
QString amountText(const QString& plain);

// Adds the panels StatusBar1_1 and StatusBar1_2 to the window's status bar.
void addStatusPanels(QMainWindow* window, QLabel*& panel1, QLabel*& panel2);

} // namespace th
