#include "reporting/velRepRegistration.h"

#include "components/notes/mxPostItNoteEdit.h"
#include "core/velWindowRegistry.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ScreenDevice.h"
#include "reporting/velRepGeneralReportForm.h"
#include "reporting/velRepNotePrinter.h"
#include "reporting/velReportSupportInterfaceObjects.h"

#include <memory>

void RegisterReportingWindows()
{
    RegisterWindowClass(QString::fromLatin1(GeneralReportWindowClass),
                        [] { return std::make_unique<TmogGeneralReportForm>(); });
    RegisterReportInterface(QStringLiteral("velRSIOStickOnNotes"), [](vui::Form& owner, int selectorSwitch) {
        return std::make_unique<velRSIOStickOnNotes>(&owner, selectorSwitch != 0);
    });
    SetNotePrinter([](TPostItNoteEdit& editor) {
        vrep::ScreenDevice preview(&editor);
        preview.SetMaximized(true);
        PrintStickOnNote(editor, preview);
    });
}
