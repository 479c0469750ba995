#pragma once

#include "platform/ui/AttachedLabel.h"

#include <QRect>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class moxDateEdit;
class moxTable;
class moxTimeEdit;

// What the block booking and block freeing dialogs build themselves from.
namespace vrooms {

// The room choice under its caption.
QComboBox* PlaceRoomChoice(QWidget* page, const QString& caption, QRect bounds);
// A label that shows an entry in words.
QLabel* PlaceWordsLabel(QWidget* page, QRect bounds);

// A missing first day, or a last day missing or before the first, is an error; the labels show
// the days in the long format after their prefixes.
void ValidateDateRange(moxDateEdit& first, moxDateEdit& last, QLabel& firstWords, QLabel& lastWords,
                       const QString& firstPrefix = {}, const QString& lastPrefix = {});
// A missing time is an error; the label shows the time in the short format.
void ValidateTimeEntry(moxTimeEdit& editor, QLabel& words);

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
