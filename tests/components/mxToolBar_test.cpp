/*
 * Drives the toolbar as a form's user would, through keys, clicks, menus and changes of focus or
 * window. Commands end in the fixture's recorded list, and keys that the toolbar does not take end
 * in formKeys, so the two together show who handled a key. Editors report their message states to
 * the toolbar, which keeps error and warning counts, a status menu and the message bars in step
 * with them. Before a save or when the form is left, pending edits are committed to the record.
 * The last test works without the fixture, because it needs a toolbar that is still loading.
 */
#include "mxToolBarFixture.h"

#include "platform/ui/ScriptedMessageBoxes.h"

#include <QMenu>

namespace toolbartest {
namespace {

using P = moxToolBarPicture;

TEST_F(ToolBarTest, FunctionKeysReachTheirHandlersAndAreConsumed)
{
    struct Case {
        int key;
        T command;
    };
    const std::vector<Case> cases{{Qt::Key_F3, T::tbbSave},   {Qt::Key_F4, T::tbbPrint},   {Qt::Key_F5, T::tbbVoid},
                                  {Qt::Key_F8, T::tbbZoomIn}, {Qt::Key_F9, T::tbbDesktop}, {Qt::Key_F10, T::tbbCancel},
                                  {Qt::Key_F11, T::tbbClose}};
    Focus(plain);
    for (const Case& c : cases) {
        commands.clear();
        Press(c.key);
        // The list is emptied before each key, so equality shows that the key raised its one
        // command and no other.
        EXPECT_EQ(commands, std::vector<T>{c.command}) << "key " << c.key;
    }
    // A handled key must not also reach the form, or it could be acted on twice.
    EXPECT_TRUE(formKeys.empty());
}

TEST_F(ToolBarTest, CtrlSSavesAsF3DoesAndAPlainSIsTyped)
{
    Focus(name);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(commands, std::vector<T>{T::tbbSave});
    commands.clear();
    // Ctrl+Shift+S is not taken for Ctrl+S, and a plain S remains ordinary typing.
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    Press(Qt::Key_S);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(name->text().endsWith(QLatin1Char('s'))) << name->text().toStdString();
}

TEST_F(ToolBarTest, F12PopsTheNotesMenuUpBelowItsButton)
{
    Focus(plain);
    Press(Qt::Key_F12);
    EXPECT_TRUE(commands.empty());
    ASSERT_TRUE(toolBar->NotesMenu()->isVisible());
    const QToolButton* button = toolBar->Button(T::tbbNote);
    // The menu's top edge must meet the button's lower edge, compared in screen coordinates
    // because the two are different windows.
    EXPECT_EQ(toolBar->NotesMenu()->pos().y(), button->mapToGlobal(QPoint(0, button->height())).y());
    // An open popup would take the input meant for other widgets.
    toolBar->NotesMenu()->close();
}

TEST_F(ToolBarTest, AKeyActsOnlyForAShownAndEnabledButtonAndOtherwiseGoesOnToTheForm)
{
    // Print is shown but disabled and Void is enabled but hidden; either is enough to switch its
    // key off.
    toolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbPrint);
    toolBar->SetShownButtons(moxToolBarButtonSet::All() - T::tbbVoid);
    Focus(plain);
    Press(Qt::Key_F4);
    Press(Qt::Key_F5);
    Press(Qt::Key_F7); // no tab widget on the form
    Press(Qt::Key_A);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(formKeys, (std::vector<int>{Qt::Key_F4, Qt::Key_F5, Qt::Key_F7, Qt::Key_A}));
    // The form saw the letter without consuming it, so the field still received it.
    EXPECT_EQ(plain->text(), QStringLiteral("a"));
}

TEST_F(ToolBarTest, InsCtrlInsAndDelActInAGridOnly)
{
    // Outside a grid these keys belong to text editing, so they must pass on untouched.
    Focus(plain);
    Press(Qt::Key_Insert);
    Press(Qt::Key_Delete);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(formKeys, (std::vector<int>{Qt::Key_Insert, Qt::Key_Delete}));

    Focus(grid);
    Press(Qt::Key_Insert);
    Press(Qt::Key_Insert, Qt::ControlModifier);
    Press(Qt::Key_Delete);
    // Del raises the same command as F5.
    EXPECT_EQ(commands, (std::vector<T>{T::tbbInsert, T::tbbInsertAfter, T::tbbVoid}));

    commands.clear();
    // When Insert is hidden, Ins falls back to Insert Before instead of doing nothing.
    toolBar->SetShownButtons(moxToolBarButtonSet::All() - T::tbbInsert);
    Press(Qt::Key_Insert);
    EXPECT_EQ(commands, std::vector<T>{T::tbbInsertBefore});
}

TEST_F(ToolBarTest, InsActsInALookupComboButDelIsLeftToIt)
{
    auto* combo = new FakeGrid(moxToolBarControlKind::LookUpCombo, form.get());
    form->layout()->addWidget(combo);
    combo->show();
    Focus(combo);
    // Ins works here as in a grid, while Del raises no command and goes on to the form.
    Press(Qt::Key_Insert);
    Press(Qt::Key_Delete);
    EXPECT_EQ(commands, std::vector<T>{T::tbbInsert});
    EXPECT_EQ(formKeys, std::vector<int>{Qt::Key_Delete});
}

TEST_F(ToolBarTest, TabInAGridsCellEditorGivesTheGridTheFocus)
{
    // Starting the edit moves the focus from the grid into its cell editor, the state that Tab is
    // tested from.
    grid->BeginCellEdit();
    ASSERT_EQ(QApplication::focusWidget(), grid->cellEditor);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    Focus(plain);
    Press(Qt::Key_Tab); // elsewhere Tab moves on as usual
    EXPECT_NE(QApplication::focusWidget(), plain);
}

TEST_F(ToolBarTest, F7TurnsThePagesOfTheFormsLastTabWidgetRoundTheEnds)
{
    // Two tab widgets, the first without pages. The later one is the one F7 must turn.
    auto* first = new QTabWidget(form.get());
    auto* tabs = new QTabWidget(form.get());
    for (const char* caption : {"General", "Menu", "Billing"})
        tabs->addTab(new QWidget, QString::fromLatin1(caption));
    form->layout()->addWidget(first);
    form->layout()->addWidget(tabs);
    tabs->show();
    Focus(plain);
    // From page 0, F7 goes to 1; two steps back go to 0 and then round to 2.
    Press(Qt::Key_F7);
    EXPECT_EQ(tabs->currentIndex(), 1);
    Press(Qt::Key_F7, Qt::ShiftModifier);
    Press(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 2);
    // With page 0 disabled, going on from page 2 wraps round, passes over 0 and stops at 1.
    tabs->setTabEnabled(0, false);
    Press(Qt::Key_F7);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(std::count(formKeys.begin(), formKeys.end(), Qt::Key_F7), 0);
}

TEST_F(ToolBarTest, ButtonsAndMenuItemsMirrorEachOther)
{
    EXPECT_EQ(toolBar->Button(T::tbbInsert)->objectName(), QStringLiteral("tbInsertNew"));
    EXPECT_EQ(toolBar->MenuItem(T::tbbNote)->objectName(), QStringLiteral("miStickOnNotes"));
    const QList<QAction*> items = toolBar->ContextMenu()->actions();
    ASSERT_EQ(items.size(), moxToolBarButtonCount);
    // The menu holds its items in the order of the button types, so a type's number is also its
    // position in the menu.
    for (int ordinal = 0; ordinal < moxToolBarButtonCount; ++ordinal) {
        const auto type = static_cast<T>(ordinal);
        EXPECT_EQ(items[ordinal], toolBar->MenuItem(type));
        EXPECT_EQ(items[ordinal]->text(), QString::fromLatin1(ButtonInfo(type).caption));
        EXPECT_EQ(vui::PopupMenu::ImageIndex(items[ordinal]), PictureIndex(toolBar->ButtonPicture(type)));
    }

    // The button and its menu item lead to the same command, so two entries are expected.
    QTest::mouseClick(toolBar->Button(T::tbbPrint), Qt::LeftButton);
    toolBar->MenuItem(T::tbbPrint)->trigger();
    EXPECT_EQ(commands, (std::vector<T>{T::tbbPrint, T::tbbPrint}));

    // One set governs both: changing it disables the button and its item, and the shown set hides
    // both in the same way.
    toolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbVoid);
    EXPECT_FALSE(ButtonEnabled(T::tbbVoid));
    EXPECT_FALSE(toolBar->MenuItem(T::tbbVoid)->isEnabled());
    toolBar->SetShownButtons(moxToolBarButtonSet::All() - T::tbbPrint);
    EXPECT_FALSE(toolBar->ButtonAction(T::tbbPrint)->isVisible());
    EXPECT_FALSE(toolBar->MenuItem(T::tbbPrint)->isVisible());
}

