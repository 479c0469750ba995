#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxFormSettings;
class moxTable;

// The "Units Of Measure List". Insert and Zoom In open the unit editor modally; Void removes a
// unit nothing names, after asking. Viewing needs "Units Of Measure" level 1, adding and changing
// level 2, removing level 3.
class TUnitsOfMeasureListForm final : public TListWindow {
    Q_OBJECT
public:
    explicit TUnitsOfMeasureListForm(QWidget* parent = nullptr);

    moxTable* Units = nullptr;
    moxBaseGrid* UnitList = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    void OpenEditor(int id, const QString& caption) override;
};
