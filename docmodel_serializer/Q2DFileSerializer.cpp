/*
 * Loads and saves the Q2D format: a Blowfish-encrypted preamble followed by an encrypted header
 * part and an encrypted body part. Loading decrypts the preamble and picks the header and body
 * passwords from the version strings it names. It then splits the rest into two working files by
 * the recorded header length, decodes them and reads them with the header and body XML
 * serializers. Saving runs the same steps backwards into the output stream the file writer opened,
 * and cleanup deletes the working files when the serializer is destroyed.
 */
#include "docmodel_serializer/Q2DFileSerializer.h"

#include <cstring>
#include <memory>
#include <vector>
#include <wx/ffile.h>
#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/Q2DXMLSerializers.h"
#include "velmodata/BlowfishCodec.h"
#include "velmodata/BlowfishFile.h"
#include "velmodata/BuildSettings.h"

// Each row pairs a header version string with the header password and a body version string with
// the body password; the preamble's version strings select the rows on load.
const CQ2DFileSerializer::CVersionInfo CQ2DFileSerializer::kVersionInfo[] = {
    {"00001.00", qv_build::kQ2DHeaderPasswordV1, "00001.00", qv_build::kQ2DBodyPasswordV1},
};
// The row count, used to bound the row indexes.
const int CQ2DFileSerializer::kNumVersionInfo = sizeof(kVersionInfo) / sizeof(kVersionInfo[0]);

namespace {

// Small enough to come from the heap rather than a fresh mapping each call.
const size_t kCopyChunk = 1 << 16;
// Working files hold the document in the clear.
const int kPrivateFileMode = 0600;

// The block's text: its characters up to the first NUL, at most eight.
std::string blockText(const unsigned char* pBlock)
{
    size_t n = 0;
    while (n < CQ2DFileSerializer::kPreambleBlockSize && pBlock[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(pBlock), n);
}

void putBlockText(unsigned char* pBlock, const std::string& strText)
{
    // The block is zero-filled first, so a shorter text ends in NUL padding that blockText stops
    // at, and a longer one is cut at the block size.
    std::memset(pBlock, 0, CQ2DFileSerializer::kPreambleBlockSize);
    std::memcpy(pBlock, strText.data(), std::min<size_t>(strText.size(), CQ2DFileSerializer::kPreambleBlockSize));
}

// The length block must be a decimal number and nothing else.
bool parseLength(const std::string& strText, unsigned long& ulLength)
{
    if (strText.empty())
        return false;
    ulLength = 0;
    // Example: "00000400" gives 400, while "4OO", a blank or an empty block is refused; blockText
    // supplies at most eight digits, so the value cannot overflow.
    for (char ch : strText) {
        if (ch < '0' || ch > '9')
            return false;
        ulLength = ulLength * 10 + static_cast<unsigned long>(ch - '0');
    }
    return true;
}

// Copies exactly nBytes from the open file into a new file at strPath.
bool copyToFile(wxFFile& input, wxFileOffset nBytes, const wxString& strPath)
{
    CSafeFileOutput output(strPath, kPrivateFileMode);
    if (!output.open())
        return false;
    std::vector<char> buffer(static_cast<size_t>(std::min<wxFileOffset>(nBytes, kCopyChunk)) + 1);
    while (nBytes > 0) {
        const size_t nWant = static_cast<size_t>(std::min<wxFileOffset>(nBytes, kCopyChunk));
        // A file shorter than the length read from the preamble makes a read come up short, and
        // the copy fails.
        if (input.Read(buffer.data(), nWant) != nWant)
            return false;
        output.getStream()->Write(buffer.data(), nWant);
        if (output.getStream()->LastWrite() != nWant)
            return false;
        nBytes -= static_cast<wxFileOffset>(nWant);
    }
    // The commit is reached only after every byte was read and written; an earlier return never
    // reaches it.
    return output.commit();
}

// Appends the whole file to the stream.
bool appendFile(const wxString& strPath, wxOutputStream& stream)
{
    wxFFile input;
    if (!input.Open(strPath, "rb"))
        return false;
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        const size_t nRead = input.Read(buffer.data(), buffer.size());
        // A zero read is either the end or a read error, and Error() tells them apart.
        if (nRead == 0)
            return !input.Error();
        stream.Write(buffer.data(), nRead);
        if (stream.LastWrite() != nRead)
            return false;
    }
}

}  // namespace

CQ2DFileSerializer::CQ2DFileSerializer(CDataManager* pDataManager, const wxString& strPath)
    : CFileSerializer(strPath), CDataManagerSerializerBase(pDataManager)
{
}

CQ2DFileSerializer::~CQ2DFileSerializer()
{
    cleanup();
}

wxFileName CQ2DFileSerializer::documentFileName() const
{
    wxFileName fileName(m_fileName);
    fileName.SetExt(kQ2DExtension);
    return fileName;
}