TEST_F(ToolBarTest, TheContextMenuOffersWhatTheButtonsOfferAndFocusesItsControlFirst)
{
    name->SetMsgState(S::msWarn); // reported: the editor's right click now opens the toolbar's menu
    EXPECT_EQ(name->contextMenuPolicy(), Qt::CustomContextMenu);
    toolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbVoid);
    Focus(plain);

    // Emitted by hand in place of a real right click.
    emit name->customContextMenuRequested(QPoint(2, 2));
    QMenu* menu = toolBar->ContextMenu();
    ASSERT_TRUE(menu->isVisible());
    // The focus moves from the plain field to the clicked editor, so a command chosen from the
    // menu works on that editor.
    EXPECT_EQ(QApplication::focusWidget(), name);
    // In the popup a disabled command is left out rather than greyed.
    EXPECT_FALSE(toolBar->MenuItem(T::tbbVoid)->isVisible());
    EXPECT_TRUE(toolBar->MenuItem(T::tbbPrint)->isVisible());
    // The status item carries the status menu's own entries.
    QMenu* statusItems = toolBar->MenuItem(T::tbbStatus)->menu<QMenu*>();
    ASSERT_NE(statusItems, nullptr);
    // The very same action objects appear in both menus, so a status entry does the same in
    // either.
    EXPECT_EQ(statusItems->actions(), toolBar->StatusMenu()->actions());
    menu->close();
}

