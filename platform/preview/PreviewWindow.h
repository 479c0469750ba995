#pragma once

#include "platform/report/PageModel.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QToolBar;

namespace vrep {

class PageViewer;

// The preview of a report: a tool bar (print, whole page, page width, 100%, zoom out and in,
// first, prior, next and last page, close), the page viewer and a status line. Everything works
// from the keyboard: PgUp/PgDn, Home/End, + and -, Ctrl+P, Escape.
class PreviewWindow final : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Document document, QWidget* parent = nullptr);

    PageViewer& Viewer() const { return *m_viewer; }
    QString StatusText() const;
    // Run by the print button; the button is hidden without it.
    void SetOnPrint(std::function<void()> print);

private:
    QAction* AddAction(const QString& text, const QList<QKeySequence>& keys, std::function<void()> run);

    PageViewer* m_viewer = nullptr;
    QToolBar* m_tools = nullptr;
    QAction* m_print = nullptr;
    QLabel* m_status = nullptr;
    std::function<void()> m_onPrint;
};

} // namespace vrep
