#include "docmodel_serializer/DOCFileParser.h"

#include <algorithm>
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
    std::vector<char> output(kChunkSize + 1);
    long long llRead = 0;
    while (llRead < llLength) {
        const size_t nWant = static_cast<size_t>(std::min<long long>(llLength - llRead, kChunkSize));
        const size_t nGot = stream.read(input.data(), nWant);
        if (nGot == 0)
            break;
        size_t nOutput = 0;
        removeUnsupportedChars(input.data(), nGot, output.data(), nOutput);
        CCharacterParser parser(m_pDataManager, CTextDecoding::decodeBytes(output.data(), nOutput));
        if (!parser.load())
            return false;
        llRead += static_cast<long long>(nGot);
    }
    return true;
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
