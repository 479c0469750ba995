/*
 * A top-level window with modal runs, close questions, and activation and key hooks. ShowModal
 * runs a nested event loop, and SetModalResult, hiding or destroying the form ends it. Close
 * requests pass through AskCloseAction, where OnCloseQuery may refuse and OnClose may choose the
 * action. Activation is tracked in one pointer shared by all forms, so leaving one form and
 * entering another are reported in that order. Hooks are copied before they are called, so a
 * handler may replace its own member while it runs.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/WorkArea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>

#include <stdexcept>

namespace vui {

namespace {

// The form whose OnActivate ran last and whose OnDeactivate has not yet.
QPointer<Form> g_activeForm;

// The activation going to this window leaves the active form in use.
bool KeepsActiveForm(const QWidget* window)
{
    // With no active window the cast yields null and the answer is false, so leaving the program
    // deactivates the form.
    const auto* form = qobject_cast<const Form*>(window);
    return form && (form == g_activeForm || form->ServesActiveForm());
}

} // namespace

Form::Form(QWidget* parent) : QDialog(parent, Qt::Window)
{
}

Form::~Form()
{
    // Ends a modal run still in progress; ShowModal then finds its guard pointer null and returns
    // Cancel without touching the form.
    if (m_modalLoop)
        m_modalLoop->exit();
    if (m_keyPreview && qApp)
        qApp->removeEventFilter(this);
}

void Form::SetKeyPreview(bool on)
{
    if (on == m_keyPreview)
        return;
    m_keyPreview = on;
    // Installed on the application, the filter sees the events of all widgets; eventFilter narrows
    // them to this form's.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void Form::Show()
{
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

ModalResult Form::ShowModal()
{
    if (isVisible())
        throw std::logic_error("Cannot make a visible window modal");
    m_modalResult = ModalResult::None;
    m_closingModal = false;
    m_freeAfterModal = false;
    m_showingModal = true;
    // Kept so that the form has its former modality again after the modal run.
    const Qt::WindowModality modality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    const QPointer<Form> alive(this);
    show();
    // OnShow runs inside show() and may already have closed, hidden or destroyed the form;
    // entering the loop then would leave nothing to end it.
    if (alive && isVisible() && !m_closingModal) {
        QEventLoop loop;
        m_modalLoop = &loop;
        // An exception leaving the loop must not leave the form pointing at the dead loop.
        struct LoopReset {
            const QPointer<Form>& form;
            ~LoopReset()
            {
                if (form) {
                    form->m_modalLoop = nullptr;
                    form->m_showingModal = false;
                }
            }
        } reset{alive};
        loop.exec(QEventLoop::DialogExec);
    }
    if (!alive)
        return ModalResult::Cancel;
    // Cleared before hide(), so that hideEvent does not take this hide for one that must end a
    // loop.
    m_modalLoop = nullptr;
    m_showingModal = false;
    m_closingModal = false;
    hide();
    setWindowModality(modality);
    // A run ended by hiding the form has no result and counts as cancelled.
    if (m_modalResult == ModalResult::None)
        m_modalResult = ModalResult::Cancel;
    // Deletion is deferred, so the result below and the caller's reads right after the return
    // still find the form.
    if (m_freeAfterModal)
        deleteLater();
    return m_modalResult;
}

void Form::SetModalResult(ModalResult result)
{
    // Once closing is agreed the result is fixed, and the close hooks are not asked again.
    if (m_closingModal)
        return;
    m_modalResult = result;
    if (!m_showingModal || result == ModalResult::None)
        return;
    const CloseAction action = AskCloseAction();
    if (action == CloseAction::None) {
        // A refused close clears the result and the form stays open for another try.
        m_modalResult = ModalResult::None;
        return;
    }
    // When the result is set during OnShow there is no loop to exit yet; this flag makes ShowModal
    // skip it.
    m_closingModal = true;
    m_freeAfterModal = action == CloseAction::Free;
    if (m_modalLoop)
        m_modalLoop->exit();
}

bool Form::CloseQuery()
{
    bool canClose = true;
    if (const auto hook = OnCloseQuery)
        hook(canClose);
    return canClose;
}

CloseAction Form::AskCloseAction()
{
    if (!CloseQuery())
        return CloseAction::None;
    CloseAction action = CloseAction::Hide;
    if (const auto hook = OnClose)
        hook(action);
    return action;
}

bool Form::IsMainForm() const
{
    const Application* application = Application::Current();
    return application && application->MainForm() == this;
}

bool Form::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Qt activates the new window before it deactivates the old one; the form left goes first.
        // A window serving the form in use leaves it active; back from one, the form never left.
        if (g_activeForm != this && !(m_servesActiveForm && g_activeForm)) {
            if (g_activeForm)
                g_activeForm->Deactivated();
            // Set before the hook runs, so the handler already finds this form as the active one.
            g_activeForm = this;
            if (const auto hook = OnActivate)
                hook();
        }
    } else if (event->type() == QEvent::WindowDeactivate) {
        // By now Qt names the window activated, if any.
        if (g_activeForm && (g_activeForm == this || m_servesActiveForm) &&
            !KeepsActiveForm(QApplication::activeWindow()))
            g_activeForm->Deactivated();
    }
    return QDialog::event(event);
}

void Form::Deactivated()
{
    // Cleared first, so a change of activation caused by the handler does not report the same form
    // as left twice.
    g_activeForm = nullptr;
    if (const auto hook = OnDeactivate)
        hook();
}

void Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // are not a new showing.
    if (event->spontaneous())
        return;
    if (const auto hook = OnShow)
        hook();
    if (!m_framed) {
        // A window placed before the window manager framed it may have its title bar off the screen;
        // after the placement of OnShow, which is corrected first.
        m_framed = true;
        WhenFramed(*this, [this] { KeepInsideRect(*this, DesktopWorkArea(this)); });
    }
}

void Form::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Hiding a modal form by any route must end its loop, or ShowModal would wait on an invisible
    // window.
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->exit();
}

void Form::closeEvent(QCloseEvent* event)
{
    if (m_showingModal) {
        // The window stays up here; ShowModal hides it once SetModalResult has put the close
        // questions and got consent.
        event->ignore();
        SetModalResult(ModalResult::Cancel);
        return;
    }
    const CloseAction action = AskCloseAction();
    if (action == CloseAction::None) {
        event->ignore();
        return;
    }
    // Closing the main form ends the program whatever action OnClose chose, Minimize included;
    // only None prevents it.
    if (IsMainForm()) {
        event->accept();
        Application::Current()->Terminate();
        return;
    }
    switch (action) {
    case CloseAction::Minimize:
        event->ignore();
        showMinimized();
        break;
    case CloseAction::Free:
        event->accept();
        deleteLater();
        break;
    case CloseAction::None:
    case CloseAction::Hide: event->accept(); break;
    }
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const QWidget* focus = QApplication::focusWidget();
    // With the focus in one of the form's own widgets the hook is left to key preview, which runs
    // it in eventFilter; running it here as well would report one press twice.
    const bool toTheForm = !focus || focus == this || focus->window() != this;
    if (toTheForm && RunKeyDown(*event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning here keeps the key from QDialog, which would reject the dialog on Escape.
        if (!m_escapeCancels) {
            event->ignore();
            return;
        }
        event->accept();
        if (m_showingModal)
            SetModalResult(ModalResult::Cancel);
        else
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    // An unhandled key travels up through the parents and passes this filter at each; testing for
    // the focus widget runs the hook only at the first stop. A hook that returns true keeps the
    // key from the widget.
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType() &&
        watched == QApplication::focusWidget() && static_cast<QWidget*>(watched)->window() == this)
        return RunKeyDown(*static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool Form::RunKeyDown(const QKeyEvent& key)
{
    const auto hook = OnKeyDown;
    return hook && hook(key);
}

} // namespace vui

#include "moc_Form.cpp"
