/*
 * Fills and builds controls for room dialogs: one function rebuilds a combo box from a rooms
 * table, the other lays out a row of weekday boxes. Neither keeps anything between calls.
 */
#include "rooms/BlockFormParts.h"

#include "components/data/mxTable.h"
#include "core/velCodeLists.h"
#include "core/velMainDatabase.h"
#include "platform/db/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>

namespace vrooms {

void FillRoomChoice(QComboBox& choice, moxTable& rooms)
{
    const QString chosen = choice.currentText();
    moxCodeList& facilities = RequireMainDatabase().CodeLists().clFacilities;
    // The rebuild sends no change signals, so the caller must update whatever depends on the
    // chosen room.
    const QSignalBlocker quiet(&choice);
    choice.clear();
    for (rooms.First(); !rooms.Eof(); rooms.Next()) {
        const QString shortName = rooms.FieldByName(QStringLiteral("Room Short Name")).AsString();
        choice.addItem(facilities.GetDescription(rooms.FieldByName(QStringLiteral("Facility")).AsInteger()) +
                           QStringLiteral(": ") + rooms.FieldByName(QStringLiteral("Name")).AsString() +
                           QStringLiteral(" (") + shortName + QLatin1Char(')'),
                       shortName);
    }
    // The old choice is found by its full text, as clearing lost the index; a renamed room
    // therefore falls back to the first entry.
    const int kept = choice.findText(chosen);
    choice.setCurrentIndex(kept >= 0 ? kept : 0);
}

std::array<QCheckBox*, 7> PlaceWeekdayBoxes(QWidget* page, const QString& caption, QRect bounds)
{
    auto* frame = new QGroupBox(caption, page);
    frame->setGeometry(bounds);
    auto* layout = new QHBoxLayout(frame);
    const QLocale locale = QLocale::system();
    std::array<QCheckBox*, 7> boxes{};
    // Index 0 becomes day 7 (Sunday), 1 stays Monday and 6 stays Saturday.
    for (int i = 0; i < 7; ++i) {
        // Qt counts Monday 1 to Sunday 7.
        const int day = i == 0 ? 7 : i;
        boxes[i] = new QCheckBox(locale.dayName(day, QLocale::ShortFormat), frame);
        // The object name follows the system language, so find a box by its array index.
        boxes[i]->setObjectName(locale.dayName(day, QLocale::LongFormat));
        boxes[i]->setToolTip(locale.dayName(day));
        boxes[i]->setChecked(true);
        layout->addWidget(boxes[i]);
    }
    return boxes;
}

} // namespace vrooms
