/*
 * Answers questions about the running program's windows and controls as JSON over a local socket.
 * Listen opens the socket and puts an event filter on the application; Serve takes the connections
 * and hands complete lines to Answer, which picks a branch by the request's op and builds its
 * reply with DescribeWindow and Describe. Rectangles go out in global screen coordinates, so a
 * reader can point at them without further mapping. Drag progress takes a second path: the event
 * filter records it in LastDrag as it happens and the "drag" request reads it later, so nothing is
 * recorded before Listen has succeeded.
 */
#include "tests/e2e/driven/Probe.h"

#include "platform/ui/AttachedLabel.h"
#include "platform/ui/TableGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

namespace {

// Where the last drag was over a widget, for the suite to release the button once it is there.
struct DragTrack {
    // Global screen position; it keeps its last value after the drag has ended.
    QPoint at;
    // Empty when no widget of this program was under the pointer.
    QString targetClass;
    // Counts enter and move events over the life of the process and is not reset between drags, so
    // progress shows as the difference of two readings.
    int moves = 0;
};
// One record for the process, because Answer is static and has no probe object to read the
// filter's findings from.
DragTrack& LastDrag()
{
    static DragTrack track;
    return track;
}

// Qt makes a QDrag a child of the object it was started from and deletes it after the drag, so
// finding one beneath a window means a drag is still under way.
bool Dragging()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->findChildren<QDrag*>().isEmpty())
            return true;
    return false;
}

QJsonObject RectOf(const QRect& r)
{
    return QJsonObject{{"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()}};
}

// For a top-level window this is the client area only; FrameRect adds the title bar and borders.
QRect GlobalRect(const QWidget& w)
{
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

// The frame as the window system has it now; the widget's own record of it waits for its next move.
QRect FrameRect(const QWidget& w)
{
    // A client area of 800x600 at (100,130) with margins of 1 left, 30 top, 1 right and 1 bottom
    // gives 802x631 at (99,100). A widget without a native window has no handle and falls back to
    // Qt's own record.
    if (const QWindow* window = w.windowHandle())
        return GlobalRect(w).marginsAdded(window->frameMargins());
    return w.frameGeometry();
}

QString Plain(QString text)
{
    // "&Save" shows as "Save"; "&&" is one ampersand.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The pairs must already be parked as \x01 here, or this would remove them too. "Save &&
    // E&xit" becomes "Save \x01 E&xit", then "Save \x01 Exit", then "Save & Exit".
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// None of these classes derives from another, so the order of the tests does not affect the
// result. Other widgets give an empty string, which makes Describe leave the "text" key out.
QString TextOf(const QWidget& w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(&w))
        return e->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(&w))
        return Plain(b->text());
    if (auto* l = qobject_cast<const QLabel*>(&w))
        return Plain(l->text());
    if (auto* c = qobject_cast<const QComboBox*>(&w))
        return c->currentText();
    if (auto* t = qobject_cast<const QTextEdit*>(&w))
        return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(&w))
        return p->toPlainText();
    // A spin box's text includes its prefix and suffix, as shown on the screen.
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(&w))
        return s->text();
    return {};
}

// Tries an attached label first, then a QLabel whose buddy is the widget, then the accessible
// name. A widget without a parent goes straight to the accessible name.
QString LabelOf(const QWidget& w)
{
    if (QWidget* parent = w.parentWidget()) {
        for (auto* label : parent->findChildren<vui::AttachedLabel*>(Qt::FindDirectChildrenOnly))
            if (label->Control() == &w)
                return Plain(label->text());
        // Searches below the direct children too, since a buddy label may sit in a nested
        // container.
        for (auto* label : parent->findChildren<QLabel*>())
            if (label->buddy() == &w)
                return Plain(label->text());
    }
    return w.accessibleName();
}

