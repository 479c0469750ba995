#pragma once

#include "platform/ui/ModalResult.h"

#include <QDialog>

#include <functional>

class QEventLoop;
class QKeyEvent;

namespace vui {

// What closing a form does, as chosen by its OnClose hook (which starts with Hide).
enum class CloseAction { None, Hide, Free, Minimize };

// The base of every window of the program, shown modeless (Show) or modal (ShowModal). Escape closes
// it only where closing is a cancel (SetEscapeCancels); Enter clicks its default button. Closing the application's main
// form terminates the application.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // The launch record of a form opened by a launcher; not owned, nullptr when there is none.
    void* TagPointer() const { return m_tagPointer; }
    void SetTagPointer(void* record) { m_tagPointer = record; }

    // With key preview OnKeyDown sees every key before the focused control; without it only the keys
    // sent to the form itself (no control has the focus).
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on);

    // Escape, when no control takes it, ends a modal form with Cancel and closes a modeless one.
    bool EscapeCancels() const { return m_escapeCancels; }
    void SetEscapeCancels(bool on) { m_escapeCancels = on; }

    std::function<void()> OnShow;
    // The form left is deactivated before the form entered is activated.
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;

    // A floating window serving the form in use, such as a picker to drag from: taking the
    // activation, as a press on it does, leaves that form active, so the form's deactivation does
    // not hide it. The form is deactivated once the activation goes on from here to any window but
    // the form itself.
    bool ServesActiveForm() const { return m_servesActiveForm; }
    void SetServesActiveForm(bool on) { m_servesActiveForm = on; }

    // Set canClose to false to keep the form open.
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(CloseAction& action)> OnClose;
    // True when the key was consumed: the control does not get it.
    std::function<bool(const QKeyEvent& key)> OnKeyDown;

    // Shows the form, brings it to the front and activates it.
    void Show();
    // Shows the form modally until a modal result closes it; closing it any other way gives Cancel.
    // Throws std::logic_error for a form already shown modeless.
    ModalResult ShowModal();
    bool ShowingModal() const { return m_showingModal; }
    ModalResult GetModalResult() const { return m_modalResult; }
    // While the form is modal, any result but None closes it, once the running handler returns, when
    // OnCloseQuery and OnClose let it (OnCloseQuery may read the result); refused, the result goes
    // back to None.
    void SetModalResult(ModalResult result);
    // Asks OnCloseQuery; true without a hook.
    bool CloseQuery();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RunKeyDown(const QKeyEvent& key);
    void Deactivated();
    CloseAction AskCloseAction();
    bool IsMainForm() const;

    int m_tag = 0;
    void* m_tagPointer = nullptr;
    bool m_keyPreview = false;
    bool m_escapeCancels = false;
    bool m_framed = false;
    bool m_servesActiveForm = false;
    bool m_showingModal = false;
    bool m_closingModal = false;
    bool m_freeAfterModal = false;
    QEventLoop* m_modalLoop = nullptr;
    ModalResult m_modalResult = ModalResult::None;
};

} // namespace vui
