#pragma once
// What the invoice viewer and the payment screen share on screen: the
// account, invoice and item number boxes with their find buttons (the item
// box takes eight characters), and the two panels of the status bar (rows
// found, state of the search).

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

// The menu "&Back" at the end of the window's menu bar; it and Escape close
// the window.
void addBackMenu(QMainWindow* window);

// Adds the panels StatusBar1_1 and StatusBar1_2 to the window's status bar.
void addStatusPanels(QMainWindow* window, QLabel*& panel1, QLabel*& panel2);

} // namespace th
