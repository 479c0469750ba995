/*
 * Sets up a live form on which toolbar tests can press keys and push buttons, with a bare grid
 * whose cell edit is just a line edit shown or hidden. SetUp stores one row, opens the table,
 * builds the form over it, hooks the recorders, and only then calls Loaded and shows the form.
 * What the toolbar does lands in vectors and a counter that tests read back, and nothing here
 * empties them during a test. TearDown takes the form down before the table its editors point at.
 */
#pragma once

#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "tests/support/EventLoop.h"
#include "mxTableTestSupport.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PostedMessages.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace toolbartest {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

// A grid (or lookup combo) as the toolbar sees it: focusable, with an in-place editor while a cell
// is being edited, counting resyncs.
class FakeGrid final : public QWidget, public moxToolBarControl {
    Q_OBJECT
    Q_INTERFACES(moxToolBarControl)
public:
    FakeGrid(moxToolBarControlKind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
    {
        // A plain QWidget starts with NoFocus; this lets Tab and a click reach it as well.
        setFocusPolicy(Qt::StrongFocus);
        // The editor inside is in no layout and a bare widget has no size hint, so without a
        // minimum the form's layout could squeeze the grid to nothing.
        setMinimumHeight(40);
        cellEditor = new QLineEdit(this);
        // A child that is not hidden explicitly appears with its parent, and EditingCell would
        // then report an edit from the start.
        cellEditor->hide();
        // Keeps each message's WParam, so a test can check how often the message came as well as
        // what it carried.
        vui::SetMessageHandler(*this, vui::WM_USER + 305,
                               [this](const vui::Message& message) { resyncs.push_back(int(message.WParam)); });
    }
    moxToolBarControlKind ToolBarControlKind() const override { return m_kind; }
    // The editor's visibility is the whole editing state. isVisible also needs the ancestors
    // shown, so nothing counts as an edit while the form is hidden.
    bool EditingCell() const override { return cellEditor->isVisible(); }
    // Does not ask whether an edit is under way: a call without one adds an entry too, so a
    // surplus call shows in keptValues.
    void EndCellEdit() override
    {
        keptValues.push_back(cellEditor->text());
        cellEditor->hide();
    }
    void BeginCellEdit()
    {
        // Shown before it is focused, because a hidden widget gets the focus only once it appears.
        // The text is not reset, so a second edit starts from what the first one left.
        cellEditor->show();
        cellEditor->setFocus();
    }

    QLineEdit* cellEditor = nullptr;
    std::vector<QString> keptValues;
    std::vector<int> resyncs;

private:
    moxToolBarControlKind m_kind;
};

// A shown, active form with the toolbar at its top, two editors on Items.DB ("Name" and "Count"),
// a plain edit, a grid and a message bar; every button shown and every command recorded.
class ToolBarTest : public mxtabletest::TableTest {
protected:
    void SetUp() override
    {
        mxtabletest::TableTest::SetUp();
        AddRow(QStringLiteral("Items.DB"), {{QStringLiteral("Transaction Number"), 101},
                                            {QStringLiteral("Name"), QStringLiteral("Chairs")},
                                            {QStringLiteral("Count"), 12}});
        table = OpenTable(QStringLiteral("Items.DB"));

        form = std::make_unique<vui::Form>();
        form->setWindowTitle(QStringLiteral("Items"));
        auto* layout = new QVBoxLayout(form.get());
        toolBar = new moxToolBar(form.get());
        layout->addWidget(toolBar);
        name = Editor(QStringLiteral("Name"), layout);
        count = Editor(QStringLiteral("Count"), layout);
        plain = new QLineEdit(form.get());
        layout->addWidget(plain);
        grid = new FakeGrid(moxToolBarControlKind::BaseGrid, form.get());
        layout->addWidget(grid);
        messageBar = new moxMessageBar(form.get());
        layout->addWidget(messageBar);
        form->resize(640, 300);

        form->OnKeyDown = [this](const QKeyEvent& key) {
            formKeys.push_back(key.key());
            return false;
        };
        form->OnDeactivate = [this] { ++formDeactivations; };
        toolBar->SetMessageBar(messageBar);
        toolBar->SetShownButtons(moxToolBarButtonSet::All());
        RecordCommands();
        toolBar->Loaded();
        name->Loaded();
        count->Loaded();
        // A fatal failure here keeps the test body from running, since focus checks mean nothing
        // in a window that is not active.
        ASSERT_TRUE(vtest::ShowActive(*form));
    }

    void TearDown() override
    {
        // Deletes the toolbar, editors and grid as its children. The editors were given a raw
        // pointer to the table, so the table has to outlive them.
        form.reset();
        table.reset();
        mxtabletest::TableTest::TearDown();
    }

    // Needs form and table to exist. Loaded is left to SetUp, which calls it after the toolbar's
    // own.
    moxEdit* Editor(const QString& field, QVBoxLayout* layout)
    {
        auto* editor = new moxEdit(form.get());
        editor->SetDataTable(table.get());
        editor->SetDataField(field);
        editor->SetEsLabelCaption(field);
        layout->addWidget(editor);
        return editor;
    }

    void RecordCommands()
    {
        // Holds the addresses of the toolbar's event members, so one loop can assign them all. A
        // test that sets its own handler afterwards replaces the recorder for that command.
        const std::map<T, moxToolBar::moxToolBarEvent*> events{{T::tbbHelp, &toolBar->OnHelp},
                                                               {T::tbbCPanel, &toolBar->OnCPanel},
                                                               {T::tbbDesktop, &toolBar->OnDesktop},
                                                               {T::tbbNote, &toolBar->OnNote},
                                                               {T::tbbPrint, &toolBar->OnPrint},
                                                               {T::tbbZoomIn, &toolBar->OnZoomIn},
                                                               {T::tbbSave, &toolBar->OnSave},
                                                               {T::tbbCancel, &toolBar->OnCancel},
                                                               {T::tbbInsert, &toolBar->OnInsert},
                                                               {T::tbbInsertBefore, &toolBar->OnInsertBefore},
                                                               {T::tbbInsertAfter, &toolBar->OnInsertAfter},
                                                               {T::tbbVoid, &toolBar->OnVoid},
                                                               {T::tbbRefresh, &toolBar->OnRefresh},
                                                               {T::tbbZoomOut, &toolBar->OnZoomOut},
                                                               {T::tbbClose, &toolBar->OnClose},
                                                               {T::tbbStatus, &toolBar->OnStatus}};
        for (const auto& [type, event] : events)
            *event = [this, type](moxToolBar& sender) {
                EXPECT_EQ(&sender, toolBar);
                commands.push_back(type);
            };
    }

    // The assertion ends only this helper on failure; the calling test goes on unless it checks
    // for fatal failures itself.
    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    // The key as the user presses it in the focused control.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    bool ButtonEnabled(T type) const { return toolBar->ButtonAction(type)->isEnabled(); }

    std::unique_ptr<moxTable> table;
    std::unique_ptr<vui::Form> form;
    // The form owns the widgets behind these pointers; they dangle once TearDown has reset it.
    moxToolBar* toolBar = nullptr;
    moxEdit* name = nullptr;
    moxEdit* count = nullptr;
    QLineEdit* plain = nullptr;
    FakeGrid* grid = nullptr;
    moxMessageBar* messageBar = nullptr;
    std::vector<T> commands;
    std::vector<int> formKeys; // what reached the form's own key handler
    int formDeactivations = 0;
};

} // namespace toolbartest
