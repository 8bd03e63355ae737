// The data-info items: one item per word, space, line end, pause, engine
// command or reference to a side record, in reading order.
//
// A long book holds millions of items, so they are kept small: the base
// holds only the item type, the classes add no virtual operations beyond
// the destructor, and users tell them apart by reading the type (one bit
// per class, so searches can ask for several classes with one mask) and
// then cast to the class of that type. Items and the nodes of their lists
// come from block pools of their exact sizes (BlockPool.h), and words
// share their texts (WordText.h); `new` and `delete` work as for any
// class.
#pragma once

#include <cstddef>
#include <new>

#include <wx/list.h>
#include <wx/object.h>
#include <wx/string.h>

#include "docmodel/StyleInfo.h"
#include "docmodel/WordText.h"

enum eDataInfoType : wxUint32 {
    eDITWord = 0x1,
    eDITSpace = 0x2,
    eDITNewline = 0x4,
    eDITLinkInfoRef = 0x8,
    eDITRest = 0x10,
    eDITSustain = 0x20,
    eDITTagInfoRef = 0x40,
    eDITCourseNoteRef = 0x80,
    eDITGlossaryNoteRef = 0x100,
    eDITQuorNoteRef = 0x200,
    eDITUserNoteRef = 0x400,
    eDITDogearRef = 0x800,
    eDITPageInfoRef = 0x1000,
    eDITAssessmentReview = 0x2000,
    eDITEmailItem = 0x4000,
    eDITEmailItemAttachmentAnnounce = 0x8000,
    eDITEmailItemAttachmentSkip = 0x10000,
    eDITEmailItemAttachmentInfoRef = 0x20000,
    eDITChangeView = 0x40000,
    eDITTurboCommand = 0x80000
};

// Nodes of the side lists (LinkInfo.h, TagInfo.h, PageInfo.h).
class wxCLinkInfoListNode;
class wxCTagInfoListNode;
class wxCPageInfoListNode;

class CDataInfo : public wxObject {
public:
    eDataInfoType getDataInfoType() const { return m_eDataInfoType; }
    // True when the type is one of the or-ed eDataInfoType bits.
    bool isOfType(wxUint32 uiTypeMask) const { return (m_eDataInfoType & uiTypeMask) != 0; }

    // Every item class is allocated from the block pool of its size. The
    // placement and no-throw forms stay available.
    static void* operator new(size_t nBytes);
    static void* operator new(size_t nBytes, const std::nothrow_t&) noexcept;
    static void* operator new(size_t, void* pPlace) noexcept { return pPlace; }
    static void operator delete(void* pBlock, size_t nBytes);
    static void operator delete(void* pBlock, size_t nBytes, const std::nothrow_t&) noexcept;
    static void operator delete(void*, void*) noexcept {}

protected:
    explicit CDataInfo(eDataInfoType eType) : m_eDataInfoType(eType) {}

private:
    const eDataInfoType m_eDataInfoType;

    wxDECLARE_ABSTRACT_CLASS(CDataInfo);
};

// Base of the items that carry one unsigned number (a count, a note
// number, a mail number, an attachment index).
class CDITSize_tRefBase : public CDataInfo {
public:
    wxUint32 getValue() const { return m_uiValue; }

protected:
    CDITSize_tRefBase(eDataInfoType eType, wxUint32 uiValue) : CDataInfo(eType), m_uiValue(uiValue) {}

private:
    wxUint32 m_uiValue;

    wxDECLARE_ABSTRACT_CLASS(CDITSize_tRefBase);
};

class CDITWord : public CDataInfo {
public:
    // The index of a word that no list has numbered yet.
    static constexpr wxUint32 kNoWordIndex = 0xFFFFFFFFu;

    // A NULL style gives the default style; otherwise it is copied.
    // The nodes may be NULL (default background, default text colour).
    explicit CDITWord(const wxString& strWord, const CStyleInfo* pStyleInfo = NULL,
                      wxCLinkInfoListNode* pBackgroundLinkInfoNode = NULL,
                      wxCTagInfoListNode* pFontColourTagInfoNode = NULL);
    // UTF-8 text; NULL gives the empty text.
    explicit CDITWord(const char* pszWord, const CStyleInfo* pStyleInfo = NULL,
                      wxCLinkInfoListNode* pBackgroundLinkInfoNode = NULL,
                      wxCTagInfoListNode* pFontColourTagInfoNode = NULL);
    // A copy shares the text.
    CDITWord(const CDITWord& other);
    ~CDITWord() override;
    CDITWord& operator=(const CDITWord&) = delete;

    // The text lives as long as the word, or until setWord. It may be
    // shared with other words: read it, copy it (CThreadCopy for another
    // thread), never cast it to a narrow `const char*` off the user-
    // interface thread.
    const wxString& getWord() const { return m_pText->getText(); }
    // Like every edit of an item the engine may be reading: on the
    // user-interface thread, under the model lock.
    void setWord(const wxString& strWord);

