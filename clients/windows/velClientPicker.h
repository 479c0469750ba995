#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

#include <QPoint>

#include <functional>

class QDrag;
class moxBaseGrid;
class moxColumnHeadings;
class moxTable;

// "Customer Picker": a floating tool window over the other windows with a read-only list of the
// clients, from which a client is dragged onto the editor that asked for it.
class TCustomerPicker final : public vui::Form {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    // What a drag from the picker carries: the client's "Customer Number", as text.
    static constexpr char DragMimeType[] = "application/x-velmora-client";

    explicit TCustomerPicker(QWidget* parent = nullptr);
    ~TCustomerPicker() override;

    void ShowInactive();

    // A drag starts: a data row under the last mouse position over the grid becomes the active row;
    // a heading row changes nothing.
    void StartDrag();
    // Where the mouse was last seen over the grid, in its client coordinates.
    void SetLastMousePosition(const QPoint& point) { m_lastMouse = point; }

    moxTable* Clients = nullptr;
    moxBaseGrid* grdClients = nullptr;
    moxColumnHeadings* Headings = nullptr;
    moxListOrganizer Organizer;
    // Runs the drag; tests replace the blocking drag loop.
    std::function<void(QDrag& drag)> RunDrag;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void DragClient(const QPoint& press);

    QPoint m_lastMouse{-1, -1};
};

// The picker's clients on the grid's active row; nullptr when the list is empty.
moxTable* GetPickedClient(TCustomerPicker& picker);

// The one picker of the run, made on first use, and the one made so far (nullptr before).
TCustomerPicker& ClientPicker();
TCustomerPicker* ExistingClientPicker();
