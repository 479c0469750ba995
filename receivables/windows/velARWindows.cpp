/*
 * Registers a factory for each receivables window under its class name, so that the window can be
 * created from the name alone.
 */
#include "receivables/windows/velARWindows.h"

#include "components/toolbar/mxToolBar.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"
#include "receivables/windows/velARBatchList.h"
#include "receivables/windows/velARJournalEntry.h"
#include "receivables/windows/velArBatchEntry.h"
#include "receivables/windows/velARJournalList.h"
#include "receivables/windows/velReCalcClientARTotalsForm.h"

#include <memory>

namespace {

// Returns null when there is no main control panel. The factories call it when a window is
// created, not at registration, so the panel may appear later.
moxControlPanel* PanelBar()
{
    TMainControlPanelForm* panel = MainControlPanel();
    return panel ? panel->MainControlPanel : nullptr;
}

template <class FormType>
void RegisterList(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        form->SetControlPanel(PanelBar());
        return form;
    });
}

// For windows that take the control panel through their public ToolBar; those in RegisterList take
// it themselves.
template <class FormType>
void RegisterForm(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        form->ToolBar->SetControlPanel(PanelBar());
        return form;
    });
}

} // namespace

void RegisterReceivablesWindows()
{
    RegisterList<TARBatchList>("TARBatchList");
    RegisterList<TARJournalList>("TARJournalList");
    RegisterForm<TARJournalEntry>("TARJournalEntry");
    RegisterForm<TReCalcClientARTotals>("TReCalcClientARTotals");
    RegisterForm<TArBatchEntry>("TArBatchEntry");
}
