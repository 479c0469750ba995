#pragma once

#include "tests/e2e/Bench.h"

namespace e2e {

// The steps a user takes through the program's windows, spoken in the windows' own words.
class Road : public BenchCase {
protected:
    // Clicks the control panel's button, then each item of the menus it opens.
    void Open(const QString& panelButton, const QStringList& menuItems = {});
    // The same by the keyboard alone: the panel button's Alt key, then each menu item reached by
    // Down and taken by Right (a submenu) or Return (the last).
    void OpenByKeys(const QString& panelButton, const QStringList& menuItems = {});
    // Tabs until the focus is in a control of the window that matches.
    void TabTo(const QString& windowTitle, const std::function<bool(const Widget&)>& match, const QString& what);
    // Tabs until the focus is in the field of that label (the nth of the label) in the window.
    void TabToField(const QString& windowTitle, const QString& label, int nth = 0);
    // Presses the button of that text in the window by its Alt key.
    void Press(const QString& windowTitle, const QString& button);
    // Tabs to the field, selects what it holds and types text over it.
    void TypeInto(const QString& windowTitle, const QString& label, const QString& text, int nth = 0);
    // Clicks a toolbar button (by its tip) of the window.
    void Tool(const QString& windowTitle, const QString& button);
    // The grid of the window (the nth from the top left) and the screen rectangle of one cell.
    Widget Grid(const QString& windowTitle, int nth = 0);
    QRect Cell(const QString& windowTitle, int row, int col, int gridIndex = 0);
    // The grid of that object name in the window, and the screen rectangle of one of its cells.
    Widget NamedGrid(const QString& windowTitle, const QString& name);
    QRect NamedCell(const QString& windowTitle, const QString& name, int row, int col);
    // Clicks the tab of the window's page.
    void Page(const QString& windowTitle, const QString& tab);
    // Turns the window's pages by F7 until the page of that tab shows.
    void TurnToPage(const QString& windowTitle, const QString& tab);
    // Waits for a row count the program committed.
    void WaitForRows(const QString& table, int rows, const QString& where = QString());
    // The report window's Print by its Alt key, to the file of that name in the home directory:
    // gives the printed text.
    QString PrintReportToPdf(const QString& fileName);
    // The active window (not a popup), once there is one.
    Window Active();
    // Answers the message box that says text (in part) with the button.
    void Reply(const QString& text, const QString& button);
    // The same by a key, such as Return for the default button.
    void Answer(const QString& text, const QString& key);

private:
    // The modal box saying text (in part), once it is up.
    Window MessageBox(const QString& text);
};

} // namespace e2e