// The keys set at once are present for any widget; the later ones appear only when they apply or
// are not empty, so a reader must treat a missing key as "none". The blocks by type are
// independent of each other, and one widget may pass through several.
QJsonObject Describe(const QWidget& w)
{
    QJsonObject o{{"class", QString::fromLatin1(w.metaObject()->className())},
                  {"name", w.objectName()},
                  {"rect", RectOf(GlobalRect(w))},
                  {"enabled", w.isEnabled()},
                  {"focus", w.hasFocus()}};
    const QString text = TextOf(w);
    if (!text.isEmpty())
        o.insert("text", text);
    const QString label = LabelOf(w);
    if (!label.isEmpty())
        o.insert("label", label);
    if (!w.toolTip().isEmpty())
        o.insert("toolTip", w.toolTip());
    if (auto* b = qobject_cast<const QAbstractButton*>(&w); b && b->isCheckable())
        o.insert("checked", b->isChecked());
    // The Alt key that presses the button, for a road driven by the keyboard alone.
    if (auto* b = qobject_cast<const QAbstractButton*>(&w))
        if (const QKeySequence key = QKeySequence::mnemonic(b->text()); !key.isEmpty())
            o.insert("mnemonic", key.toString(QKeySequence::PortableText));
    if (auto* e = qobject_cast<const QLineEdit*>(&w))
        o.insert("readOnly", e->isReadOnly());
    // The entries are listed even while the drop-down is closed.
    if (auto* c = qobject_cast<const QComboBox*>(&w)) {
        QJsonArray items;
        for (int i = 0; i < c->count(); ++i)
            items.append(c->itemText(i));
        o.insert("items", items);
    }
    // Tab rectangles are relative to the tab bar, so the corner is mapped to the screen and the
    // size kept. No tab is skipped, which lets "current" serve as an index into "tabs".
    if (auto* tabs = qobject_cast<const QTabBar*>(&w)) {
        QJsonArray items;
        for (int i = 0; i < tabs->count(); ++i)
            items.append(QJsonObject{
                {"text", Plain(tabs->tabText(i))},
                {"rect", RectOf(QRect(w.mapToGlobal(tabs->tabRect(i).topLeft()), tabs->tabRect(i).size()))}});
        o.insert("tabs", items);
        o.insert("current", tabs->currentIndex());
    }
    if (auto* menu = qobject_cast<const QMenu*>(&w)) {
        QJsonArray items;
        // Hidden actions and separators are left out, so a position in this array need not match
        // the position in the menu.
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator()) {
                const QRect r = menu->actionGeometry(a);
                items.append(QJsonObject{{"text", Plain(a->text())},
                                         {"enabled", a->isEnabled()},
                                         {"active", menu->activeAction() == a},
                                         {"rect", RectOf(QRect(w.mapToGlobal(r.topLeft()), r.size()))}});
            }
        o.insert("actions", items);
    }
    if (auto* grid = qobject_cast<const vui::TableGrid*>(&w)) {
        o.insert("rows", grid->RowLimit());
        o.insert("cols", grid->ColCount());
        o.insert("activeRow", grid->ActiveRow());
        o.insert("activeCol", grid->ActiveCol());
        o.insert("topRow", grid->TopRow());
        o.insert("editing", grid->InEditingState());
        // The cells in view, for pointing at them.
        QJsonArray cells;
        const QWidget* viewport = grid->viewport();
        for (int row = 0; row < grid->RowLimit(); ++row) {
            if (grid->RowOffset(row) < 0)
                continue;
            for (int col = 0; col < grid->ColCount(); ++col) {
                const QRect r = grid->CellRect(row, col);
                // Skipped rows and columns leave gaps, which is why the entries carry their own
                // row and col: a cell cannot be found by its place in the array.
                if (r.isEmpty() || grid->ColOffset(col) < 0)
                    continue;
                cells.append(QJsonObject{
                    {"row", row}, {"col", col}, {"rect", RectOf(QRect(viewport->mapToGlobal(r.topLeft()), r.size()))}});
            }
        }
        o.insert("cells", cells);
    }
    // A view may have no model yet, and then it gets no "items". Otherwise the top-level rows are
    // listed, scrolled out of view or not, so a rectangle can lie outside the viewport.
    if (auto* list = qobject_cast<const QAbstractItemView*>(&w); list && list->model()) {
        QJsonArray items;
        const auto* listView = qobject_cast<const QListView*>(&w);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            // A QListView can show a model column other than the first; for other views column 0
            // is read.
            const QModelIndex index = list->model()->index(row, listView ? listView->modelColumn() : 0);
            const QRect r = list->visualRect(index);
            items.append(QJsonObject{{"text", index.data().toString()},
                                     {"rect", RectOf(QRect(list->viewport()->mapToGlobal(r.topLeft()), r.size()))}});
        }
        o.insert("items", items);
    }
    return o;
}

// The id goes out as a decimal string, which WindowFor compares as text; a JSON number is commonly
// read as a double and would lose digits above 2^53. Asking for winId makes Qt create the native
// window if there is none yet.
QJsonObject DescribeWindow(const QWidget& w)
{
    return QJsonObject{{"title", w.windowTitle()},
                       {"class", QString::fromLatin1(w.metaObject()->className())},
                       {"name", w.objectName()},
                       {"id", QString::number(quintptr(w.winId()))},
                       {"active", w.isActiveWindow()},
                       {"modal", w.isModal()},
                       {"popup", w.windowType() == Qt::Popup},
                       {"rect", RectOf(GlobalRect(w))},
                       {"frame", RectOf(FrameRect(w))}};
}

