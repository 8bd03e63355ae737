/*
 * Encrypts or decrypts a file as a whole. loadFile reads it into a buffer padded to whole blocks,
 * and transform runs a freshly keyed codec over that buffer. storeFile then writes the result
 * through a safe output that replaces the file only on commit. The buffer lives for one transform
 * only and is released whether or not the steps succeed.
 */
#include "velmodata/BlowfishFile.h"

#include <cstring>
#include <limits>
#include <wx/ffile.h>
#include <wx/log.h>

#include "serializer/SafeFileOutput.h"
#include "velmodata/BlowfishCodec.h"

CBlowfishFile::CBlowfishFile(const char* pszKey, const char* pszFileName)
    : CBlowfishFile(pszKey, wxString::FromUTF8(pszFileName ? pszFileName : ""))
{
}

CBlowfishFile::CBlowfishFile(const char* pszKey, const wxString& strFileName)
    : m_strKey(wxString::From8BitData(pszKey ? pszKey : "")), m_strFileName(strFileName)
{
}

CBlowfishFile::~CBlowfishFile() = default;

CBlowfishFile::CBlowfishFile(const CBlowfishFile& other) : m_strKey(other.m_strKey), m_strFileName(other.m_strFileName)
{
}

CBlowfishFile& CBlowfishFile::operator=(const CBlowfishFile& other)
{
    if (this != &other) {
        m_strKey = other.m_strKey;
        m_strFileName = other.m_strFileName;
        // The assigned object becomes a fresh copy, so any data loaded for the old file is dropped
        // rather than kept under the new name.
        freeData();
    }
    return *this;
}

bool CBlowfishFile::encode()
{
    return transform(true);
}

bool CBlowfishFile::decode()
{
    return transform(false);
}

void CBlowfishFile::freeData()
{
    m_pData.reset();
    m_uiDataLength = 0;
}

bool CBlowfishFile::transform(bool bEncode)
{
    if (!loadFile())
        return false;
    CBlowfishCodec codec;
    // A key of the wrong length leaves the codec unkeyed, and the
    // transform below refuses to work.
    codec.setPassword(m_strKey.To8BitData().data());
    const bool bOk = bEncode ? codec.encrypt(m_pData.get(), m_uiDataLength)
                             : codec.decrypt(m_pData.get(), m_uiDataLength);
    bool bStored = bOk && storeFile();
    freeData();
    return bStored;
}

bool CBlowfishFile::loadFile()
{
    freeData();
    wxLogNull noLog;  // failures are the caller's to report
    wxFFile file;
    if (m_strFileName.empty() || !file.Open(m_strFileName, "rb"))
        return false;
    const wxFileOffset nSize = file.Length();
    // The codec counts in unsigned int.
    if (nSize < 0 || static_cast<unsigned long long>(nSize) > std::numeric_limits<unsigned int>::max() - 7u)
        return false;
    const unsigned int uiSize = static_cast<unsigned int>(nSize);
    // The size is rounded up to whole blocks: a 13-byte file gives 16, with 3 bytes of padding.
    const unsigned int uiLength = (uiSize + 7u) & ~7u;
    // At least one byte is allocated, so an empty file still gets a non-null buffer.
    std::unique_ptr<unsigned char[]> pData(new (std::nothrow) unsigned char[uiLength ? uiLength : 1]);
    if (!pData)
        return false;
    if (uiSize && file.Read(pData.get(), uiSize) != uiSize)
        return false;
    // The file must not have grown behind our back either.
    unsigned char extra;
    if (file.Read(&extra, 1) != 0 || file.Error())
        return false;
    std::memset(pData.get() + uiSize, ' ', uiLength - uiSize);
    m_pData = std::move(pData);
    m_uiDataLength = uiLength;
    return true;
}

bool CBlowfishFile::storeFile()
{
    CSafeFileOutput output(m_strFileName);
    if (!output.open())
        return false;
    wxOutputStream* pStream = output.getStream();
    if (m_uiDataLength)
        pStream->Write(m_pData.get(), m_uiDataLength);
    // A short write or a stream error returns before commit, so the original file stays as it was.
    if (pStream->LastWrite() != m_uiDataLength || !pStream->IsOk())
        return false;
    return output.commit();
}