bool CQ2DFileSerializer::createTmpFileNames()
{
    if (!m_pDataManager || !m_fileName.IsOk())
        return false;
    const wxString strFolder = m_pDataManager->getTmpDirPath();
    if (strFolder.empty())
        return false;
    // Example: for report.q2d and working folder W, the names are W/report_header.tmp and
    // W/report_body.tmp, since GetName drops the extension.
    const wxString strName = m_fileName.GetName();
    m_tmpHeaderFileName.Assign(strFolder, wxString::Format("%s_%s.tmp", strName, "header"));
    m_tmpBodyFileName.Assign(strFolder, wxString::Format("%s_%s.tmp", strName, "body"));
    return true;
}

bool CQ2DFileSerializer::cleanup()
{
    for (const wxFileName* pFile : {&m_tmpHeaderFileName, &m_tmpBodyFileName}) {
        // Names not yet set and files already gone are skipped; the first file that cannot be
        // removed stops the loop with false.
        if (pFile->IsOk() && pFile->FileExists() && !wxRemoveFile(pFile->GetFullPath()))
            return false;
    }
    return true;
}

bool CQ2DFileSerializer::codecHeaderFile(bool bEncode, int iVersionRow)
{
    // The row comes from the preamble or from the current version index, and an out-of-range row
    // is refused before the table is read.
    if (iVersionRow < 0 || iVersionRow >= kNumVersionInfo)
        return false;
    CBlowfishFile file(kVersionInfo[iVersionRow].pszHeaderPassword, m_tmpHeaderFileName.GetFullPath());
    return bEncode ? file.encode() : file.decode();
}

bool CQ2DFileSerializer::codecBodyFile(bool bEncode, int iVersionRow)
{
    if (iVersionRow < 0 || iVersionRow >= kNumVersionInfo)
        return false;
    CBlowfishFile file(kVersionInfo[iVersionRow].pszBodyPassword, m_tmpBodyFileName.GetFullPath());
    return bEncode ? file.encode() : file.decode();
}

// ---- Load ----------------------------------------------------------------------

bool CQ2DFileSerializer::doPreLoad()
{
    // The file is opened by the steps themselves.
    if (!m_pDataManager || !m_fileName.IsOk())
        return false;
    // The document takes the file's path with the Q2D extension, whatever extension the opened
    // file had.
    m_pDataManager->setFileName(documentFileName());
    return true;
}

bool CQ2DFileSerializer::doLoad()
{
    // The working names must exist before the decoded files are written to them, and the header is
    // read before the body.
    if (!createTmpFileNames() || !generateDecodedFiles())
        return false;
    CQ2DHeaderXMLSerializer header(m_pDataManager, m_tmpHeaderFileName.GetFullPath());
    if (!header.load())
        return false;
    CQ2DBodyXMLSerializer body(m_pDataManager, m_tmpBodyFileName.GetFullPath());
    return body.load();
}

bool CQ2DFileSerializer::doPostLoad()
{
    if (!CFileSerializer::doPostLoad())
        return false;
    // A document whose body brought pages keeps them; only an empty page collection gets virtual
    // pages.
    if (!m_pDataManager->getPageManager()->getDataColl()->IsEmpty())
        return true;
    return m_pDataManager->generateVirtualPages();
}

bool CQ2DFileSerializer::generateDecodedFiles()
{
    wxLogNull noLog;  // the caller reports a failed open in its own words
    wxFFile input;
    if (!input.Open(m_fileName.GetFullPath(), "rb"))
        return false;
    const wxFileOffset nFileSize = input.Length();
    if (nFileSize < static_cast<wxFileOffset>(kPreambleSize))
        return false;

    CBlowfishCodec codec;
    if (!codec.setPassword(qv_build::kQ2DPreamblePassword))
        return false;
    unsigned char preamble[kPreambleSize];
    // The preamble is decrypted in memory with the fixed preamble password, while the two parts
    // are copied still encrypted.
    if (input.Read(preamble, kPreambleSize) != kPreambleSize || !codec.decrypt(preamble, kPreambleSize))
        return false;

    const std::string strHeaderVersion = blockText(preamble);
    const std::string strBodyVersion = blockText(preamble + kPreambleBlockSize);
    int iHeaderRow = -1;
    int iBodyRow = -1;
    // Header and body rows are looked up separately, the first matching row winning, so a file may
    // pair rows of different versions.
    for (int i = 0; i < kNumVersionInfo; ++i) {
        if (iHeaderRow < 0 && strHeaderVersion == kVersionInfo[i].pszHeaderVersion)
            iHeaderRow = i;
        if (iBodyRow < 0 && strBodyVersion == kVersionInfo[i].pszBodyVersion)
            iBodyRow = i;
    }
    if (iHeaderRow < 0 || iBodyRow < 0)
        return false;

    // A damaged length must not send the copy past the end of the data:
    // both parts must be whole blocks inside the file.
    unsigned long ulHeaderLength = 0;
    if (!parseLength(blockText(preamble + 2 * kPreambleBlockSize), ulHeaderLength))
        return false;
    const wxFileOffset nDataSize = nFileSize - static_cast<wxFileOffset>(kPreambleSize);
    const wxFileOffset nHeaderLength = static_cast<wxFileOffset>(ulHeaderLength);
    // Example with a block size of 8: with 1000 bytes after the preamble, a header length of 400
    // leaves a body of 600, both multiples of 8, and is accepted; 401, 0, or 1000 and more are
    // refused.
    if (nHeaderLength == 0 || nHeaderLength % kPreambleBlockSize != 0 || nHeaderLength >= nDataSize)
        return false;
    const wxFileOffset nBodyLength = nDataSize - nHeaderLength;
    if (nBodyLength % kPreambleBlockSize != 0)
        return false;

    if (!copyToFile(input, nHeaderLength, m_tmpHeaderFileName.GetFullPath()) ||
        !copyToFile(input, nBodyLength, m_tmpBodyFileName.GetFullPath()))
        return false;
    // The input is closed before the working files are decoded.
    input.Close();
    return codecHeaderFile(false, iHeaderRow) && codecBodyFile(false, iBodyRow);
}

