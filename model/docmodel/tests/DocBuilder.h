// Test-side document building: turns a short text into word, space and
// newline items of a data manager, finds nodes by word, and renders a
// list back as text, so that tests read like the text they test.
//
//   CDocBuilder::appendText(dm, "The cat sat.\nIt ran.");
//   wxCDataInfoListNode* pCat = CDocBuilder::findWordNode(dm, "cat");
//   EXPECT_EQ(CDocBuilder::render(dm), "The cat sat.\nIt ran.");
//
// Every blank gives one space item, every "\n" one newline item, and
// every run of other characters one word. Not the program's text parser.
#pragma once

#include <wx/string.h>

#include "docmodel/DataManager.h"

class CDocBuilder {
public:
    // Appends the text to the active list through addData (so the words
    // are numbered), each word with a copy of the style when one is given.
    // Gives the node of the first item appended, NULL for an empty text.
    static wxCDataInfoListNode* appendText(CDataManager& dataManager, const wxString& strText,
                                           const CStyleInfo* pStyleInfo = NULL)
    {
        wxCDataInfoListNode* pFirst = NULL;
        wxString strWord;
        auto keep = [&pFirst](wxCDataInfoListNode* pNode) {
            if (!pFirst)
                pFirst = pNode;
        };
        auto flushWord = [&]() {
            if (!strWord.empty())
                keep(dataManager.addData(new CDITWord(strWord, pStyleInfo)));
            strWord.clear();
        };
        for (wxUniChar ch : strText) {
            if (ch == ' ') {
                flushWord();
                keep(dataManager.addData(new CDITSpace));
            } else if (ch == '\n') {
                flushWord();
                keep(dataManager.addData(new CDITNewline));
            } else {
                strWord += ch;
            }
        }
        flushWord();
        return pFirst;
    }

    // The n-th word (from 1) of the active list; NULL when it has fewer.
    static wxCDataInfoListNode* nthWordNode(const CDataManager& dataManager, size_t nWord)
    {
        size_t nSeen = 0;
        for (wxCDataInfoListNode* pNode = dataManager.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (pNode->GetData()->getDataInfoType() == eDITWord && ++nSeen == nWord)
                return pNode;
        }
        return NULL;
    }

    // The n-th occurrence (from 1) of a word with exactly this text.
    static wxCDataInfoListNode* findWordNode(const CDataManager& dataManager, const wxString& strWord,
                                             size_t nOccurrence = 1)
    {
        size_t nSeen = 0;
        for (wxCDataInfoListNode* pNode = dataManager.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (wordAt(pNode) == strWord && pNode->GetData()->getDataInfoType() == eDITWord && ++nSeen == nOccurrence)
                return pNode;
        }
        return NULL;
    }

    // The node at a 0-based position of the active list; NULL past the end.
    static wxCDataInfoListNode* nthNode(const CDataManager& dataManager, size_t nPos)
    {
        wxCDataInfoListNode* pNode = dataManager.getDataHeadNode();
        for (size_t n = 0; pNode && n < nPos; ++n)
            pNode = pNode->GetNext();
        return pNode;
    }

    // The 0-based position of a node in the active list; -1 when absent.
    static int positionOf(const CDataManager& dataManager, const wxCDataInfoListNode* pWanted)
    {
        int iPos = 0;
        for (wxCDataInfoListNode* pNode = dataManager.getDataHeadNode(); pNode; pNode = pNode->GetNext(), ++iPos) {
            if (pNode == pWanted)
                return iPos;
        }
        return -1;
    }

    // The text of a word node; empty for any other node or NULL.
    static wxString wordAt(const wxCDataInfoListNode* pNode)
    {
        if (!pNode || pNode->GetData()->getDataInfoType() != eDITWord)
            return wxString();
        return static_cast<const CDITWord*>(pNode->GetData())->getWord();
    }

    // The list as text: words as their text (highlighted ones as *word*
    // when bMarkHighlights), a blank per space, "\n" per newline, and the
    // other items as markers: {Dog1} {N2} {C3} {G4} {Q5} {page1} {/page1}
    // {rest2} {sustain2} {mail0} {attachment0} {announce} {skip} {review}
    // {link:keyword} {tag:name} ({tag} for the default colour)
    // {view:toc_view} {command:play}.
    static wxString render(const CDataInfoList& list, bool bMarkHighlights = false)
    {
        wxString strOut;
        for (wxCDataInfoListNode* pNode = list.GetFirst(); pNode; pNode = pNode->GetNext())
            strOut += renderItem(*pNode->GetData(), bMarkHighlights);
        return strOut;
    }

    static wxString render(const CDataManager& dataManager, bool bMarkHighlights = false)
    {
        const CDataInfoList* pList = dataManager.getActiveDataInfoList();
        return pList ? render(*pList, bMarkHighlights) : wxString();
    }

    static wxString renderItem(const CDataInfo& item, bool bMarkHighlights = false)
    {
        auto number = [&item]() { return static_cast<const CDITSize_tRefBase&>(item).getValue(); };
        switch (item.getDataInfoType()) {
        case eDITWord: {
            const CDITWord& word = static_cast<const CDITWord&>(item);
            if (bMarkHighlights && word.getStyleInfo().isOn(eStyleHighlight))
                return "*" + word.getWord() + "*";
            return word.getWord();
        }
        case eDITSpace:
            return " ";
        case eDITNewline:
            return "\n";
        case eDITDogearRef:
            return wxString::Format("{Dog%u}", number());
        case eDITUserNoteRef:
            return wxString::Format("{N%u}", number());
        case eDITCourseNoteRef:
            return wxString::Format("{C%u}", number());
        case eDITGlossaryNoteRef:
            return wxString::Format("{G%u}", number());
        case eDITQuorNoteRef:
            return wxString::Format("{Q%u}", number());
        case eDITRest:
            return wxString::Format("{rest%u}", number());
        case eDITSustain:
            return wxString::Format("{sustain%u}", number());
        case eDITEmailItem:
            return wxString::Format("{mail%u}", number());
        case eDITEmailItemAttachmentInfoRef:
            return wxString::Format("{attachment%u}", number());
        case eDITEmailItemAttachmentAnnounce:
            return "{announce}";
        case eDITEmailItemAttachmentSkip:
            return "{skip}";
        case eDITAssessmentReview:
            return "{review}";
        case eDITPageInfoRef: {
            const wxCPageInfoListNode* pNode = static_cast<const CDITPageInfoRef&>(item).getPageInfoListNode();
            if (!pNode)
                return "{page?}";
            const CPageInfo* pPage = pNode->GetData();
            return wxString::Format(pPage->isStartPage() ? "{page%u}" : "{/page%u}", pPage->getPageNum());
        }
        case eDITLinkInfoRef: {
            const wxCLinkInfoListNode* pNode = static_cast<const CDITLinkInfoRef&>(item).getLinkInfoListNode();
            return "{link:" + (pNode ? pNode->GetData()->getKeyword() : wxString()) + "}";
        }
        case eDITTagInfoRef: {
            const wxCTagInfoListNode* pNode = static_cast<const CDITTagInfoRef&>(item).getTagInfoListNode();
            return pNode ? "{tag:" + pNode->GetData()->getName() + "}" : wxString("{tag}");
        }
        case eDITChangeView:
            return "{view:" + CDITChangeView::GetViewName(static_cast<const CDITChangeView&>(item).getViewType()) + "}";
        case eDITTurboCommand:
            return "{command:" + CDITTurboCommand::GetAction(static_cast<const CDITTurboCommand&>(item).getType()) + "}";
        }
        return "{?}";
    }
};
