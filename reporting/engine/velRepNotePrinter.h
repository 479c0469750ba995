#pragma once

class moxTable;
namespace vrep {
class Device;
}

// The note the table stands on through the first layout of "Stick-On Notes" (in name order) to the
// device; nothing happens while the class has no layout or the table is missing or closed.
void PrintStickOnNote(moxTable* note, vrep::Device& device);