// ---- Store ---------------------------------------------------------------------

bool CQ2DFileSerializer::doPreStore()
{
    if (!m_pDataManager || !m_outputFileName.IsOk())
        return false;
    // The current name is kept so that finishStore can restore it if the save fails.
    m_previousDocumentFileName = m_pDataManager->getFileName();
    m_pDataManager->setFileName(documentFileName());
    // Opens the replacement beside the target; the target itself is not
    // touched before the whole file is written.
    return CFileSerializer::CFileWriter::doPreStore();
}

bool CQ2DFileSerializer::doStore()
{
    if (!createTmpFileNames())
        return false;
    CQ2DHeaderXMLSerializer header(m_pDataManager, m_tmpHeaderFileName.GetFullPath());
    // Both parts are written in the clear to 0600 working files before they are encrypted.
    header.setNewFileMode(kPrivateFileMode);
    if (!header.store())
        return false;
    CQ2DBodyXMLSerializer body(m_pDataManager, m_tmpBodyFileName.GetFullPath());
    body.setNewFileMode(kPrivateFileMode);
    if (!body.store())
        return false;
    return generateEncodedOutputFile();
}

bool CQ2DFileSerializer::finishStore(bool bStepsSucceeded)
{
    const bool bOk = CFileSerializer::CFileWriter::finishStore(bStepsSucceeded);
    // A failed save leaves the document under its own name.
    if (!bOk && m_pDataManager)
        m_pDataManager->setFileName(m_previousDocumentFileName);
    return bOk;
}

bool CQ2DFileSerializer::generateEncodedOutputFile()
{
    const int iRow = getCurrentVersionInfoIndex();
    // The parts are encrypted first, so the size measured next is the encrypted size, which is
    // what load copies by the recorded length.
    if (!m_pOutputStream || !codecHeaderFile(true, iRow) || !codecBodyFile(true, iRow))
        return false;

    const wxULongLong nHeaderSize = m_tmpHeaderFileName.GetSize();
    if (nHeaderSize == wxInvalidSize || nHeaderSize > kMaxHeaderLength)
        return false;
    unsigned char preamble[kPreambleSize];
    putBlockText(preamble, kVersionInfo[iRow].pszHeaderVersion);
    putBlockText(preamble + kPreambleBlockSize, kVersionInfo[iRow].pszBodyVersion);
    // Example with a block size of 8: a 4096-byte encrypted header is written as "00004096", the
    // form parseLength reads back.
    putBlockText(preamble + 2 * kPreambleBlockSize,
                 wxString::Format("%0*lu", static_cast<int>(kPreambleBlockSize),
                                  static_cast<unsigned long>(nHeaderSize.GetValue()))
                     .ToStdString());
    CBlowfishCodec codec;
    if (!codec.setPassword(qv_build::kQ2DPreamblePassword) || !codec.encrypt(preamble, kPreambleSize))
        return false;

    // Preamble, header and body go to the stream in that order, the layout generateDecodedFiles
    // splits.
    m_pOutputStream->Write(preamble, kPreambleSize);
    if (m_pOutputStream->LastWrite() != kPreambleSize)
        return false;
    return appendFile(m_tmpHeaderFileName.GetFullPath(), *m_pOutputStream) &&
           appendFile(m_tmpBodyFileName.GetFullPath(), *m_pOutputStream) && m_pOutputStream->IsOk();
}