TEST_F(ToolBarTest, WarnThenErrorThenNormalOnTwoEditors)
{
    int errorChanges = 0;
    // Counts changes of the error count. It ends at 2, for the error coming and going; the
    // warnings do not raise it.
    toolBar->OnErrorCountChange = [&errorChanges](moxToolBar&) { ++errorChanges; };
    const auto hint = [this] { return toolBar->ButtonAction(T::tbbStatus)->toolTip(); };
    const auto caption = [this] { return toolBar->MenuItem(T::tbbStatus)->text(); };
    const auto entries = [this] { return toolBar->StatusMenu()->actions().size(); };
    EXPECT_EQ(toolBar->Status(), S::msNormal);

    name->SetMsgState(S::msWarn);
    EXPECT_EQ(toolBar->WarnCount(), 1);
    EXPECT_EQ(toolBar->Status(), S::msWarn);
    EXPECT_EQ(toolBar->ButtonPicture(T::tbbStatus), P::StatusWarn);
    EXPECT_EQ(hint(), QStringLiteral("Push to see warning"));
    EXPECT_EQ(caption(), QStringLiteral("Status WARNING"));
    EXPECT_EQ(toolBar->Button(T::tbbStatus)->menu(), toolBar->StatusMenu());
    ASSERT_EQ(entries(), 1);
    EXPECT_EQ(toolBar->StatusMenu()->actions()[0]->text(), QStringLiteral("Name"));

    // The second warning turns the hint into the plural.
    count->SetMsgState(S::msWarn);
    EXPECT_EQ(hint(), QStringLiteral("Push to see warnings"));

    // The same editor goes from warning to error, so warnings fall from 2 to 1, errors rise to 1
    // and its entry keeps its place in the menu.
    name->SetMsgState(S::msError);
    EXPECT_EQ(toolBar->ErrorCount(), 1);
    EXPECT_EQ(toolBar->WarnCount(), 1);
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(vui::PopupMenu::ImageIndex(toolBar->StatusMenu()->actions()[0]), PictureIndex(P::StatusError));
    EXPECT_EQ(toolBar->Status(), S::msError);
    EXPECT_EQ(hint(), QStringLiteral("Push to see error"));
    EXPECT_EQ(caption(), QStringLiteral("Status ERROR"));
    // An error disables the Save button itself but leaves the enabled set alone, so the button can
    // be given back later.
    EXPECT_FALSE(ButtonEnabled(T::tbbSave));
    EXPECT_TRUE(toolBar->MenuItem(T::tbbSave)->isEnabled()); // the item and the set stay as they were
    EXPECT_TRUE(toolBar->EnabledButtons().Contains(T::tbbSave));

    // Returning to normal removes the entry. The other editor's warning remains and decides the
    // hint again.
    name->SetMsgState(S::msNormal);
    EXPECT_EQ(toolBar->ErrorCount(), 0);
    EXPECT_EQ(entries(), 1);
    EXPECT_TRUE(ButtonEnabled(T::tbbSave));
    EXPECT_EQ(hint(), QStringLiteral("Push to see warning"));

    // The state none clears an entry just as normal does.
    count->SetMsgState(S::msNone);
    EXPECT_EQ(toolBar->Status(), S::msNormal);
    EXPECT_EQ(toolBar->ButtonPicture(T::tbbStatus), P::StatusOk);
    EXPECT_EQ(hint(), QStringLiteral("Status Ok"));
    EXPECT_EQ(caption(), QStringLiteral("Status OK"));
    // With nothing to list, the status button gives up its menu.
    EXPECT_EQ(toolBar->Button(T::tbbStatus)->menu(), nullptr);
    EXPECT_EQ(errorChanges, 2);
}

