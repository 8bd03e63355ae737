// The pictures an assessment's pages use, each stored as a member of the
// assessment data file.
#pragma once

#include <vector>
#include <wx/string.h>

class CImageSelectionsInfo;

class CABImageSelections {
public:
    // Which picture of the pages. A question's own picture is
    // eImageQuestionFirst + n; its name in the files is "question<n>".
    enum imageID : int {
        eImageNone = -1,
        eImageBanner = 0,          // top of every page
        eImageAnswerUnselected,    // answer button, not selected
        eImageAnswerSelected,      // answer button, selected
        eImageSubmit,              // submit page
        eImageReview,              // review summary
        eImageCongratulations,     // all answers right
        eImageQuestionFirst = 100,
        eImageQuestionLast = eImageQuestionFirst + 999
    };

    static bool isValidImageID(int nID);
    // The name used in the definition file ("banner", "question3", ...);
    // empty for an invalid id.
    static wxString getNameOfImageID(imageID id);
    static bool getImageIDFromName(const wxString& strName, imageID& id);

    CABImageSelections() = default;

    void zeroInit();

    // The entry for id, NULL when the pages have no such picture. The
    // pointer stays valid until the selections change.
    const CImageSelectionsInfo* getImageSelectionsInfoFor(imageID id) const;

    // Gives the picture id the member name strMember, replacing an earlier
    // entry; false for an invalid id.
    bool setImageSelection(imageID id, const wxString& strMember);

    unsigned getCount() const;
    // Entries in ascending id order; NULL past the end.
    const CImageSelectionsInfo* getImageSelectionsInfoAtIndex(unsigned nIndex) const;

private:
    // Sorted by id; the element type is complete by the time any member
    // function is defined (ImageSelections.cpp).
    std::vector<CImageSelectionsInfo> m_entries;
};

class CImageSelectionsInfo {
public:
    CImageSelectionsInfo() = default;
    CImageSelectionsInfo(CABImageSelections::imageID id, const wxString& strMember)
        : m_eID(id), m_strMember(strMember)
    {
    }

    CABImageSelections::imageID getImageID() const { return m_eID; }
    // The picture's member name inside the assessment data file.
    const wxString& getAbsolutePath() const { return m_strMember; }

private:
    CABImageSelections::imageID m_eID = CABImageSelections::eImageNone;
    wxString m_strMember;
};
