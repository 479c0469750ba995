/*
 * A file-local flag starts false and changes only through SetProgramClosing.
 */
#include "core/engine/velProgramClosing.h"

namespace {
bool g_programClosing = false;
}

bool ProgramClosing()
{
    return g_programClosing;
}

void SetProgramClosing(bool closing)
{
    g_programClosing = closing;
}