TEST_F(ToolBarTest, TheFocusedControlsMessageShowsInBothBarsInItsStatesColours)
{
    // Declared before the panel so that it is destroyed after it, as the panel is given its
    // address.
    moxStatusBar statusBar;
    moxControlPanel panel;
    panel.SetStatusBar(&statusBar);
    toolBar->SetControlPanel(&panel);
    Focus(name);

    // The bars show the caption and the message joined by a colon, provided that the control has
    // the focus.
    toolBar->SetControlStatus(name, QStringLiteral("Name"), S::msWarn, QStringLiteral("Seems long"));
    EXPECT_EQ(messageBar->MessageText(), QStringLiteral("Name: Seems long"));
    EXPECT_EQ(messageBar->MessageState(), S::msWarn);
    EXPECT_EQ(statusBar.MessageText(), QStringLiteral("Name: Seems long"));
    const QImage shown = messageBar->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, 2), MessageStateStyles(S::msWarn).background);

    // A normal report with no message clears the text and also resets the bar's state to none.
    toolBar->SetControlStatus(name, QStringLiteral("Name"), S::msNormal, QString());
    EXPECT_EQ(messageBar->MessageText(), QString());
    EXPECT_EQ(messageBar->MessageState(), S::msNone);

    // Another control's report counts but leaves the bars to the focused one.
    toolBar->SetControlStatus(count, QStringLiteral("Count"), S::msError, QStringLiteral("Too many"));
    EXPECT_EQ(toolBar->ErrorCount(), 1);
    EXPECT_EQ(messageBar->MessageText(), QString());
}

