// Reads one page file of the PDF page tool into the model, between a
// start-page and an end-page marker.
//
// Page file: <pages><version/><page number="N"><flow><block><line>text
// </line>...</block></flow></page></pages>; "font" (attribute "face"),
// "b", "i", "u" and "a" may wrap text inside a line and are descended
// into; every other element is skipped with its content.
//
// The tool gives lines, not paragraphs, so each page is measured first:
// every line's length in characters, the RMS of each block's line lengths
// and the RMS of each flow's block values. A line end becomes a space when
// the line is at least 85 % of the larger of its block's and its flow's
// RMS (the line was wrapped) and a newline otherwise; a block's last line
// ends with a newline, and the block adds one more. A word hyphenated at a
// line end is joined with its continuation at the start of the block's
// next line (with a space item before it). At a block's last line (a
// page header such as "-2-", a column's or the page's end above a footer)
// it stays as it is, hyphen and all: the next block is not its second half.
//
// Text outside any line (the tool writes none) becomes words of its own
// line; blank text there is ignored.
#pragma once

#include <vector>

#include <wx/dynarray.h>
#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;
class wxXmlNode;

class CBlockInfo {
public:
    wxUint32 m_uiRMS = 0;
    wxArrayInt m_arrLineLengths;
};
using CBlockInfoArray = std::vector<CBlockInfo>;

class CFlowInfo {
public:
    // Appends each block's RMS, in order.
    void generateArrayOfBlockRMSValues(wxArrayInt& arrValues) const;

    wxUint32 m_uiRMS = 0;
    CBlockInfoArray m_arrBlocks;
};
using CFlowInfoArray = std::vector<CFlowInfo>;

class CXpdfPagesXMLParser : public CXMLParser, public CDataManagerSerializerBase {
public:
    static constexpr const char* kPagesElementName = "pages";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kPageElementName = "page";
    static constexpr const char* kNumberElementName = "number";
    static constexpr const char* kFlowElementName = "flow";
    static constexpr const char* kBlockElementName = "block";
    static constexpr const char* kLineElementName = "line";
    static constexpr const char* kFontElementName = "font";
    static constexpr const char* kFontFaceElementName = "face";
    static constexpr const char* kBoldElementName = "b";
    static constexpr const char* kItalicElementName = "i";
    static constexpr const char* kUnderlinedElementName = "u";
    static constexpr const char* kAnchorElementName = "a";
    // A line at least this share (in percent) of the larger RMS was wrapped.
    static constexpr wxUint32 kWrappedLinePercent = 85;

    CXpdfPagesXMLParser(CDataManager* pDataManager, const wxString& strPath);

    void zeroInit();
    const wxString& getVersion() const { return m_strVersion; }
    const CFlowInfoArray& getFlows() const { return m_arrFlows; }

    bool loadFromXML(wxXmlNode* pNode) override;

    // Where a walk stands: the same rules place a flow, block or line in
    // the measurement and in the reading, so their indexes always agree.
    // A block counts only inside a flow and a line only inside a block;
    // out of place, they are descended into like the inline elements.
    struct CWalkContext {
        bool m_bInFlow = false;
        bool m_bInBlock = false;
        bool m_bInLine = false;
    };

    // Measures the page's flows, blocks and lines.
    bool generatePageStatistics(const wxXmlNode* pPage);
    bool generateFlowStatistics();

private:
    void iterateLineTextDataCommon(const wxXmlNode* pNode);
    bool parsePageElement(const wxXmlNode* pPage);
    bool parseNodeCommon(const wxXmlNode* pParent, const CWalkContext& context);
    bool parseTextNodeElement(const wxXmlNode* pNode);
    bool addStringDataCommon(const wxString& strText);
    bool addLooseText(const wxString& strText);
    bool addDITSpace();
    bool addDITNewline(unsigned int uiCount);
    // The measured line at the walk's position; NULL outside a line.
    const CBlockInfo* currentBlock() const;
    const CFlowInfo* currentFlow() const;
    bool isInLine() const;
    bool nextLineOfBlockHasText() const;

    wxString m_strVersion;
    CFlowInfoArray m_arrFlows;
    wxInt32 m_nCurrentFlow = -1;
    wxInt32 m_nCurrentBlock = -1;
    wxInt32 m_nCurrentLine = -1;
    wxInt32 m_nLineChars = 0;
    wxString m_strHyphenFragment;
};
