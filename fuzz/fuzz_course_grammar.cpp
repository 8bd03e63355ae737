// The course text grammar: command lines ("<tag ...>", "<toc ...>",
// "<change_view ...>", "<turbo_command ...>", links) and, in text lines,
// markers between "~" (rests, sustains, tag switches) and note references
// ("~{C12}").
//
// Checks: when the text is accepted, its words are exactly the words of
// the text lines outside the markers (a marker still open at the line's
// end goes with its text), in order; every item the grammar appends is of
// a kind it may append; no file is written anywhere.
#include <wx/mstream.h>

#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/OBLFileParser.h"

namespace {

class CCourseTextParser : public COBLFileParser {
public:
    explicit CCourseTextParser(CDataManager* pDataManager) : COBLFileParser(pDataManager, wxString()) {}
    bool parseText(const std::string& bytes)
    {
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        return parseDIZFileData(stream);
    }
};

std::vector<wxString> expectedWords(const std::string& bytes)
{
    std::vector<wxString> words;
    auto add = [&words](const wxString& strText) {
        const std::vector<wxString> more = qvfuzz::splitWords(strText);
        words.insert(words.end(), more.begin(), more.end());
    };
    for (const wxString& strRaw : qvfuzz::expectedLines(bytes)) {
        const wxString strLine = qvfuzz::blankedForWords(strRaw);
        if (strLine.StartsWith("<"))
            continue;
        wxString strText;
        for (size_t i = 0; i < strLine.length(); ++i) {
            if (strLine[i] != '~') {
                strText += strLine[i];
                continue;
            }
            add(strText);
            strText.clear();
            const bool bNote = i + 1 < strLine.length() && strLine[i + 1] == '{';
            const size_t nClose = strLine.find(bNote ? '}' : '~', i + 1);
            if (nClose == wxString::npos) {
                i = strLine.length();
                break;
            }
            i = nClose;
        }
        add(strText);
    }
    return words;
}

const int kGrammarItems = eDITWord | eDITSpace | eDITNewline | eDITLinkInfoRef | eDITRest | eDITSustain |
                          eDITTagInfoRef | eDITCourseNoteRef | eDITGlossaryNoteRef | eDITQuorNoteRef |
                          eDITUserNoteRef | eDITChangeView | eDITTurboCommand;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string bytes(reinterpret_cast<const char*>(pData), nSize);
    qvfuzz::resetModel();
    CDataManager& dm = qvfuzz::model();
    bool bAccepted;
    {
        CCourseTextParser parser(&dm);
        bAccepted = parser.parseText(bytes);
    }
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext())
        QV_FUZZ_CHECK((pNode->GetData()->getDataInfoType() & kGrammarItems) != 0, "an item of the grammar");
    if (bAccepted) {
        const std::vector<wxString> expected = expectedWords(bytes);
        const std::vector<wxString> words = qvfuzz::modelWords(dm);
        for (size_t i = 0; i < words.size() && i < expected.size(); ++i)
            QV_FUZZ_CHECK(words[i] == expected[i], "word " + std::to_string(i) + ": " + qvfuzz::show(words[i]) +
                                                       " instead of " + qvfuzz::show(expected[i]));
        QV_FUZZ_CHECK(words.size() == expected.size(),
                      std::to_string(words.size()) + " words instead of " + std::to_string(expected.size()));
    }
    qvfuzz::checkSandbox();
    return 0;
}