// Menus and other popups stay in the list, so they can be queried like ordinary windows.
QList<QWidget*> VisibleWindows()
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Desktop)
            windows.append(w);
    return windows;
}

// A given id decides alone and the title is then ignored. Without an id the first window with
// exactly that title is taken, so windows sharing a title can only be told apart by id. With
// neither, or no match, the result is null.
QWidget* WindowFor(const QJsonObject& request)
{
    const QString id = request.value("id").toString();
    const QString title = request.value("title").toString();
    for (QWidget* w : VisibleWindows())
        if ((!id.isEmpty() && QString::number(quintptr(w->winId())) == id) ||
            (id.isEmpty() && !title.isEmpty() && w->windowTitle() == title))
            return w;
    return nullptr;
}

} // namespace

DesktopProbe::DesktopProbe(QObject* parent) : QObject(parent)
{
}

bool DesktopProbe::Listen(const QString& path, QString& why)
{
    m_server = new QLocalServer(this);
    // Has to precede listen, as Qt applies the option when it creates the socket; it limits access
    // to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by an earlier run would make listen fail because the address is in use.
    QFile::remove(path);
    if (!m_server->listen(path)) {
        why = m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &DesktopProbe::Serve);
    // A filter on the application sees events before their receivers do, including those sent to
    // native windows. It is installed only once listening has worked.
    qApp->installEventFilter(this);
    return true;
}

bool DesktopProbe::eventFilter(QObject* watched, QEvent* event)
{
    // Seen where the window gets it: a widget's own filter may take it before it is passed on.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            auto* move = static_cast<QDropEvent*>(event);
            DragTrack& track = LastDrag();
            track.at = window->mapToGlobal(move->position().toPoint());
            // Looks up the topmost widget at that point, which can be a child deep inside the
            // window that got the event.
            const QWidget* under = QApplication::widgetAt(track.at);
            track.targetClass = under ? QString::fromLatin1(under->metaObject()->className()) : QString();
            ++track.moves;
        }
    // The base filter returns false, so the event goes on to its receiver unchanged.
    return QObject::eventFilter(watched, event);
}

void DesktopProbe::Serve()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            // Data may arrive as half a line or as several lines at once; an incomplete line stays
            // buffered until the rest comes.
            while (socket->canReadLine()) {
                // A line that is not a JSON object becomes an empty request and is answered with
                // "unknown request", so the client still gets its one reply.
                const QJsonDocument request = QJsonDocument::fromJson(socket->readLine());
                // The compact form has no line breaks, which matters because the newline written
                // next marks the end of the answer.
                socket->write(QJsonDocument(Answer(request.object())).toJson(QJsonDocument::Compact));
                socket->write("\n");
                socket->flush();
            }
        });
    }
}

// Reads the state of the widgets directly, so it must run on the GUI thread. Failures come back as
// an object with an "error" key.
QJsonObject DesktopProbe::Answer(const QJsonObject& request)
{
    const QString op = request.value("op").toString();
    if (op == QLatin1String("windows")) {
        QJsonArray windows;
        for (QWidget* w : VisibleWindows())
            windows.append(DescribeWindow(*w));
        return QJsonObject{{"windows", windows}};
    }
    if (op == QLatin1String("widgets")) {
        QWidget* window = WindowFor(request);
        if (!window)
            return QJsonObject{{"error", QStringLiteral("no such window")}};
        QJsonArray widgets;
        // The search follows parentage through all levels, so the controls of a visible dialog
        // owned by this window are included. Widgets on a hidden page are not visible and drop
        // out.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible())
                widgets.append(Describe(*w));
        QJsonObject answer = DescribeWindow(*window);
        answer.insert("widgets", widgets);
        // Menu entries are actions, not child widgets, so the search above cannot find them; the
        // menu itself is described to give its "actions".
        if (qobject_cast<QMenu*>(window))
            answer.insert("menu", Describe(*window));
        return answer;
    }
    if (op == QLatin1String("focus")) {
        // Either may be null, for example when another program is active; its key is then missing,
        // and the answer can be an empty object.
        QWidget* focus = QApplication::focusWidget();
        QWidget* active = QApplication::activeWindow();
        QJsonObject answer;
        if (active)
            answer.insert("window", DescribeWindow(*active));
        if (focus)
            answer.insert("widget", Describe(*focus));
        return answer;
    }
    if (op == QLatin1String("drag")) {
        const DragTrack& track = LastDrag();
        return QJsonObject{{"dragging", Dragging()},
                           {"moves", track.moves},
                           {"x", track.at.x()},
                           {"y", track.at.y()},
                           {"target", track.targetClass}};
    }
    return QJsonObject{{"error", QStringLiteral("unknown request")}};
}