TEST_F(ToolBarTest, AStatusEntryNamesItsFieldAndWhatIsWrongAsTheMessageChanges)
{
    const auto entryText = [this] { return toolBar->StatusMenu()->actions().value(0)->text(); };
    toolBar->SetControlStatus(count, QStringLiteral("Count"), S::msWarn, QStringLiteral("Seems many"));
    EXPECT_EQ(entryText(), QStringLiteral("Count: Seems many"));
    // Another reason in the same state replaces the text, in place.
    toolBar->SetControlStatus(count, QStringLiteral("Count"), S::msWarn, QStringLiteral("Below zero"));
    EXPECT_EQ(entryText(), QStringLiteral("Count: Below zero"));
    // Going from warning to error updates the existing entry, so the menu still has one line and
    // the warning is no longer counted.
    toolBar->SetControlStatus(count, QStringLiteral("Count"), S::msError, QStringLiteral("Too many"));
    ASSERT_EQ(toolBar->StatusMenu()->actions().size(), 1);
    EXPECT_EQ(entryText(), QStringLiteral("Count: Too many"));
    EXPECT_EQ(toolBar->ErrorCount(), 1);
    EXPECT_EQ(toolBar->WarnCount(), 0);
}

TEST_F(ToolBarTest, AStatusEntryLeadsToItsControl)
{
    count->SetMsgState(S::msError);
    Focus(plain);
    // Choosing an entry moves the focus to the control it stands for.
    toolBar->StatusMenu()->actions()[0]->trigger();
    EXPECT_EQ(QApplication::focusWidget(), count);
}

TEST_F(ToolBarTest, ADestroyedControlLeavesTheStatusMenuAndTheCounts)
{
    count->SetMsgState(S::msError);
    // No report is sent here, so the toolbar has to notice the destruction by itself. The pointer
    // is cleared because the fixture still holds it.
    delete count;
    count = nullptr;
    EXPECT_EQ(toolBar->ErrorCount(), 0);
    EXPECT_TRUE(toolBar->StatusMenu()->actions().isEmpty());
    EXPECT_TRUE(ButtonEnabled(T::tbbSave));
}

TEST_F(ToolBarTest, SaveIsRefusedWhileAnErrorStands)
{
    // Takes the place of real message boxes, recording them instead of waiting for someone to
    // close them.
    vui::ScriptedMessageBoxes boxes;
    name->SetMsgState(S::msError);
    Focus(plain);
    // The Save button is disabled by the error, yet F3 still gets an answer because Save remains
    // in the enabled set; otherwise the key would go to the form without a word.
    Press(Qt::Key_F3);
    EXPECT_TRUE(commands.empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Icon, vui::MessageIcon::Warning);
    EXPECT_EQ(boxes.LastText(),
              QStringLiteral("This record has errors and cannot be saved. Push the status button to see them."));

    // A form enabling its buttons again enables Save, which is still refused.
    toolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbVoid);
    // The refusal hangs on the error count and not on the look of the button, so a click on the
    // enabled button is refused as well.
    EXPECT_TRUE(ButtonEnabled(T::tbbSave));
    QTest::mouseClick(toolBar->Button(T::tbbSave), Qt::LeftButton);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(boxes.Shown().size(), 2u);

    name->SetMsgState(S::msNormal);
    Press(Qt::Key_F3);
    EXPECT_EQ(commands, std::vector<T>{T::tbbSave});
    // Still two boxes: the save after the correction raised none.
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(ToolBarTest, TheFocusedEditorIsCommittedBeforeSave)
{
    QString nameAtSave;
    toolBar->OnSave = [&](moxToolBar&) { nameAtSave = table->FieldByName(QStringLiteral("Name")).AsString(); };
    Focus(name);
    // Moves the cursor to the end without selecting, so that the typing is added to "Chairs"
    // rather than replacing it.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral(" and tables"));
    // Typing alone leaves the table in browse state; it is the commit that starts the edit.
    ASSERT_EQ(table->State(), vdb::DataSetState::Browse);

    Press(Qt::Key_F3);
    EXPECT_EQ(nameAtSave, QStringLiteral("Chairs and tables"));
    // The commit writes to the record's buffer and does not post, so the table is still in edit
    // state after the handler.
    EXPECT_EQ(table->State(), vdb::DataSetState::Edit);
    EXPECT_FALSE(name->isModified());
    EXPECT_EQ(QApplication::focusWidget(), name);
}

