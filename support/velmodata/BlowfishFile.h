// Encrypts or decrypts a whole file in place with CBlowfishCodec.
//
// The file is read whole into memory, padded with blanks (0x20) to a
// multiple of 8 bytes and transformed; decoding leaves the padding in the
// result. The transformed data replaces the file only once it is
// completely written: it goes to a sibling temporary file that is renamed
// over the file after every write and the close succeeded, so any failure
// leaves the file as it was and gives false. One thread at a time.
#pragma once

#include <memory>
#include <wx/string.h>

class CBlowfishFile {
public:
    // The key as a C string (its bytes are kept exactly); NULL is empty.
    CBlowfishFile(const char* pszKey, const char* pszFileName);
    CBlowfishFile(const char* pszKey, const wxString& strFileName);
    virtual ~CBlowfishFile();
    // A copy has the key and the file name, and no data of its own.
    CBlowfishFile(const CBlowfishFile& other);
    CBlowfishFile& operator=(const CBlowfishFile& other);

    bool encode();
    bool decode();

    // The data length of the last transform (a multiple of 8).
    unsigned int getDataLength() const { return m_uiDataLength; }

private:
    bool transform(bool bEncode);
    bool loadFile();
    bool storeFile();
    void freeData();

    wxString m_strKey;  // one character per key byte (Latin-1)
    wxString m_strFileName;
    unsigned int m_uiDataLength = 0;
    std::unique_ptr<unsigned char[]> m_pData;
};