    // The word's own record; callers change bits in place.
    CStyleInfo& getStyleInfo() { return m_styleInfo; }
    const CStyleInfo& getStyleInfo() const { return m_styleInfo; }
    void setStyleInfo(const CStyleInfo& styleInfo) { m_styleInfo = styleInfo; }

    wxCLinkInfoListNode* getBackgroundLinkInfoNode() const { return m_pBackgroundLinkInfoNode; }
    void setBackgroundLinkInfoNode(wxCLinkInfoListNode* pNode) { m_pBackgroundLinkInfoNode = pNode; }
    wxCTagInfoListNode* getFontColourTagInfoListNode() const { return m_pFontColourTagInfoNode; }
    void setFontColourTagInfoListNode(wxCTagInfoListNode* pNode) { m_pFontColourTagInfoNode = pNode; }

    // 1-based number of the word in its list; kNoWordIndex until numbered.
    wxUint32 getWordIndex() const { return m_uiWordIndex; }
    void setWordIndex(wxUint32 uiWordIndex) { m_uiWordIndex = uiWordIndex; }

private:
    // First, so that it fills the base's tail padding.
    wxUint32 m_uiWordIndex = kNoWordIndex;
    CStyleInfo m_styleInfo;
    const CWordText* m_pText;  // never NULL
    wxCLinkInfoListNode* m_pBackgroundLinkInfoNode;
    wxCTagInfoListNode* m_pFontColourTagInfoNode;
};

class CDITSpace : public CDataInfo {
public:
    CDITSpace() : CDataInfo(eDITSpace) {}
};

class CDITNewline : public CDataInfo {
public:
    CDITNewline() : CDataInfo(eDITNewline) {}
};

class CDITAssessmentReview : public CDataInfo {
public:
    CDITAssessmentReview() : CDataInfo(eDITAssessmentReview) {}
};

class CDITEmailItemAttachmentAnnounce : public CDataInfo {
public:
    CDITEmailItemAttachmentAnnounce() : CDataInfo(eDITEmailItemAttachmentAnnounce) {}
};

class CDITEmailItemAttachmentSkip : public CDataInfo {
public:
    CDITEmailItemAttachmentSkip() : CDataInfo(eDITEmailItemAttachmentSkip) {}
};

// The items that carry one number: a count, a note number, a mail
// number or an attachment index.
class CDITRest : public CDITSize_tRefBase {
public:
    explicit CDITRest(wxUint32 uiValue) : CDITSize_tRefBase(eDITRest, uiValue) {}
};

class CDITSustain : public CDITSize_tRefBase {
public:
    explicit CDITSustain(wxUint32 uiValue) : CDITSize_tRefBase(eDITSustain, uiValue) {}
};

class CDITCourseNoteRef : public CDITSize_tRefBase {
public:
    explicit CDITCourseNoteRef(wxUint32 uiValue) : CDITSize_tRefBase(eDITCourseNoteRef, uiValue) {}
};

class CDITGlossaryNoteRef : public CDITSize_tRefBase {
public:
    explicit CDITGlossaryNoteRef(wxUint32 uiValue) : CDITSize_tRefBase(eDITGlossaryNoteRef, uiValue) {}
};

class CDITQuorNoteRef : public CDITSize_tRefBase {
public:
    explicit CDITQuorNoteRef(wxUint32 uiValue) : CDITSize_tRefBase(eDITQuorNoteRef, uiValue) {}
};

class CDITUserNoteRef : public CDITSize_tRefBase {
public:
    explicit CDITUserNoteRef(wxUint32 uiValue) : CDITSize_tRefBase(eDITUserNoteRef, uiValue) {}
};

class CDITDogearRef : public CDITSize_tRefBase {
public:
    explicit CDITDogearRef(wxUint32 uiValue) : CDITSize_tRefBase(eDITDogearRef, uiValue) {}
};

// 0-based number of the mail in an e-mail document.
class CDITEmailItem : public CDITSize_tRefBase {
public:
    explicit CDITEmailItem(wxUint32 uiValue) : CDITSize_tRefBase(eDITEmailItem, uiValue) {}
};

// 0-based index into the attachment manager (EmailItemAttachment.h).
class CDITEmailItemAttachmentInfoRef : public CDITSize_tRefBase {
public:
    explicit CDITEmailItemAttachmentInfoRef(wxUint32 uiValue) : CDITSize_tRefBase(eDITEmailItemAttachmentInfoRef, uiValue) {}
};

