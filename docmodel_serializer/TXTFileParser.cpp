/*
 * Loads a plain-text file into the data manager in three stages. doPreLoad opens the file and
 * gives the document the "txt" extension. doLoad reads lines and passes them in chunks through
 * cleanAndReflow and a character parser. doPostLoad cuts virtual pages once all items exist.
 */
#include "docmodel_serializer/TXTFileParser.h"

#include "docmodel/DataManager.h"
#include "docmodel_serializer/CharacterParser.h"
#include "docmodel_serializer/TextLineReader.h"
#include "velmodata/QVFormattingUtils.h"
#include "velmodata/VelmoColours.h"

CTXTFileParser::CTXTFileParser(CDataManager* pDataManager, const wxString& strPath)
    : CFileParser(strPath), CDataManagerSerializerBase(pDataManager)
{
}

bool CTXTFileParser::doPreLoad()
{
    if (!m_pDataManager || !CFileParser::doPreLoad())
        return false;
    wxFileName documentName(m_fileName);
    // Only the extension changes, so "notes.html" becomes "notes.txt" in the same folder.
    documentName.SetExt(kTXTExtension);
    m_pDataManager->setFileName(documentName);
    return true;
}

bool CTXTFileParser::doLoad()
{
    if (!m_pDataManager || !m_pInputStream)
        return false;
    CTextLineReader reader(*m_pInputStream);
    wxString strChunk;
    // Twice the threshold, because a chunk can overshoot it by one long line before it is
    // processed.
    strChunk.reserve(2 * kChunkLength);
    wxString strLine;
    while (reader.readLine(strLine)) {
        strChunk += strLine;
        // The reader strips line ends; putting one back lets joinLines see where the file's lines
        // broke.
        strChunk += wxChar(CVelmoChars::kNewlineChar);
        // Chunks close only after a whole line: lines of 3000 and 2000 characters give one chunk
        // of 5002 (newlines included), since 3001 is still below 4096.
        if (strChunk.length() >= kChunkLength) {
            if (!processChunk(strChunk))
                return false;
            strChunk.clear();
        }
    }
    // A read error fails before the last partial chunk is processed; items from earlier chunks
    // stay in the model.
    if (reader.hasReadError())
        return false;
    // The rest may be empty, as for an empty file.
    return processChunk(strChunk);
}

bool CTXTFileParser::doPostLoad()
{
    return CFileParser::doPostLoad() && m_pDataManager && m_pDataManager->generateVirtualPages();
}

bool CTXTFileParser::cleanAndReflow(wxString& strText)
{
    CQVFormattingUtils utils;
    return utils.replaceUnsupportedCharacters(strText) && utils.joinLines(strText, true) &&
           utils.removeMultipleNewlines(strText);
}

bool CTXTFileParser::processChunk(wxString& strChunk)
{
    if (!cleanAndReflow(strChunk))
        return false;
    CCharacterParser parser(m_pDataManager, strChunk);
    return parser.load();
}
