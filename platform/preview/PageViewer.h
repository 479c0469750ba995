#pragma once

#include "platform/report/PageModel.h"

#include <QScrollArea>

class QLabel;

namespace vrep {

// Shows one page of a document at a time: zoomed by percent, to the whole page or to the page
// width; moves to the first, prior, next and last page; tells its status ("Page 1 of 2").
class PageViewer final : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Percent, WholePage, PageWidth };

    explicit PageViewer(QWidget* parent = nullptr);

    void SetDocument(Document document);
    const Document& GetDocument() const { return m_document; }

    int CurrentPage() const { return m_page; } // 1-based; 0 without pages
    int PageCount() const { return static_cast<int>(m_document.pages.size()); }
    void GotoPage(int page);
    void FirstPage() { GotoPage(1); }
    void PriorPage() { GotoPage(m_page - 1); }
    void NextPage() { GotoPage(m_page + 1); }
    void LastPage() { GotoPage(PageCount()); }

    ZoomMode Mode() const { return m_mode; }
    void SetZoomMode(ZoomMode mode);
    int ZoomPercent() const { return m_percent; } // the percent shown, in every mode
    void SetZoomPercent(int percent);             // 10 to 400; switches to Percent
    void ZoomIn() { SetZoomPercent(m_percent + 10); }
    void ZoomOut() { SetZoomPercent(m_percent - 10); }

    QString StatusText() const;

signals:
    void StatusChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();

    Document m_document;
    int m_page = 0;
    ZoomMode m_mode = ZoomMode::WholePage;
    int m_percent = 100;
    QLabel* m_canvas = nullptr;
};

} // namespace vrep
