#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace th {

namespace {

const char* const Placed = "th_placed";

// Room for the frame the window manager adds, when it is not known yet
// (before the first show): a title bar and borders.
const QSize AssumedFrame(16, 48);

bool isWindow(const QObject* o) {
    if (!o->isWidgetType())
        return false;
    const auto* w = static_cast<const QWidget*>(o);
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

} // namespace

WindowPlacement::WindowPlacement(QString settingsFile, QObject* parent)
    : QObject(parent), m_file(std::move(settingsFile)) {
    qApp->installEventFilter(this);
}

WindowPlacement::~WindowPlacement() {
    qApp->removeEventFilter(this);
}

void WindowPlacement::setUser(const QString& user) {
    m_user = user.trimmed().toUpper();
}

QString WindowPlacement::keyOf(const QWidget* w) {
    // the program names its windows; the toolkit's own (message boxes, file
    // and print dialogs) are nameless or named after their class
    const QString name = w->objectName();
    if (!name.isEmpty())
        return name.startsWith(u'Q') ? QString() : name;
    const QString cls = QString::fromLatin1(w->metaObject()->className()).section(u':', -1);
    return cls.startsWith(u'Q') ? QString() : cls;
}

void WindowPlacement::fitToScreen(QWidget* w) {
    const QScreen* screen = w->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize frame = w->frameGeometry().size() - w->geometry().size();
    frame = frame.expandedTo(AssumedFrame);
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    const QSize size = w->size().boundedTo(room);
    if (size != w->size()) {
        // a window whose contents ask for more than the screen gives is
        // squeezed rather than cut off below the screen's edge
        if (w->minimumWidth() > room.width() || w->minimumHeight() > room.height())
            w->setMinimumSize(w->minimumSize().boundedTo(room));
        w->resize(size);
    }
    const QSize outer = w->size() + frame;
    const int x =
        std::clamp(w->x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y =
        std::clamp(w->y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (x != w->x() || y != w->y())
        w->move(x, y);
}

void WindowPlacement::restore(QWidget* w, const QString& key) const {
    if (m_user.isEmpty() || key.isEmpty())
        return;
    QSettings s(m_file, QSettings::IniFormat);
    const QByteArray g = s.value(m_user + u'/' + key).toByteArray();
    if (!g.isEmpty())
        w->restoreGeometry(g);
}

void WindowPlacement::remember(const QWidget* w, const QString& key) const {
    if (m_user.isEmpty() || key.isEmpty())
        return;
    QSettings s(m_file, QSettings::IniFormat);
    s.setValue(m_user + u'/' + key, w->saveGeometry());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !isWindow(watched))
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (type == QEvent::Show) {
        // once, when the window first opens; the window system fits a
        // window that opens maximised or full screen
        if (!w->property(Placed).toBool() &&
            !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            w->setProperty(Placed, true);
            restore(w, keyOf(w));
            fitToScreen(w);
        }
    } else if (w->property(Placed).toBool() && !e->spontaneous()) {
        remember(w, keyOf(w));
    }
    return false;
}

} // namespace th
