#pragma once

#include "platform/ui/Form.h"

class moxCodeListGrid;
class moxControlPanel;
class moxToolBar;

// "List Of Facilities": the facility (building) descriptions and the default facility, edited in
// place with the rooms right at level 2, shown only below it. A single window: closing hides it.
class TFacilityListForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TFacilityListForm(QWidget* parent = nullptr);
    ~TFacilityListForm() override;

    void SetControlPanel(moxControlPanel* panel);

    moxToolBar* ToolBar = nullptr;
    moxCodeListGrid* grdFacilities = nullptr;

private:
    void FormShow();

    bool m_shown = false;
};