TEST_F(ToolBarTest, ACommitThatFailsIsShownAndTheCommandDoesNotRun)
{
    vui::ScriptedMessageBoxes boxes;
    // A second table object editing the record holds its lock, so the toolbar's commit cannot
    // start an edit.
    vdb::Table locker(Db(), QStringLiteral("Items.DB"));
    locker.Open();
    locker.Edit();
    Focus(name);
    // A key would be refused at once (the record is held); a change made by code is not, so the
    // commit meets the lock.
    name->setText(QStringLiteral("Chairsx"));
    // Text set by code clears the modified flag in a line edit, so it is set by hand to make the
    // change pending.
    name->setModified(true);
    Press(Qt::Key_F3);
    EXPECT_TRUE(commands.empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("Record locked by ")));
    EXPECT_EQ(name->text(), QStringLiteral("Chairsx")); // still pending
    // Gives up the lock before the fixture closes its own table.
    locker.Cancel();
}

TEST_F(ToolBarTest, LeavingTheFormCommitsAndEndsCellEditsButPostsNothing)
{
    moxStatusBar statusBar;
    moxControlPanel panel;
    panel.SetStatusBar(&statusBar);
    toolBar->SetControlPanel(&panel);
    statusBar.SetMessage(QStringLiteral("Name: Seems long"), S::msWarn);
    Focus(name);
    name->end(false);
    QTest::keyClicks(name, QStringLiteral(" and tables"));

    vui::Form other;
    // Activating another window deactivates the form, which is what starts the commit.
    ASSERT_TRUE(vtest::ShowActive(other));
    EXPECT_EQ(formDeactivations, 1);
    EXPECT_EQ(table->State(), vdb::DataSetState::Edit);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Chairs and tables"));
    // A separate table reads what is stored. It still finds "Chairs", so the edit went as far as
    // the record buffer and was not posted.
    vdb::Table stored(Db(), QStringLiteral("Items.DB"));
    stored.Open();
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Chairs"));
    EXPECT_EQ(statusBar.MessageText(), QString());

    // Back on the form, its own Save decides.
    ASSERT_TRUE(vtest::ShowActive(*form));
    grid->BeginCellEdit();
    grid->cellEditor->setText(QStringLiteral("42"));
    ASSERT_TRUE(vtest::ShowActive(other));
    // The value typed in the cell is kept exactly once and the cell edit is closed, so nothing is
    // left half entered.
    EXPECT_EQ(grid->keptValues, std::vector<QString>{QStringLiteral("42")});
    EXPECT_FALSE(grid->EditingCell());
    EXPECT_EQ(formDeactivations, 2);
}

TEST_F(ToolBarTest, LeavingTheFormWhileAPickerShowsDoesNothingButTheFormsOwnHandler)
{
    // Meant for windows that open on the form's behalf: the form's own handler still runs, but the
    // edit stays pending in the editor.
    toolBar->SetIgnoreDeactivate(true);
    Focus(name);
    QTest::keyClicks(name, QStringLiteral("!"));
    vui::Form picker;
    ASSERT_TRUE(vtest::ShowActive(picker));
    EXPECT_EQ(formDeactivations, 1);
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    EXPECT_TRUE(name->isModified());
}

TEST_F(ToolBarTest, HelpShowsTheTopicOfTheNearestControlWithAContext)
{
    vui::ScriptedMessageBoxes boxes;
    // Removes the fixture's recording handler so that the toolbar's own help runs.
    toolBar->OnHelp = {};
    // The editor has no context of its own, so the first click finds the form's 280010. Once the
    // editor is given 77, that nearer one wins.
    SetHelpContext(form.get(), 280010);
    Focus(name);
    QTest::mouseClick(toolBar->Button(T::tbbHelp), Qt::LeftButton);
    SetHelpContext(name, 77);
    Press(Qt::Key_Escape);
    toolBar->ButtonClick(T::tbbHelp);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].Text, QStringLiteral("There is no help for this topic (280010)."));
    EXPECT_EQ(boxes.Shown()[1].Text, QStringLiteral("There is no help for this topic (77)."));
    EXPECT_TRUE(commands.empty());
}

