/*
 * Finds a widget's toolbar role through its Qt interface, holds the one note editor of the
 * program, and stores help context numbers on the widgets themselves.
 */
#include "components/toolbar/mxToolBarLinks.h"

#include "platform/ui/MessageBoxes.h"

#include <QVariant>
#include <QWidget>

namespace {

const char* const HelpContextProperty = "velHelpContext";

moxNoteEditor& InstalledNoteEditor()
{
    // Made at the first call, so an editor can be installed even during static initialisation;
    // until then it is empty and must be tested before it is called.
    static moxNoteEditor editor;
    return editor;
}

} // namespace

moxToolBarControl* ToolBarControl(QWidget* widget)
{
    return widget ? qobject_cast<moxToolBarControl*>(widget) : nullptr;
}

bool IsBaseGrid(QWidget* widget)
{
    const moxToolBarControl* control = ToolBarControl(widget);
    return control && control->ToolBarControlKind() == moxToolBarControlKind::BaseGrid;
}

void SetNoteEditor(moxNoteEditor editor)
{
    InstalledNoteEditor() = std::move(editor);
}

const moxNoteEditor& NoteEditor()
{
    return InstalledNoteEditor();
}

int HelpContext(const QWidget* widget)
{
    // A property never set gives an invalid QVariant, which toInt turns into 0.
    return widget ? widget->property(HelpContextProperty).toInt() : 0;
}

void SetHelpContext(QWidget* widget, int context)
{
    if (widget)
        widget->setProperty(HelpContextProperty, context);
}

void ShowContextHelp(int context)
{
    vui::MessageDlg(QStringLiteral("There is no help for this topic (%1).").arg(context), vui::MessageIcon::Information,
                    vui::MessageButtons::Ok);
}
