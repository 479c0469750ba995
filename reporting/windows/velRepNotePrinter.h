#pragma once

class TPostItNoteEdit;
namespace vrep {
class Device;
}

// The note editor's note through the first layout of "Stick-On Notes" (in name order) to the
// device; nothing happens while the class has no layout.
void PrintStickOnNote(TPostItNoteEdit& editor, vrep::Device& device);