TEST_F(ToolBarTest, ReturnLinksNameTheirPageOrFormAndShowTheReturnButton)
{
    auto* tabs = new QTabWidget(form.get());
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Details"));
    auto* field = new QLineEdit(page);
    form->layout()->addWidget(tabs);

    // Starts with the return button hidden, so that its appearance below comes from the link.
    toolBar->SetShownButtons(moxToolBarButtonSet::All() - T::tbbZoomOut);
    toolBar->SetReturnControl(field);
    EXPECT_TRUE(toolBar->ShownButtons().Contains(T::tbbZoomOut));
    // The hint takes the caption of the tab page that holds the control.
    EXPECT_EQ(toolBar->ButtonAction(T::tbbZoomOut)->toolTip(), QStringLiteral("Return to Details"));
    EXPECT_EQ(toolBar->MenuItem(T::tbbZoomOut)->text(), QStringLiteral("Return to Details"));

    // A form without a title leaves nothing to name, so the hint shrinks to "Return".
    vui::Form untitled;
    toolBar->SetReturnForm(&untitled);
    EXPECT_EQ(toolBar->ButtonAction(T::tbbZoomOut)->toolTip(), QStringLiteral("Return"));

    delete field; // a removed control clears the link and hides the button
    EXPECT_EQ(toolBar->ReturnControl(), nullptr);
    EXPECT_FALSE(toolBar->ShownButtons().Contains(T::tbbZoomOut));
}

TEST_F(ToolBarTest, CloseWithoutAHandlerReturnsToTheControlOrClosesAndShowsTheReturnForm)
{
    // An empty handler makes the toolbar fall back on its own way of closing.
    toolBar->OnClose = {};
    toolBar->SetReturnControl(count);
    Focus(plain);
    // With a return control set, closing just moves the focus there and the form stays open.
    Press(Qt::Key_F11);
    EXPECT_EQ(QApplication::focusWidget(), count);
    EXPECT_TRUE(form->isVisible());

    vui::Form caller;
    caller.setWindowTitle(QStringLiteral("Item List"));
    // The control link is cleared first, because while it is set F11 returns to the control and
    // does not close the form.
    toolBar->SetReturnControl(nullptr);
    toolBar->SetReturnForm(&caller);
    Press(Qt::Key_F11);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(caller.isVisible());
}

TEST_F(ToolBarTest, TheControlPanelButtonTogglesThePanelForEveryAttachedToolBar)
{
    vui::Form panelWindow;
    // The panel fills in as a child of its window, and the toggle below hides that whole window.
    auto* panel = new moxControlPanel(&panelWindow);
    panelWindow.show();
    moxToolBar second;
    second.SetControlPanel(panel);
    // The panel button is in neither set, so finding it in both afterwards shows that attaching a
    // panel adds it.
    toolBar->SetShownButtons(moxToolBarButtonSet{T::tbbHelp, T::tbbClose});
    toolBar->SetEnabledButtons(moxToolBarButtonSet{T::tbbHelp});
    toolBar->SetControlPanel(panel);
    EXPECT_TRUE(toolBar->ShownButtons().Contains(T::tbbCPanel));
    EXPECT_TRUE(toolBar->EnabledButtons().Contains(T::tbbCPanel));

    QTest::mouseClick(toolBar->Button(T::tbbCPanel), Qt::LeftButton);
    EXPECT_FALSE(panelWindow.isVisible());
    // One click changes the picture, hint and menu text on both toolbars, as they share the panel.
    for (moxToolBar* bar : {toolBar, &second}) {
        EXPECT_EQ(bar->ButtonPicture(T::tbbCPanel), P::CPanelShow);
        EXPECT_EQ(bar->ButtonAction(T::tbbCPanel)->toolTip(), QStringLiteral("Show Control Panel"));
        EXPECT_EQ(bar->MenuItem(T::tbbCPanel)->text(), QStringLiteral("Show Control Panel"));
    }
    // The command is reported to the form's handler besides toggling the panel.
    EXPECT_EQ(commands, std::vector<T>{T::tbbCPanel});

    toolBar->ButtonClick(T::tbbCPanel);
    EXPECT_TRUE(panelWindow.isVisible());
    EXPECT_EQ(second.ButtonPicture(T::tbbCPanel), P::CPanelHide);
    EXPECT_EQ(second.MenuItem(T::tbbCPanel)->text(), QStringLiteral("Hide Control Panel"));
}

