/*
 * Shows messages, questions and errors as modal boxes and reports the button pressed as a
 * ModalResult. ShowMessage, Confirm and ShowError all go through MessageDlg, which builds the
 * request and passes it to the installed MessageBoxes, or to Qt's own when none is installed. The
 * installed one is a plain global pointer without a lock, so it must stay alive until another or
 * nullptr replaces it.
 */
#include "platform/ui/MessageBoxes.h"

#include "platform/base/Feedback.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vui {

namespace {

QString TitleFor(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QStringLiteral("Information");
    case MessageIcon::Warning: return QStringLiteral("Warning");
    case MessageIcon::Error: return QStringLiteral("Error");
    case MessageIcon::Confirmation: return QStringLiteral("Confirm");
    case MessageIcon::None: break;
    }
    return QGuiApplication::applicationDisplayName();
}

class QtMessageBoxes final : public MessageBoxes {
public:
    // exec() runs a nested event loop, so timers and posted events are still handled while the
    // caller waits for the answer.
    ModalResult Show(const MessageRequest& request) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(request.Title);
        box.setTextFormat(Qt::PlainText);
        box.setText(request.Text);
        box.setIcon(QtIcon(request.Icon));

        // The first button added becomes the default below, so Enter answers Ok or Yes.
        QPushButton* first = nullptr;
        switch (request.Buttons) {
        case MessageButtons::Ok:
            first = box.addButton(QMessageBox::Ok);
            box.setEscapeButton(first);
            break;
        case MessageButtons::YesNo:
            first = box.addButton(QMessageBox::Yes);
            box.setEscapeButton(box.addButton(QMessageBox::No));
            break;
        case MessageButtons::YesNoCancel:
            first = box.addButton(QMessageBox::Yes);
            box.addButton(QMessageBox::No);
            box.setEscapeButton(box.addButton(QMessageBox::Cancel));
            break;
        case MessageButtons::YesNoCancelAll:
            first = box.addButton(QMessageBox::Yes);
            box.addButton(QMessageBox::No);
            box.setEscapeButton(box.addButton(QMessageBox::Cancel));
            // Keeps the identity of YesToAll, by which the switch below recognises it; only the
            // caption changes.
            box.addButton(QMessageBox::YesToAll)->setText(QObject::tr("&All"));
            break;
        }
        box.setDefaultButton(first);
        box.exec();

        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok: return ModalResult::Ok;
        case QMessageBox::Yes: return ModalResult::Yes;
        case QMessageBox::No: return ModalResult::No;
        case QMessageBox::YesToAll: return ModalResult::All;
        // Cancel has no case of its own and lands here too; EscapeAnswer gives Cancel for both
        // button sets that offer it.
        default: return EscapeAnswer(request.Buttons);
        }
    }

private:
    static QMessageBox::Icon QtIcon(MessageIcon icon)
    {
        switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Confirmation: return QMessageBox::Question;
        case MessageIcon::None: break;
        }
        return QMessageBox::NoIcon;
    }
};

QtMessageBoxes& QtBoxes()
{
    static QtMessageBoxes boxes;
    return boxes;
}

MessageBoxes* g_current = nullptr;

} // namespace

// Must agree with the escape buttons chosen in QtMessageBoxes::Show, so that closing a box and
// pressing its escape button give the same answer.
ModalResult EscapeAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return ModalResult::Ok;
    case MessageButtons::YesNo: return ModalResult::No;
    case MessageButtons::YesNoCancel:
    case MessageButtons::YesNoCancelAll: break;
    }
    return ModalResult::Cancel;
}

MessageBoxes& CurrentMessageBoxes()
{
    return g_current ? *g_current : QtBoxes();
}

MessageBoxes* InstallMessageBoxes(MessageBoxes* boxes)
{
    // Handing back the previous pointer lets a caller restore it later, so installations can nest.
    MessageBoxes* previous = g_current;
    g_current = boxes;
    return previous;
}

ModalResult MessageDlg(const QString& text, MessageIcon icon, MessageButtons buttons)
{
    return CurrentMessageBoxes().Show({TitleFor(icon), text, icon, buttons});
}

void ShowMessage(const QString& text)
{
    MessageDlg(text, MessageIcon::None, MessageButtons::Ok);
}

bool Confirm(const QString& text, MessageButtons buttons)
{
    // Only Yes counts: No, Cancel and All alike give false.
    return MessageDlg(text, MessageIcon::Confirmation, buttons) == ModalResult::Yes;
}

void ShowError(const std::exception& error, const QString& prefix, const QString& suffix)
{
    // The offer comes first; when it returns true the error is taken and no box appears.
    if (vbase::OfferForError(error))
        return;
    MessageDlg(prefix + QString::fromUtf8(error.what()) + suffix, MessageIcon::Error, MessageButtons::Ok);
}

} // namespace vui
