/*
 * Gives a group of buttons keyboard handling and mnemonic letters. EnableButtonColumnKeys puts one
 * shared event filter on the buttons, which turns key presses into clicks or focus moves.
 * AssignMnemonics is independent of it and only rewrites captions.
 */
#include "platform/ui/ButtonKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

#include <set>

namespace vui {
namespace {

bool Usable(const QAbstractButton* button)
{
    return button->isVisible() && button->isEnabled();
}

// One filter serves the whole column and keeps the buttons in the order given, which is the order
// the keys follow.
class ButtonColumnKeys final : public QObject {
public:
    ButtonColumnKeys(const std::vector<QAbstractButton*>& buttons, QObject* parent)
        : QObject(parent), m_buttons(buttons.begin(), buttons.end())
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Shift, Ctrl or Alt pass through; the keypad modifier is let in because the
        // keypad's Enter carries it.
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        // The cast holds because the filter is installed on nothing but the buttons of the column.
        auto* button = static_cast<QAbstractButton*>(watched);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: button->click(); return true;
        case Qt::Key_Up: return Step(button, -1);
        case Qt::Key_Down: return Step(button, +1);
        case Qt::Key_Home: return FocusFrom(-1, +1);
        case Qt::Key_End: return FocusFrom(Count(), -1);
        default: return false;
        }
    }

private:
    int Count() const { return static_cast<int>(m_buttons.size()); }

    int IndexOf(const QAbstractButton* button) const
    {
        for (int at = 0; at < Count(); ++at) {
            if (m_buttons[static_cast<std::size_t>(at)] == button)
                return at;
        }
        return -1;
    }

    bool Step(const QAbstractButton* from, int direction)
    {
        const int start = IndexOf(from);
        // Starts at 1 and stops before Count, so each other button is tried once and the focus
        // stays put when none is usable.
        for (int moved = 1; moved < Count(); ++moved) {
            // The second addition keeps the index from going negative: from 0 upwards among four
            // buttons, -1 % 4 is -1, plus 4 gives 3, the last one.
            const int at = ((start + direction * moved) % Count() + Count()) % Count();
            if (QAbstractButton* button = m_buttons[static_cast<std::size_t>(at)]; button && Usable(button)) {
                button->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        // The key is consumed even when the focus cannot move, so the button's own arrow key
        // handling does not run.
        return true;
    }

    // The first usable button from beside `before` in the direction.
    bool FocusFrom(int before, int direction)
    {
        for (int at = before + direction; at >= 0 && at < Count(); at += direction) {
            if (QAbstractButton* button = m_buttons[static_cast<std::size_t>(at)]; button && Usable(button)) {
                button->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return true;
    }

    // QPointers turn null when a button is destroyed, and the searches pass over null entries.
    std::vector<QPointer<QAbstractButton>> m_buttons;
};

} // namespace

void EnableButtonColumnKeys(const std::vector<QAbstractButton*>& buttons)
{
    if (buttons.empty())
        return;
    // The filter belongs to the parent of the first button and is destroyed with it.
    auto* keys = new ButtonColumnKeys(buttons, buttons.front()->parent());
    for (QAbstractButton* button : buttons) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(keys);
    }
}

void AssignMnemonics(const std::vector<QAbstractButton*>& buttons)
{
    // Holds upper-case letters, so "s" and "S" count as the same mnemonic. Letters already marked
    // in any caption are collected before new ones are given out.
    std::set<QChar> taken;
    std::vector<QAbstractButton*> open;
    for (QAbstractButton* button : buttons) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        if (!mnemonic.isEmpty())
            taken.insert(QChar(static_cast<char16_t>(mnemonic[0].key())).toUpper());
        else
            open.push_back(button);
    }
    const auto mark = [&](QAbstractButton* button, qsizetype at) {
        taken.insert(button->text().at(at).toUpper());
        button->setText(QString(button->text()).insert(at, u'&'));
    };
    const auto pick = [&](QAbstractButton* button, bool initialsOnly) {
        const QString text = button->text();
        for (qsizetype at = 0; at < text.size(); ++at) {
            // An initial is a letter at the start or after a non-letter, so "Send All" offers S,
            // then A.
            const bool initial = at == 0 || !text.at(at - 1).isLetter();
            if (text.at(at).isLetter() && (initial || !initialsOnly) && !taken.contains(text.at(at).toUpper())) {
                mark(button, at);
                return true;
            }
        }
        return false;
    };
    // Inner letters wait until every caption has tried its initials. With "Save", "Search" and
    // "Exit", Save takes S and Exit takes E; Search then finds S and E used and becomes "Se&arch".
    // In a single pass Search would have taken the E from Exit.
    std::vector<QAbstractButton*> left;
    for (QAbstractButton* button : open) {
        if (!pick(button, true))
            left.push_back(button);
    }
    // A caption with no free letter at all stays without a mnemonic.
    for (QAbstractButton* button : left)
        pick(button, false);
}

} // namespace vui
