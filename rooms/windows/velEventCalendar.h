#pragma once

#include "platform/ui/Form.h"
#include "rooms/engine/velEventCalendarLoading.h"
#include "rooms/engine/velEventCalendarModel.h"

#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class TEventCalendarLegend;
class moxControlPanel;
class moxFormSettings;
class moxTable;
class moxToolBar;
struct TFormLaunchOptions;

namespace vrooms {
class CalendarGrid;
}

// The "Event Calendar": a month of bookings, quotes, contracts, special events and day names.
// A single window (closing hides it) that reloads its days whenever it becomes active. Editors it
// opens for a new record take their date from its active cell (CellDate).
class TEventCalendar final : public vui::Form {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TEventCalendar(QWidget* parent = nullptr);
    ~TEventCalendar() override;

    void SetControlPanel(moxControlPanel* panel);

    vbase::TDateTime CellDate(int row, int column) const { return m_model.CellDate(row, column); }
    vbase::TDateTime ActiveCellDate() const { return m_model.ActiveCellDate(); }
    vrooms::EventCalendarModel& Model() { return m_model; }

    void SetMonth(vbase::TDateTime date);
    void GoToDate(vbase::TDateTime date);
    void ChangeMonth(int month);
    void ChangeYear(int year);
    void LoadAllDays();
    // The callback of every form the calendar opens.
    void RefreshAfterEdit();

    // The menus rebuilt or enabled just before they open.
    void PropertiesPopUpPopup();
    void InsertMenuPopup();
    void ShowLegend();
    void CloseLegend();
    bool LegendShown() const;

    moxToolBar* ToolBar = nullptr;
    vrooms::CalendarGrid* Calendar = nullptr;
    QComboBox* MonthName = nullptr;
    QToolButton* SpeedButton1 = nullptr; // prior month
    QToolButton* SpeedButton2 = nullptr; // prior year
    QToolButton* SpeedButton3 = nullptr; // next month
    QToolButton* SpeedButton4 = nullptr; // next year
    QMenu* ToolsPopUp = nullptr;
    QAction* mnuShowLegend = nullptr;
    // Keeps the user's choice of the legend.
    moxFormSettings* FormSettings = nullptr;
    QMenu* PropertiesPopUp = nullptr;
    QAction* MenuItem9716 = nullptr; // "Day Name"
    QMenu* InsertMenu = nullptr;
    moxTable* SpecialDays = nullptr;
    moxTable* Groups = nullptr;
    moxTable* Orders = nullptr;
    moxTable* Quotes = nullptr;
    moxTable* Bookings = nullptr;
    moxTable* SpecialEvents = nullptr;
    moxTable* Clients = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void HandleActivation();
    void HandleDeactivation();
    void Repaint();
    void FollowSelector();
    void AddInsertItem(const char* caption, const char* area, const char* formClass, int menu, int image,
                       const char* windowCaption, int id, moxTable* monitor, bool needsDay);
    void MakeEntryMenuItem(const vrooms::tEventDescriptor& entry);
    void OpenEntry(const vrooms::tEventDescriptor& entry);
    void OpenRegistered(const QString& formClass, int menu, int image, const QString& caption, int id,
                        moxTable* monitor);
    void OpenDayName();
    void ShowLegendMenu(bool ticked);

    vrooms::EventCalendarModel m_model;
    std::unique_ptr<vrooms::EventCalendarLoader> m_loader;
    QPointer<TEventCalendarLegend> m_legend;
    bool m_shown = false;
    bool m_legendClosing = false;
};
