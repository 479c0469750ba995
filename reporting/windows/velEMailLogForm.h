/*
 * Declares a list window with public pointers to its log table, to the grid with its headings and
 * its selector and date columns, and to the form settings. The pointers shown here all start as
 * null.
 */
#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxColumnHeadings;
class moxDateCell;
class moxEditCell;
class moxFormSettings;
class moxSelectionColumnCell;
class moxTable;

// "E-Mail Log": every report e-mail the server accepted, newest first, read only.
class TEMailLog final : public TListWindow {
    Q_OBJECT

public:
    static constexpr int HelpContextNumber = 50110;

    explicit TEMailLog(QWidget* parent = nullptr);
    ~TEMailLog() override;

    moxTable* Log = nullptr;
    moxBaseGrid* LogGrid = nullptr;
    moxColumnHeadings* Headings = nullptr;
    moxSelectionColumnCell* mgcSelector = nullptr;
    moxDateCell* mgcSent = nullptr;
    moxFormSettings* FormSettings = nullptr;
};
