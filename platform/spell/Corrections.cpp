/*
 * Keeps one program-wide pointer to the correction source; installing returns the old one so that
 * it can be restored.
 */
#include "platform/spell/Corrections.h"

namespace vspell {

namespace {

CorrectionSource* g_installed = nullptr;

} // namespace

CorrectionSource* InstalledCorrectionSource()
{
    return g_installed;
}

CorrectionSource* InstallCorrectionSource(CorrectionSource* source)
{
    CorrectionSource* const previous = g_installed;
    g_installed = source;
    return previous;
}

} // namespace vspell