// The references into side lists point at a node and own nothing; the
// record lives as long as its list.
class CDITLinkInfoRef : public CDataInfo {
public:
    explicit CDITLinkInfoRef(wxCLinkInfoListNode* pNode) : CDataInfo(eDITLinkInfoRef), m_pNode(pNode) {}
    wxCLinkInfoListNode* getLinkInfoListNode() const { return m_pNode; }
    void setLinkInfoListNode(wxCLinkInfoListNode* pNode) { m_pNode = pNode; }

private:
    wxCLinkInfoListNode* m_pNode;
};

// A NULL node stands for the default text colour.
class CDITTagInfoRef : public CDataInfo {
public:
    explicit CDITTagInfoRef(wxCTagInfoListNode* pNode) : CDataInfo(eDITTagInfoRef), m_pNode(pNode) {}
    wxCTagInfoListNode* getTagInfoListNode() const { return m_pNode; }
    void setTagInfoListNode(wxCTagInfoListNode* pNode) { m_pNode = pNode; }

private:
    wxCTagInfoListNode* m_pNode;
};

class CDITPageInfoRef : public CDataInfo {
public:
    explicit CDITPageInfoRef(wxCPageInfoListNode* pNode) : CDataInfo(eDITPageInfoRef), m_pNode(pNode) {}
    wxCPageInfoListNode* getPageInfoListNode() const { return m_pNode; }
    void setPageInfoListNode(wxCPageInfoListNode* pNode) { m_pNode = pNode; }

private:
    wxCPageInfoListNode* m_pNode;
};

class CDITChangeView : public CDataInfo {
public:
    enum eViewType : wxInt32 { eParagraphView = 1, eTurboView = 2, eTOCView = 3, eAssessmentView = 4 };

    struct CViewTypeInfo {
        eViewType m_eViewType;
        const char* m_pszName;
    };
    static constexpr int kNumViewTypes = 4;
    static const CViewTypeInfo kArrViewTypeInfo[kNumViewTypes];

    // A name not in the table (the match is case-sensitive) gives the
    // paragraph view.
    explicit CDITChangeView(const wxString& strViewName)
        : CDataInfo(eDITChangeView), m_eViewType(GetViewType(strViewName)) {}
    explicit CDITChangeView(eViewType eView) : CDataInfo(eDITChangeView), m_eViewType(eView) {}

    eViewType getViewType() const { return m_eViewType; }

    static eViewType GetViewType(const wxString& strViewName);
    // Empty for a number that is not in the table.
    static wxString GetViewName(int iViewType);

private:
    eViewType m_eViewType;
};

class CDITTurboCommand : public CDataInfo {
public:
    enum eTurboCommandType : wxInt32 { eStopCommand = 0, ePauseCommand = 1, ePlayCommand = 2 };

    struct CTurboCommandTypeInfo {
        eTurboCommandType m_eType;
        const char* m_pszName;
    };
    static constexpr int kNumTurboCommandTypes = 3;
    static const CTurboCommandTypeInfo kArrTurboCommandTypeInfo[kNumTurboCommandTypes];

    // A name not in the table (the match is case-sensitive) gives stop.
    explicit CDITTurboCommand(const wxString& strCommandName)
        : CDataInfo(eDITTurboCommand), m_eType(GetType(strCommandName)) {}
    explicit CDITTurboCommand(eTurboCommandType eType) : CDataInfo(eDITTurboCommand), m_eType(eType) {}

    eTurboCommandType getType() const { return m_eType; }

    static eTurboCommandType GetType(const wxString& strCommandName);
    // Empty for a number that is not in the table.
    static wxString GetAction(int iType);

private:
    eTurboCommandType m_eType;
};

// The item lists of the data manager. Their nodes are the positions that
// every part of the program passes around.
//
// The toolkit's typed list, with one addition: the nodes it makes come
// from a block pool. Its node class (made by the toolkit's macro) cannot
// take an allocator of its own, so the list makes nodes of a derived
// class that has one; the toolkit deletes nodes through their virtual
// destructor, which frees each node the way it was allocated.
WX_DECLARE_LIST_3(CDataInfo, CDataInfo, CDataInfoListBase, wxCDataInfoListNode, class);

class CDataInfoList : public CDataInfoListBase {
public:
    CDataInfoList(wxKeyType keyType = wxKEY_NONE) : CDataInfoListBase(keyType) {}
    CDataInfoList(const CDataInfoList& list) : CDataInfoListBase(list.GetKeyType()) { Assign(list); }
    CDataInfoList& operator=(const CDataInfoList& list)
    {
        CDataInfoListBase::operator=(list);
        return *this;
    }
    // Deleting the contents (when switched on) happens in the base.
    ~CDataInfoList() override = default;

protected:
    wxNodeBase* CreateNode(wxNodeBase* pPrevious, wxNodeBase* pNext, void* pData,
                           const wxListKey& key = wxDefaultListKey) override;
};
