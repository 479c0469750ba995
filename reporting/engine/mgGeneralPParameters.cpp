/*
 * Keeps three dependent switches in step by letting one setter call the next: off runs down from
 * the palette through the report order to the limits, while on runs from the limits up to the
 * report order and stops there.
 */
#include "reporting/engine/mgGeneralPParameters.h"

void mogGeneralPParameters::SetShowRangePalette(bool show)
{
    if (show == m_showRangePalette)
        return;
    m_showRangePalette = show;
    if (!show)
        SetShowIndexSelector(false);
}

void mogGeneralPParameters::SetShowIndexSelector(bool show)
{
    if (show == m_showIndexSelector)
        return;
    m_showIndexSelector = show;
    if (!show)
        SetShowRangeSelectors(false);
}

void mogGeneralPParameters::SetShowRangeSelectors(bool show)
{
    if (show == m_showRangeSelectors)
        return;
    m_showRangeSelectors = show;
    if (show)
        SetShowIndexSelector(true);
}

#include "moc_mgGeneralPParameters.cpp"
