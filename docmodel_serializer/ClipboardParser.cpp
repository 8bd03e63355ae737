/*
 * Implements the clipboard's text parser by reusing the text-file cleaning and the character
 * parser: doPreLoad names the document, doLoad reads, cleans and splits the clipboard's text, and
 * doPostLoad cuts the result into virtual pages.
 */
#include "docmodel_serializer/ClipboardParser.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/CharacterParser.h"
#include "docmodel_serializer/TXTFileParser.h"

bool CTXTClipboardParser::doPreLoad()
{
    // The base class's pre-load must succeed before the name is set.
    if (!m_pDataManager || !CClipboardParser::doPreLoad())
        return false;
    m_pDataManager->setFileName(wxFileName(kClipboardDisplayName));
    return true;
}

bool CTXTClipboardParser::doLoad()
{
    if (!m_pDataManager)
        return false;
    wxString strText;
    {
        // Closed again on every path when the locker goes.
        wxClipboardLocker clipboardLocker;
        if (!clipboardLocker)
            return true;
        // Either Unicode or plain text is accepted; a failed GetData leaves the text empty, which
        // is still cleaned and parsed.
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject textData;
            if (wxTheClipboard->GetData(textData))
                strText = textData.GetText();
        }
    }
    if (!CTXTFileParser::cleanAndReflow(strText))
        return false;
    CCharacterParser parser(m_pDataManager, strText);
    return parser.load();
}

bool CTXTClipboardParser::doPostLoad()
{
    // Pages are made only when the base class's post-load succeeds.
    return CClipboardParser::doPostLoad() && m_pDataManager && m_pDataManager->generateVirtualPages();
}
