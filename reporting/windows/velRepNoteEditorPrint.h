#pragma once

class TPostItNoteEdit;
namespace vrep {
class Device;
}

// The note editor's note through the first "Stick-On Notes" layout to the device
// (PrintStickOnNote on the editor's table).
void PrintStickOnNote(TPostItNoteEdit& editor, vrep::Device& device);
