// How an assessment's pages look: a title and the pictures. The assessment
// view hands it unchanged to the panel that lays the pages out.
#pragma once

#include <wx/string.h>

#include "examdata/ImageSelections.h"

class CABAttributes {
public:
    CABAttributes() = default;

    void zeroInit()
    {
        m_strTitle.clear();
        m_imageSelections.zeroInit();
    }

    // Shown at the top of the pages; may be empty.
    const wxString& getTitle() const { return m_strTitle; }
    void setTitle(const wxString& strTitle) { m_strTitle = strTitle; }

    const CABImageSelections& getImageSelections() const { return m_imageSelections; }
    CABImageSelections& getImageSelections() { return m_imageSelections; }

private:
    wxString m_strTitle;
    CABImageSelections m_imageSelections;
};
