#pragma once

class QWidget;

// The floating picker windows of the business subsystems (catalog and template, client, mailing
// list, room, seating style, room booking): each marks itself once made, and moving the mouse
// over the control panel or the status bar hides every one that is visible.
void MarkFloatingPicker(QWidget& picker);
bool IsFloatingPicker(const QWidget& window);
void HideFloatingPickers();
