#include "docmodel_serializer/DOCFileParser.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/CharacterParser.h"
#include "docmodel_serializer/OLEStorage.h"
#include "velmodata/TextDecoding.h"
#include "velmodata/UserMessage.h"
#include "velmodata/VelmoColours.h"

namespace {

unsigned long long readUint32(const unsigned char* p)
{
    return p[0] * CDOCFileParser::kPower_256_to_0 + p[1] * CDOCFileParser::kPower_256_to_1 +
           p[2] * CDOCFileParser::kPower_256_to_2 + p[3] * CDOCFileParser::kPower_256_to_3;
}

}  // namespace

CDOCFileParser::CDOCFileParser(CDataManager* pDataManager, const wxString& strPath)
    : CFileParser(strPath), CDataManagerSerializerBase(pDataManager)
{
}

bool CDOCFileParser::doPreLoad()
{
    if (!m_pDataManager || !CFileParser::doPreLoad())
        return false;
    wxFileName documentName(m_fileName);
    documentName.SetExt(kDOCExtension);
    m_pDataManager->setFileName(documentName);
    closeInputStream();
    return true;
}

bool CDOCFileParser::doLoad()
{
    if (!m_pDataManager)
        return false;
    COLEStorage storage;
    if (!storage.open(m_fileName.GetFullPath())) {
        wxLogError("%s", kStorageErrorMessage);
        return false;
    }
    std::unique_ptr<COLEStream> pStream = storage.openStream(kWordDocumentStreamName);
    if (!pStream) {
        wxLogError("%s", kStreamErrorMessage);
        return false;
    }
    // A stream too short for the fields we read is damaged; the rest of the
    // header is zero-filled.
    unsigned char header[kHeaderSize] = {};
    const size_t nHeader = pStream->read(header, kHeaderSize);
    if (nHeader < kFcMacOffset + 4) {
        wxLogError("%s", kStreamErrorMessage);
        return false;
    }
    const unsigned int uiNFib = header[kNFibOffset] + header[kNFibOffset + 1] * 256u;
    if (uiNFib <= kMaxNFibWithoutText)
        return true;
    if (header[kFlagsOffset] & kComplexFlag)
        return parseComplexFile(header, *pStream);
    return parseNonComplexFile(header, *pStream);
}

bool CDOCFileParser::doPostLoad()
{
    return CFileParser::doPostLoad() && m_pDataManager && m_pDataManager->generateVirtualPages();
}

wxString CDOCFileParser::getComplexFileMessage()
{
    return wxString("This document has been detected as a 'complex' MSWord \n") +
           "document.  MSWord files in this format are currently \n" + "not supported. \n" + "\n" +
           "Workaround: Open this document in MSWord and save \n" +
           "to a new file name.  By doing this, the file should \n" +
           "be saved in a 'non-complex' format, which is supported.\n" + "After this, try re-opening the new file.\n";
}

bool CDOCFileParser::parseComplexFile(const unsigned char*, COLEStream&)
{
    CUserMessageSeam::show(getComplexFileMessage(), kInvalidFormatCaption, wxOK | wxICON_INFORMATION);
    return false;
}

bool CDOCFileParser::parseNonComplexFile(const unsigned char* pHeader, COLEStream& stream)
{
    const long long llMin = static_cast<long long>(readUint32(pHeader + kFcMinOffset));
    const long long llMac = static_cast<long long>(readUint32(pHeader + kFcMacOffset));
    const long long llLength = llMac - llMin;
    if (llLength <= 0)
        return true;
    if (!stream.seek(static_cast<uint64_t>(llMin))) {
        // The text would start past the stream's end: nothing to read.
        return true;
    }
    std::vector<unsigned char> input(kChunkSize);
    // The stream is read in chunks, but only whole paragraphs are decoded
    // and split: a word or a character that a chunk's end cuts waits for
    // the rest of it. Only the new bytes are searched for the last
    // paragraph mark, so a long paragraph costs linear time.
    std::string pending;
    long long llRead = 0;
    while (llRead < llLength) {
        const size_t nWant = static_cast<size_t>(std::min<long long>(llLength - llRead, kChunkSize));
        const size_t nGot = stream.read(input.data(), nWant);
        if (nGot == 0)
            break;
        const size_t nOld = pending.size();
        pending.resize(nOld + nGot + 1);
        size_t nOutput = 0;
        removeUnsupportedChars(input.data(), nGot, &pending[nOld], nOutput);
        pending.resize(nOld + nOutput);
        size_t nEnd = pending.size();
        while (nEnd > nOld && pending[nEnd - 1] != CVelmoChars::kNewlineChar)
            --nEnd;
        if (nEnd > nOld) {
            if (!parseText(pending.data(), nEnd))
                return false;
            pending.erase(0, nEnd);
        }
        llRead += static_cast<long long>(nGot);
    }
    return pending.empty() || parseText(pending.data(), pending.size());
}

bool CDOCFileParser::parseText(const char* pText, size_t nLength)
{
    CCharacterParser parser(m_pDataManager, CTextDecoding::decodeBytes(pText, nLength));
    return parser.load();
}

bool CDOCFileParser::removeUnsupportedChars(const unsigned char* pInput, size_t nInput, char* pOutput, size_t& nOutput)
{
    size_t nOut = 0;
    for (size_t n = 0; n < nInput; ++n) {
        const unsigned char byte = pInput[n];
        if (byte == static_cast<unsigned char>(CVelmoChars::kCarriageReturnChar) ||
            byte == static_cast<unsigned char>(CVelmoChars::kNewlineChar))
            pOutput[nOut++] = CVelmoChars::kNewlineChar;
        else if (byte >= 32)
            pOutput[nOut++] = static_cast<char>(byte);
    }
    pOutput[nOut] = '\0';
    nOutput = nOut;
    return true;
}
