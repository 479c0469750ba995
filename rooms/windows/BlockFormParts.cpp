/*
 * Builds and checks the parts that the block dialogs share: the room choice, labels that repeat an
 * entry in words, and the weekday boxes. The Place functions create widgets owned by the page; the
 * Validate functions read the editors and set both the words and the error state, so they must run
 * again after a change. FillRoomChoice loads the choice from the rooms table and can be repeated
 * without losing the selection.
 */
#include "rooms/windows/BlockFormParts.h"

#include "components/data/mxTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxMessageCode.h"
#include "components/editors/mxTimeEdit.h"
#include "components/data/mxTimeEditText.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace vrooms {

using S = moxMessageStates;

QComboBox* PlaceRoomChoice(QWidget* page, const QString& caption, QRect bounds)
{
    auto* choice = new QComboBox(page);
    choice->setObjectName(QStringLiteral("Room"));
    choice->setGeometry(bounds);
    auto* label = new QLabel(caption, page);
    label->setBuddy(choice);
    // The caption lies in the 18 pixels above bounds, 16 high with a gap of 2, so the caller must
    // leave that space free.
    label->setGeometry(bounds.left(), bounds.top() - 18, bounds.width(), 16);
    return choice;
}

QLabel* PlaceWordsLabel(QWidget* page, QRect bounds)
{
    auto* label = new QLabel(page);
    label->setGeometry(bounds);
    return label;
}

void ValidateDateRange(moxDateEdit& first, moxDateEdit& last, QLabel& firstWords, QLabel& lastWords,
                       const QString& firstPrefix, const QString& lastPrefix)
{
    const vbase::TDateTime from = first.Date(), to = last.Date();
    const QString& words = vbase::Regional().dates.longDateFormat;
    firstWords.setText(from == 0 ? QString() : firstPrefix + vbase::FormatDateAs(from, words));
    lastWords.setText(to == 0 ? QString() : lastPrefix + vbase::FormatDateAs(to, words));
    first.SetMsgState(from == 0 ? S::msError : S::msNormal);
    // The last date's error says which it is: none given, or one before the first.
    constexpr int requiredMessage = 5, dateOrderMessage = 36; // of clErrorsAndWarnings
    // A date of 0 means no entry. With a last day but no first, from is 0 and to is not before it,
    // so the first editor alone shows an error.
    if (to == 0 || to < from)
        moxSetMsgStateWithCode(last, S::msError, to == 0 ? requiredMessage : dateOrderMessage);
    else
        last.SetMsgState(S::msNormal);
}

void ValidateTimeEntry(moxTimeEdit& editor, QLabel& words)
{
    // Emptiness is judged by the text, not by the time, because a time of 0 is midnight and a
    // valid entry.
    const bool empty = editor.text().trimmed().isEmpty();
    words.setText(empty ? QString() : FormatShortTime(editor.GetAsTime(), vbase::Regional().dates));
    editor.SetMsgState(empty ? S::msError : S::msNormal);
}

void FillRoomChoice(QComboBox& choice, moxTable& rooms)
{
    const QString chosen = choice.currentText();
    moxCodeList& facilities = RequireMainDatabase().CodeLists().clFacilities;
    // Clearing and refilling would otherwise signal a change of room several times. Listeners also
    // hear nothing when the selection ends up on another room, so a caller that depends on it must
    // read it afterwards.
    const QSignalBlocker quiet(&choice);
    choice.clear();
    for (rooms.First(); !rooms.Eof(); rooms.Next()) {
        const QString shortName = rooms.FieldByName(QStringLiteral("Room Short Name")).AsString();
        choice.addItem(facilities.GetDescription(rooms.FieldByName(QStringLiteral("Facility")).AsInteger()) +
                           QStringLiteral(": ") + rooms.FieldByName(QStringLiteral("Name")).AsString() +
                           QStringLiteral(" (") + shortName + QLatin1Char(')'),
                       shortName);
    }
    // The whole text is compared, so a room whose name or facility has changed falls back to the
    // first one. With no rooms, index 0 does not exist and nothing is selected.
    const int kept = choice.findText(chosen);
    choice.setCurrentIndex(kept >= 0 ? kept : 0);
}

std::array<QCheckBox*, 7> PlaceWeekdayBoxes(QWidget* page, const QString& caption, QRect bounds)
{
    auto* frame = new QGroupBox(caption, page);
    frame->setGeometry(bounds);
    auto* layout = new QHBoxLayout(frame);
    const QLocale& locale = vbase::Regional().dates.names;
    std::array<QCheckBox*, 7> boxes{};
    // The array runs from Sunday 0 to Saturday 6: index 0 asks Qt for day 7, index 3 for day 3,
    // Wednesday.
    for (int i = 0; i < 7; ++i) {
        // Qt counts Monday 1 to Sunday 7.
        const int day = i == 0 ? 7 : i;
        boxes[i] = new QCheckBox(locale.dayName(day, QLocale::ShortFormat), frame);
        // The object name is in the language of the regional settings, so finding a box by name
        // needs the same locale.
        boxes[i]->setObjectName(locale.dayName(day, QLocale::LongFormat));
        boxes[i]->setToolTip(locale.dayName(day));
        boxes[i]->setChecked(true);
        layout->addWidget(boxes[i]);
    }
    return boxes;
}

} // namespace vrooms
