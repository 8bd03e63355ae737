// The one XML loader under every XML format.
//
// Checks: no crash, leak or stack exhaustion on any input; an accepted
// tree is never deeper than the limit; a refusal says why; and, on inputs
// small enough for the toolkit's own loader (whose text gathering is not
// linear), every document the loader accepts is one the toolkit's loader
// accepts too, with the same tree, which is what the loader promises. (Not
// the declaration's values: the toolkit scans those by hand and misreads
// a declaration with white space around its '=', where the loader takes
// expat's; nor documents that declare an entity, whose references in text
// the toolkit drops.)
#include <algorithm>
#include <memory>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "FuzzSupport.h"
#include "xmlload/XmlLoader.h"

namespace {

int depthOf(const wxXmlNode* pNode)
{
    int nDepth = 0;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext())
        nDepth = std::max(nDepth, depthOf(pChild));
    return nDepth + (pNode->GetType() == wxXML_ELEMENT_NODE ? 1 : 0);
}

std::string describe(const wxXmlNode* pNode)
{
    std::string strOut = std::to_string(pNode->GetType()) + ":" + pNode->GetName().utf8_string() + "[" +
                         pNode->GetContent().utf8_string() + "]@" + std::to_string(pNode->GetLineNumber());
    for (const wxXmlAttribute* pAttr = pNode->GetAttributes(); pAttr; pAttr = pAttr->GetNext())
        strOut += " " + pAttr->GetName().utf8_string() + "=\"" + pAttr->GetValue().utf8_string() + "\"";
    strOut += "{";
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext())
        strOut += describe(pChild);
    return strOut + "}";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CXmlLoader loader;
    wxXmlDocument doc;
    const bool bLoaded = loader.loadBytes(reinterpret_cast<const char*>(pData), nSize, doc);
    if (!bLoaded) {
        QV_FUZZ_CHECK(loader.getError() != CXmlLoader::kErrorNone && !loader.getErrorMessage().empty(),
                      "a refusal says why");
        QV_FUZZ_CHECK(!doc.IsOk(), "a refused document has no tree");
        return 0;
    }
    QV_FUZZ_CHECK(doc.IsOk() && doc.GetDocumentNode(), "an accepted document has a tree");
    QV_FUZZ_CHECK(depthOf(doc.GetDocumentNode()) <= CXmlLoader::kMaxDepth, "never deeper than the limit");

    if (nSize > 64 * 1024)
        return 0;
    // The toolkit's loader drops a reference to an internal entity in text
    // (its handler of everything else swallows it); the loader expands it,
    // as XML asks. Such documents are not compared.
    static const char kEntity[] = "<!ENTITY";
    if (std::search(pData, pData + nSize, kEntity, kEntity + sizeof kEntity - 1) != pData + nSize)
        return 0;
    wxMemoryInputStream stream(pData, nSize);
    wxXmlDocument other;
    bool bOtherLoaded;
    {
        wxLogNull noLog;
        bOtherLoaded = other.Load(stream, wxString(), wxXMLDOC_KEEP_WHITESPACE_NODES);
    }
    QV_FUZZ_CHECK(bOtherLoaded, "the toolkit's loader takes it too");
    const std::string strOurs = describe(doc.GetDocumentNode());
    const std::string strTheirs = describe(other.GetDocumentNode());
    QV_FUZZ_CHECK(strOurs == strTheirs, "the same tree:\n" + strOurs.substr(0, 3000) + "\n----\n" +
                                            strTheirs.substr(0, 3000));
    return 0;
}
