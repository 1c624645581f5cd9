#pragma once
// Every window of the program opens inside the available area of its
// screen, and a window of the program's own reopens where and as large as
// its user last left it. The places are kept in one settings file, a group
// per user; before anyone has logged in nothing is remembered.

#include <QObject>
#include <QString>

class QWidget;

namespace th {

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application from now on.
    explicit WindowPlacement(QString settingsFile, QObject* parent = nullptr);
    ~WindowPlacement() override;

    // The user whose places are read and written.
    void setUser(const QString& user);

    // Shrinks a window that is larger than the available area of its screen
    // and moves it so that its frame lies inside that area.
    static void fitToScreen(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The name a window's place is kept under; empty for the toolkit's own
    // windows (message boxes, file and print dialogs), which are only fitted.
    static QString keyOf(const QWidget* w);
    void restore(QWidget* w, const QString& key) const;
    void remember(const QWidget* w, const QString& key) const;

    QString m_file;
    QString m_user;
};

} // namespace th