TEST_F(ToolBarTest, ReloadingTheFormReloadsItsEditorsAndResyncsItsGrids)
{
    name->setText(QStringLiteral("typed over"));
    toolBar->ReloadFormControls(*form);
    EXPECT_EQ(name->text(), QStringLiteral("Chairs"));
    EXPECT_EQ(count->text(), QStringLiteral("12"));
    // The grid's resync may come later through the event loop, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE(vtest::ProcessEventsUntil([this] { return !grid->resyncs.empty(); }));
    // A single resync with 0 is expected, not one for each reloaded editor.
    EXPECT_EQ(grid->resyncs, std::vector<int>{0});
}

TEST_F(ToolBarTest, ResetCountsEmptiesTheStatusMenuWithTheCounts)
{
    name->SetMsgState(S::msError);
    count->SetMsgState(S::msWarn);
    // Clears the counts although both editors keep their states, so a later report may refer to an
    // entry that is gone.
    toolBar->ResetCounts();
    EXPECT_EQ(toolBar->ErrorCount(), 0);
    EXPECT_EQ(toolBar->WarnCount(), 0);
    EXPECT_TRUE(toolBar->StatusMenu()->actions().isEmpty());
    name->SetMsgState(S::msNormal); // no entry left to take out of the counts
    EXPECT_EQ(toolBar->ErrorCount(), 0);
    EXPECT_EQ(toolBar->ButtonPicture(T::tbbStatus), P::StatusOk);
}

TEST(ToolBarLoading, AToolBarStillLoadingIgnoresReportsAndAppliesItsSetsWhenLoaded)
{
    vui::Form form;
    auto* toolBar = new moxToolBar(&form);
    auto* edit = new QLineEdit(&form);
    EXPECT_TRUE(toolBar->IsLoading());
    // A report made before loading is finished must not be counted, or the toolbar would start
    // with an error.
    toolBar->SetControlStatus(edit, QStringLiteral("Name"), S::msError, QString());
    toolBar->ResetCounts();
    toolBar->setEnabled(true); // enabling a bar never disabled changes nothing
    EXPECT_EQ(toolBar->ErrorCount(), 0);

    toolBar->SetShownButtons(moxToolBarButtonSet{T::tbbCPanel, T::tbbSave, T::tbbZoomOut});
    toolBar->SetEnabledButtons(moxToolBarButtonSet{T::tbbSave});
    toolBar->Loaded();
    // Loading adjusts the wanted set: the panel and return buttons drop out, as neither a panel
    // nor a return link is set, and Help is added.
    EXPECT_EQ(toolBar->ShownButtons(), (moxToolBarButtonSet{T::tbbHelp, T::tbbSave}));
    EXPECT_TRUE(toolBar->ButtonAction(T::tbbSave)->isVisible());
    EXPECT_FALSE(toolBar->ButtonAction(T::tbbClose)->isVisible());
    // Help is shown although it is not in the enabled set, so it appears disabled.
    EXPECT_FALSE(toolBar->ButtonAction(T::tbbHelp)->isEnabled());
    // Loading also switches on the form's key preview, which this test never does itself.
    EXPECT_TRUE(form.KeyPreview());
}

} // namespace
} // namespace toolbartest
