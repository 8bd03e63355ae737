// The program's own saved document (Q2D): the text with its highlights,
// bold passages, user notes, dog-ears and page breaks.
//
// File layout:
//   0    8 bytes  header version "00001.00"   } each one block encrypted
//   8    8 bytes  body version "00001.00"     } under the preamble
//   16   8 bytes  encrypted header length,    } password
//                 eight decimal digits
//   24   the header XML, blank-padded to 8 bytes, under the header password
//   ...  the body XML, blank-padded to 8 bytes, under the body password
// The passwords are build settings, one per role and version row.
//
// The header and body are written to and read from temporary files in the
// document's working folder (0600, removed when the serializer is
// deleted), named "<document name>_header.tmp" and "_body.tmp".
//
// Saving replaces the target only once the whole file is written; a
// failed save leaves the old file and the document's name as they were.
// Loading checks the preamble against the file's size and reads nothing
// past it: a damaged file fails cleanly. A loaded document is not marked
// modified; without page breaks it is cut into virtual pages.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/Serializers.h"

class CQ2DFileSerializer : public CFileSerializer, public CDataManagerSerializerBase {
public:
    static constexpr const char* kQ2DExtension = "q2d";
    static constexpr unsigned int kPreambleBlockSize = 8;
    static constexpr unsigned int kPreambleSize = 3 * kPreambleBlockSize;
    // The header length must fit its eight digits.
    static constexpr unsigned long kMaxHeaderLength = 99999999;

    // One row of versions and their passwords.
    struct CVersionInfo {
        const char* pszHeaderVersion;
        const char* pszHeaderPassword;
        const char* pszBodyVersion;
        const char* pszBodyPassword;
    };
    static const CVersionInfo kVersionInfo[];
    static const int kNumVersionInfo;

    CQ2DFileSerializer(CDataManager* pDataManager, const wxString& strPath);
    // Removes the temporary files.
    ~CQ2DFileSerializer() override;

    bool doPreLoad() override;
    bool doLoad() override;
    bool doPostLoad() override;
    bool doPreStore() override;
    bool doStore() override;

    const wxFileName& getTmpHeaderFileName() const { return m_tmpHeaderFileName; }
    const wxFileName& getTmpBodyFileName() const { return m_tmpBodyFileName; }

protected:
    bool finishStore(bool bStepsSucceeded) override;

    bool createTmpFileNames();
    bool generateDecodedFiles();
    bool generateEncodedOutputFile();
    bool codecHeaderFile(bool bEncode, int iVersionRow);
    bool codecBodyFile(bool bEncode, int iVersionRow);
    bool cleanup();
    int getCurrentVersionInfoIndex() const { return 0; }

private:
    wxFileName documentFileName() const;

    wxFileName m_tmpHeaderFileName;
    wxFileName m_tmpBodyFileName;
    wxFileName m_previousDocumentFileName;  // restored when a store fails
};
