#pragma once

#include "platform/ui/AttachedLabel.h"

#include <QRect>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QWidget;
class moxTable;

// What the block booking and block freeing dialogs build themselves from.
namespace vrooms {

// The rooms of the table in its order as "facility: name (short name)", each carrying its short
// name; the text chosen before stays chosen when it is still there, else the first room.
void FillRoomChoice(QComboBox& choice, moxTable& rooms);

// Seven ticked boxes in a captioned frame, Sunday first, captioned with the short day names of
// the system (the long name as tip).
std::array<QCheckBox*, 7> PlaceWeekdayBoxes(QWidget* page, const QString& caption, QRect bounds);

// The editors' attached captions become their buddies, so that a caption's "&" letter reaches
// its editor.
template <class... Editors>
void BuddyCaptions(Editors*... editors)
{
    (editors->EsLabel()->setBuddy(editors), ...);
}

} // namespace vrooms
