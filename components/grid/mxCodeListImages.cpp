/*
 * Reads and replaces the two image lists a code list refers to; the setters assign the pointer as
 * given, without testing for null.
 */
#include "components/data/mxCodeList.h"

#include "platform/ui/ImageList.h"

vui::ImageList* moxCodeList::ImageListEnabled() const
{
    return m_imageListEnabled;
}

void moxCodeList::SetImageListEnabled(vui::ImageList* images)
{
    m_imageListEnabled = images;
}

vui::ImageList* moxCodeList::ImageListDisabled() const
{
    return m_imageListDisabled;
}

void moxCodeList::SetImageListDisabled(vui::ImageList* images)
{
    m_imageListDisabled = images;
}
