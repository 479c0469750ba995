#pragma once

#include "core/windows/ListWindow.h"

class QAction;
class QMenu;
class moxBaseGrid;
struct moxCellAttributes;
class moxCheckBoxCell;
class moxColumnHeadings;
class moxNumericCell;
class moxTable;

// The "Customer List": every client in a grid, opened and added through the client editor,
// voided through the void check, the client import under Tools.
class TClientListForm final : public TListWindow {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TClientListForm(QWidget* parent = nullptr);

    void ImportClientData();

    moxTable* Clients = nullptr;
    moxBaseGrid* grdClients = nullptr;
    moxColumnHeadings* Headings = nullptr;
    moxCheckBoxCell* mgcAccountHold = nullptr;
    moxNumericCell* mgcAccountBalance = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miImportClientData = nullptr;

private:
    void Shown() override;
    QString EditorCaption() const override;
    bool ConfirmRemoval() override;
    void RemoveActiveRow() override;
    void ColourOwingRow(int row, const QString& field, moxCellAttributes& attributes);
};
